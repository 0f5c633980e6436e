#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace flipbook {

// What the frame player needs of the machine: a clock, the two number-to-text
// conversions of its display, and the folder its frames sit beside. Behind an
// interface so tests can hold the clock still and place the folder anywhere.
// The two conversions are pure and the same everywhere, so they come with the
// interface; only the clock and the folder depend on where the program runs.
class RuntimeServices {
public:
    virtual ~RuntimeServices() = default;

    // Seconds on a clock that never goes back; only differences of two
    // readings mean anything.
    virtual double NowSeconds() const = 0;
    // The number by a digit pattern such as "00.00" (see formatWithPattern).
    virtual std::string FormatWithPattern(double value, std::string_view pattern) const;
    // Decimal digits, a minus sign when negative, no padding.
    virtual std::string IntegerText(std::int16_t value) const;
    virtual std::string ExecutableDirectory() const = 0;
    // The folder the user named to play instead of GCL beside the executable;
    // empty when none was named.
    virtual std::string ChosenFrameFolder() const { return {}; }
};

} // namespace flipbook
