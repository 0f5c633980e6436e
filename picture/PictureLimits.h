#pragma once

#include <QSize>
#include <QtGlobal>

namespace flipbook {

// How big a frame may be. Everything is checked against these before any
// memory of that size is taken, so a hostile header cannot eat the machine.
// The decoders are given these settings and nothing else.
struct PictureLimits {
    // A 100-megapixel photo still shows; a header claiming 60000 x 60000 does not.
    qint64 maxPixels = 100'000'000;
    // Room for the largest common encoding of such a picture: an uncompressed
    // 32-bit bitmap of 100 megapixels is 400 MB.
    qint64 maxFileBytes = 512LL * 1024 * 1024;
    bool fits(QSize size) const
    {
        return size.width() > 0 && size.height() > 0 &&
               qint64(size.width()) * size.height() <= maxPixels;
    }
};

} // namespace flipbook
