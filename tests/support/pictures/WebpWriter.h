#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <vector>

namespace flipbook::fixtures {

// WebP files written with libwebp's own encoder and muxer.
QByteArray encodeLosslessWebp(const QImage& picture);
QByteArray encodeLossyWebp(const QImage& picture, int quality = 80);
// The file with an EXIF chunk holding this TIFF block, stored as the
// container's description says: without the "Exif\0\0" of a JPEG segment.
QByteArray webpWithExif(const QByteArray& webp, const QByteArray& tiff);

struct WebpFrame {
    QImage picture;
    // Even, as the container stores offsets in halves.
    QPoint offset;
};
// An animation on a canvas of the given size, each frame lossless.
QByteArray encodeWebpAnimation(QSize canvas, const std::vector<WebpFrame>& frames);

// The picture libwebp's own one-call decoder makes of the file: ARGB32 when
// the file has alpha, RGB32 otherwise; a null picture when it refuses it.
QImage decodeWebpWithLibwebp(const QByteArray& webp);

} // namespace flipbook::fixtures
