#pragma once

#include <QColor>
#include <cstdlib>

namespace flipbook::fixtures {

// JPEG is lossy: a colour comes back within a few steps of itself in every
// channel, further where chroma subsampling blends it with its neighbours.
inline bool closeTo(QColor actual, QColor expected, int tolerance = 12)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace flipbook::fixtures
