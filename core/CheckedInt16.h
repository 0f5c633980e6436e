#pragma once

#include <cstdint>

namespace flipbook {

// 16-bit arithmetic that refuses to wrap: a result outside the range of a
// std::int16_t throws RuntimeError instead of silently turning negative.
std::int16_t checkedAdd16(std::int16_t a, std::int16_t b);
std::int16_t checkedMultiply16(std::int16_t a, std::int16_t b);

} // namespace flipbook
