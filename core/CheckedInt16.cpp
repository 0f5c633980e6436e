/*
 * Computes in 32 bits, where no sum or product of two 16-bit values can overflow, then narrows the
 * result with a range check.
 */
#include "core/CheckedInt16.h"

#include "core/RuntimeError.h"

#include <limits>

namespace flipbook {
namespace {

std::int16_t narrowOrThrow(std::int32_t wide)
{
    if (wide < std::numeric_limits<std::int16_t>::min() ||
        wide > std::numeric_limits<std::int16_t>::max()) {
        throw RuntimeError("Arithmetic overflow: " + std::to_string(wide) +
                           " does not fit in a 16-bit integer.");
    }
    return static_cast<std::int16_t>(wide);
}

} // namespace

std::int16_t checkedAdd16(std::int16_t a, std::int16_t b)
{
    return narrowOrThrow(std::int32_t{a} + std::int32_t{b});
}

std::int16_t checkedMultiply16(std::int16_t a, std::int16_t b)
{
    // For example, 655 * 50 is 32750 and passes, while 656 * 50 is 32800, above 32767, and throws.
    return narrowOrThrow(std::int32_t{a} * std::int32_t{b});
}

} // namespace flipbook
