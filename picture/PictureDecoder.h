#pragma once

#include "picture/PictureLimits.h"
#include "picture/PictureLoad.h"

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

namespace flipbook {

class JpegDecoder;

// Decodes a whole file's bytes, the format told by the content and not by any
// name. Never throws and never returns a partly decoded picture as a success.
PictureLoad decodePicture(QByteArrayView bytes, const PictureLimits& limits = {});

// Turns bytes into pictures, holding the decoder and its buffers from one
// picture to the next.
class PictureDecoder {
public:
    explicit PictureDecoder(const PictureLimits& limits = {});
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // With a view, a rectangle in the upright picture's pixels that may reach
    // beyond it, the image may hold only the part of the picture inside it
    // (JPEG decodes no more; the other formats decode whole). The file is
    // judged whole either way. Once stop is asked for, the decode ends at its
    // decoder's next look at it, with picture_failure::stopped() as the reason.
    PictureLoad decode(QByteArrayView bytes, const std::optional<QRect>& view = std::nullopt,
                       const std::stop_token& stop = {});

    // See PictureReader::recycle.
    void recycle(QImage picture) { m_spare = std::move(picture); }

    const PictureLimits& limits() const { return m_limits; }

    // The byte every buffer handed to a decoder is filled with first. Nothing shown depends on it
    // unless a decoder misses a pixel; the tests vary it to catch any that does.
    void setPrefill(std::uint8_t byte) { m_prefill = byte; }

private:
    PictureLimits m_limits;
    std::unique_ptr<JpegDecoder> m_jpeg;
    QImage m_spare;
    std::uint8_t m_prefill = 0;
};

} // namespace flipbook
