#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace flipbook::testing {

// A colour's relative luminance as the accessibility guidelines define it:
// each sRGB channel made linear, then weighted by how bright the eye finds it.
inline double relativeLuminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

// From 1 (the same) to 21 (black on white); text needs 4.5 to be read easily.
inline double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline constexpr double kReadableContrast = 4.5;

} // namespace flipbook::testing
