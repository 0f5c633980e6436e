#pragma once

// The test kit's one libjpeg compressor, row by row through libjpeg's own
// API: for the files TurboJPEG cannot make (a scan script of their own) and
// for those too large to hold as one picture besides the compressor's buffers.
#include <QByteArray>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <functional>
#include <jpeglib.h>

namespace flipbook::fixtures {

struct RowCompression {
    int width;
    int height;
    J_COLOR_SPACE colourSpace;
    int components;
    // Sets the scans and sampling once the defaults (quality 90) are in.
    std::function<void(jpeg_compress_struct&)> setUp;
    // Fills row y, components bytes a pixel.
    std::function<void(int, unsigned char*)> fillRow;
};

// The JPEG file. A file libjpeg will not write is a mistake in the test
// itself: the run ends with libjpeg's message.
QByteArray compressRows(const RowCompression& compression);

} // namespace flipbook::fixtures
