#pragma once

#include <cstdint>

namespace flipbook {

// One step of the speed scroll bar, in milliseconds of pause between frames.
inline constexpr std::int16_t kMsPerSpeedStep = 50;

} // namespace flipbook
