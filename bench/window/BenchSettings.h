#pragma once

#include <QSize>
#include <array>
#include <string_view>

namespace flipbook::bench {

struct FrameSize {
    std::string_view name;
    QSize pixels;
    // Measured ticks per size: enough for a steady median in a few seconds.
    int samples;
};

// Small is the program's own picture box; large is a 12-megapixel photograph.
inline constexpr std::array<FrameSize, 3> kFrameSizes{{
    {"small", {297, 185}, 400},
    {"medium", {1024, 768}, 300},
    {"large", {4000, 3000}, 40},
}};

// The shortest period the scroll bar sets, the one every figure of pace is
// about.
inline constexpr int kFastestPeriodMs = 50;
inline constexpr int kFastestSpeedValue = 1;

// The program window's size, given to the bare windows it is compared with.
inline constexpr QSize kProgramWindowSize{566, 491};

} // namespace flipbook::bench
