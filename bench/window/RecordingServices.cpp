#include "RecordingServices.h"

#include <chrono>

namespace flipbook::bench {
namespace {

constexpr std::size_t kReadingsReserved = 1 << 16;

} // namespace

RecordingServices::RecordingServices(std::string folder) : m_folder(std::move(folder))
{
    m_readings.reserve(kReadingsReserved);
}

double RecordingServices::NowSeconds() const
{
    using Seconds = std::chrono::duration<double>;
    const double now =
        std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    m_readings.push_back(now);
    return now;
}

} // namespace flipbook::bench
