/*
 * Gives the interface its default number conversions, which forward to formatWithPattern and
 * std::to_string unless an implementation overrides them.
 */
#include "core/RuntimeServices.h"

#include "core/NumberText.h"

namespace flipbook {

std::string RuntimeServices::FormatWithPattern(double value, std::string_view pattern) const
{
    return formatWithPattern(value, pattern);
}

std::string RuntimeServices::IntegerText(std::int16_t value) const
{
    return std::to_string(value);
}

} // namespace flipbook
