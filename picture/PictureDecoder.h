#pragma once

#include "picture/JpegDecoder.h"
#include "picture/PictureLimits.h"
#include "picture/PictureLoad.h"

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <optional>

namespace flipbook {

// Turns a frame file's bytes into a picture, or into the words that say why
// it cannot be one. The format is told by the first bytes, never by the
// file's name: JPEG by libjpeg-turbo, PNG by libpng, GIF by giflib, BMP by a
// reader of our own. Qt's image readers are never used: they hand back pixels
// they never wrote, and size a GIF by its first block instead of its screen.
// A failure is never a partly decoded picture.
PictureLoad decodePicture(QByteArrayView bytes, const PictureLimits& limits = {});

// Turns bytes into pictures, holding the decoder and its buffers from one
// picture to the next.
class PictureDecoder {
public:
    explicit PictureDecoder(const PictureLimits& limits = {}) : m_limits(limits) {}
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // With a view, a rectangle in the upright picture's pixels that may reach
    // beyond it, the image may hold only the part of the picture inside it
    // (JPEG decodes no more; the other formats decode whole). The file is
    // judged whole either way.
    PictureLoad decode(QByteArrayView bytes, const std::optional<QRect>& view = std::nullopt);

    // See PictureReader::recycle.
    void recycle(QImage picture) { m_spare = std::move(picture); }

    const PictureLimits& limits() const { return m_limits; }

private:
    PictureLimits m_limits;
    JpegDecoder m_jpeg;
    QImage m_spare;
};

} // namespace flipbook
