#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>
#include <vector>

namespace flipbook::fixtures {

// How a TIFF fixture is laid out; libtiff itself writes it.
struct TiffLayout {
    int bitsPerSample = 8;
    // One of libtiff's COMPRESSION_ values; LZW by default.
    int compression = 5;
    bool gray = false;
    // Channels kept apart, each plane after the other.
    bool separatePlanes = false;
    // 16 x 16 tiles in place of strips of rowsPerStrip rows.
    bool tiled = false;
    int rowsPerStrip = 8;
    int orientation = 1;
    bool bigEndian = false;
    // An alpha channel, unassociated as most programs store it, or
    // associated: the colours premultiplied by it.
    bool alpha = false;
    bool associatedAlpha = false;
};

// The picture as a TIFF, with later pages after it when there are any. At
// 16 bits, each sample is the picture's 8-bit value times 257, as 8 bits
// are widened to 16, so the picture is what an 8-bit view of it shows.
QByteArray writeTiff(const QImage& picture, const TiffLayout& layout = {},
                     const std::vector<QImage>& laterPages = {});

// An uncompressed grey picture in one strip, written by hand with its
// directory first and its pixels last, as some scanners lay files out: cut
// anywhere in its pixels, the directory is still whole. With a claimed
// size, the directory gives that size in place of the picture's own.
QByteArray grayTiffDirectoryFirst(const QImage& picture, std::optional<QSize> claimed = {});

} // namespace flipbook::fixtures
