#pragma once

#include <string>
#include <string_view>

namespace flipbook {

// Formats a number by a digit pattern such as "00.00": at least as many integer
// digits as there are zeros before the point (filled with leading zeros) and
// exactly as many decimals as zeros after it. Rounding is decided on the exact
// binary value given, and an exact half rounds away from zero. A minus sign is
// written only when the rounded result is not zero.
//
// Only patterns made of zeros with at most one point between them are
// understood; any other pattern is a programming error and throws
// std::invalid_argument naming the pattern.
std::string formatWithPattern(double value, std::string_view pattern);

} // namespace flipbook
