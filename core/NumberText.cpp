#include "core/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace flipbook {
namespace {

// Every finite double has a terminating decimal expansion with at most 1074
// fractional digits, so printing that many gives its exact value.
constexpr std::size_t kExactFractionDigits = 1074;

struct DigitPattern {
    std::size_t integerDigits = 0;
    std::size_t decimals = 0;
};

DigitPattern parsePattern(std::string_view pattern)
{
    const auto point = pattern.find('.');
    const auto integerPart = pattern.substr(0, point);
    const auto decimalPart =
        point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);
    const auto allZeros = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c == '0'; });
    };
    const bool pointWithoutDecimals = point != std::string_view::npos && decimalPart.empty();
    if (integerPart.empty() || !allZeros(integerPart) || !allZeros(decimalPart) ||
        pointWithoutDecimals) {
        throw std::invalid_argument("formatWithPattern: unsupported pattern \"" +
                                    std::string(pattern) +
                                    "\"; only zeros with an optional point between them, such "
                                    "as \"00\" or \"00.00\", are supported");
    }
    // The exact expansion below has this many decimals; a pattern asking for
    // more would read past it.
    if (decimalPart.size() >= kExactFractionDigits) {
        throw std::invalid_argument("formatWithPattern: pattern asks for " +
                                    std::to_string(decimalPart.size()) + " decimals; at most " +
                                    std::to_string(kExactFractionDigits - 1) + " are supported");
    }
    return {integerPart.size(), decimalPart.size()};
}

// Adds one unit in the last place of a string of decimal digits, carrying
// leftwards; a carry out of the first digit grows the string ("99" -> "100").
void incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

std::string formatWithPattern(double value, std::string_view pattern)
{
    const DigitPattern shape = parsePattern(pattern);

    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }

    // Rounding on the exact digits avoids the double rounding of a shorter printout.
    std::array<char, 1500> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                      std::chars_format::fixed, kExactFractionDigits);
    if (error != std::errc{}) {
        throw std::logic_error("formatWithPattern: exact decimal expansion did not fit");
    }
    const std::string_view exact(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const auto point = exact.find('.');
    const std::string_view integerDigits = exact.substr(0, point);
    const std::string_view fraction = exact.substr(point + 1);

    // Keep the integer digits and the wanted decimals as one digit string, and
    // round its magnitude up when the first dropped digit is 5 or more: that is
    // round-half-away-from-zero on the exact value.
    std::string digits(integerDigits);
    digits.append(fraction.substr(0, shape.decimals));
    if (fraction[shape.decimals] >= '5') {
        incrementDigits(digits);
    }

    const std::size_t wantedLength = shape.integerDigits + shape.decimals;
    if (digits.size() < wantedLength) {
        digits.insert(0, wantedLength - digits.size(), '0');
    }
    // Leading zeros beyond the pattern's integer digits come from values below
    // one ("0" + decimals); drop them so "000.5" style output never appears.
    while (digits.size() > wantedLength && digits.front() == '0') {
        digits.erase(digits.begin());
    }

    const bool roundsToZero =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    std::string text = (value < 0 && !roundsToZero) ? "-" : "";
    const std::size_t integerLength = digits.size() - shape.decimals;
    text.append(digits, 0, integerLength);
    if (shape.decimals > 0) {
        text.push_back('.');
        text.append(digits, integerLength, shape.decimals);
    }
    return text;
}

} // namespace flipbook
