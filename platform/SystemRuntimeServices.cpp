/*
 * Takes the time and the executable's folder from the system, and hands back the chosen folder as
 * given at construction.
 */
#include "platform/SystemRuntimeServices.h"

#include "platform/ExecutableDirectory.h"

#include <chrono>
#include <utility>

namespace flipbook {

SystemRuntimeServices::SystemRuntimeServices(std::string chosenFrameFolder)
    : m_chosenFrameFolder(std::move(chosenFrameFolder))
{}

double SystemRuntimeServices::NowSeconds() const
{
    using Seconds = std::chrono::duration<double>;
    // Counting in double keeps fractions: 1500 ms on the clock gives 1.5, not 1.
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// If the first lookup throws, nothing is stored and the next call tries again.
std::string SystemRuntimeServices::ExecutableDirectory() const
{
    // The executable does not move while it runs; asking once is enough.
    static const std::string folder = executableDirectory();
    return folder;
}

std::string SystemRuntimeServices::ChosenFrameFolder() const
{
    return m_chosenFrameFolder;
}

} // namespace flipbook
