/*
 * Allocates a decoder's target image and, only when given a byte, floods it with that value.
 */
#include "picture/PrefilledImage.h"

#include <cstring>

namespace flipbook {

QImage prefilledImage(QSize size, QImage::Format format, std::optional<std::uint8_t> prefillByte)
{
    QImage picture(size, format);
    if (!picture.isNull()) {
        prefill(picture, prefillByte);
    }
    return picture;
}

void prefill(QImage& picture, std::optional<std::uint8_t> byte)
{
    if (byte && !picture.isNull()) {
        // bits() detaches first, so an image sharing this memory keeps its pixels.
        std::memset(picture.bits(), *byte, static_cast<std::size_t>(picture.sizeInBytes()));
    }
}

} // namespace flipbook
