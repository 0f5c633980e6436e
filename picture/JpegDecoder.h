#pragma once

#include "picture/PictureLimits.h"
#include "picture/PictureLoad.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <optional>
#include <span>

namespace flipbook {

// Decodes JPEG with libjpeg-turbo straight into the memory of the picture it
// returns, and says why not when it cannot: every verdict on the file comes
// from what the library reported while decoding it. Qt's own JPEG reader is
// never used: it hands back a cut file as a success with its lower part grey.
class JpegDecoder {
public:
    // Decodes into spare when it has the right size and format and nobody
    // else holds it, so a picture still on screen is never written over.
    // Spare is kept for later if this picture could not use it.
    // With a view (a rectangle in the upright picture's pixels, which may
    // reach beyond it), only the part of the picture inside it is decoded;
    // the file is read and judged whole all the same. The library writes
    // every pixel of the part, so a buffer is filled first only when the
    // limits carry a prefill byte.
    PictureLoad decode(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                       QImage& spare, const std::optional<QRect>& view = std::nullopt);

    // How many scans the last decode began: what a refused file cost.
    int lastScansBegun() const { return m_lastScansBegun; }

    // The work a picture may take: this many full passes over a picture at
    // the pixel limit. A real progressive photo takes about ten; a file of
    // hundreds of empty scans, each a pass all the same, is stopped early.
    static constexpr std::int64_t kScansAtThePixelLimit = 20;

private:
    // The part of the picture as stored, for those that must be turned before
    // they are shown.
    QImage m_scratch;
    int m_lastScansBegun = 0;
};

} // namespace flipbook
