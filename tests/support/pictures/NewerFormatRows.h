#pragma once

#include "support/pictures/FrameFileRows.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <vector>

namespace flipbook::fixtures {

// The frame-file rows for the formats phones, browsers and scanners write
// besides JPEG: each shown with the pixels its own library decodes, cut
// and damaged copies refused, a header too large for the limit refused,
// an animation's first frame, and the file's orientation applied. Part of
// otherFormatRows().
std::vector<FrameFileRow> webpRows();
std::vector<FrameFileRow> tiffRows();
std::vector<FrameFileRow> avifRows();
std::vector<FrameFileRow> heifRows();
std::vector<FrameFileRow> jxlRows();

// Every pixel a colour and an opacity of its own, none fully transparent, so
// that no encoder may change the colour under a pixel nobody sees.
QImage translucentNoisePicture(QSize size, unsigned seed = 1);

// An AVIF or HEIF file whose image spatial extents box ("ispe") claims
// another size than its coded picture has.
QByteArray withClaimedExtents(const QByteArray& file, QSize size);

// The stored picture as a viewer shows it for the Exif orientation given,
// turned by Qt's own transforms.
QImage uprightFor(const QImage& stored, int orientation);

} // namespace flipbook::fixtures
