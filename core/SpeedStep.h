#pragma once

#include <cstdint>

namespace flipbook {

// Each step of the speed bar is this much of a pause between frames: the
// player turns a bar value into its period with it, and the window tells a
// screen reader the pause with the same figure.
inline constexpr std::int16_t kMsPerSpeedStep = 50;

} // namespace flipbook
