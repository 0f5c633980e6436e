#pragma once

#include "core/RuntimeServices.h"

namespace flipbook {

// RuntimeServices on the real machine: the monotonic clock, so a stopwatch
// survives midnight and daylight-saving changes, and the real executable.
class SystemRuntimeServices final : public RuntimeServices {
public:
    double NowSeconds() const override;
    std::string ExecutableDirectory() const override;
};

} // namespace flipbook
