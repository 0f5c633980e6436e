#include "picture/PrefilledImage.h"

#include <cstring>

namespace flipbook {

QImage prefilledImage(QSize size, QImage::Format format, std::uint8_t fill)
{
    QImage picture(size, format);
    if (!picture.isNull()) {
        std::memset(picture.bits(), fill, static_cast<std::size_t>(picture.sizeInBytes()));
    }
    return picture;
}

} // namespace flipbook
