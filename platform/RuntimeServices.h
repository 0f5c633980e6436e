#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace flipbook {

// What the frame player needs of the machine: a clock, the two number-to-text
// conversions of its display, and the folder its frames sit beside. Behind an
// interface so tests can hold the clock still and place the folder anywhere.
class RuntimeServices {
public:
    virtual ~RuntimeServices() = default;

    // Seconds on a clock that never goes back; only differences of two
    // readings mean anything.
    virtual double NowSeconds() const = 0;
    virtual std::string FormatWithPattern(double value, std::string_view pattern) const = 0;
    virtual std::string IntegerText(std::int16_t value) const = 0;
    virtual std::string ExecutableDirectory() const = 0;
    // The folder the user named to play instead of GCL beside the executable;
    // empty when none was named.
    virtual std::string ChosenFrameFolder() const { return {}; }
};

} // namespace flipbook
