#pragma once

#include "platform/RuntimeServices.h"

namespace flipbook {

// RuntimeServices on the real machine: the monotonic clock, so a stopwatch
// survives midnight and daylight-saving changes, and the real executable.
class SystemRuntimeServices final : public RuntimeServices {
public:
    double NowSeconds() const override;
    std::string FormatWithPattern(double value, std::string_view pattern) const override;
    std::string IntegerText(std::int16_t value) const override;
    std::string ExecutableDirectory() const override;
};

} // namespace flipbook
