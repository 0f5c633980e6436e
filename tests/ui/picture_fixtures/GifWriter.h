#pragma once

#include <QByteArray>
#include <QImage>

namespace flipbook::fixtures {

// Qt reads GIF but cannot write it; this writes a plain GIF of a picture made
// of the quadrant colours, each pixel mapped to the nearest of them.
QByteArray encodeQuadrantGif(const QImage& picture);

} // namespace flipbook::fixtures
