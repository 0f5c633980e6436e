#pragma once

#include "core/RuntimeServices.h"

#include <string>

namespace flipbook {

// RuntimeServices on the real machine: the monotonic clock, so a stopwatch
// survives midnight and daylight-saving changes, and the real executable.
class SystemRuntimeServices final : public RuntimeServices {
public:
    SystemRuntimeServices() = default;
    // Plays the frames in chosenFrameFolder instead of GCL beside the
    // executable; an empty text keeps that usual place.
    explicit SystemRuntimeServices(std::string chosenFrameFolder);

    double NowSeconds() const override;
    std::string ExecutableDirectory() const override;
    std::string ChosenFrameFolder() const override;

private:
    std::string m_chosenFrameFolder;
};

} // namespace flipbook
