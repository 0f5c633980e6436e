#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>

namespace flipbook {

// A picture for a decoder to write into, or a null picture when there is no
// memory for it. With a prefill byte (see DecoderSettings) its every byte holds
// that value; without, its memory is as the allocator left it, and the
// decoder must write every pixel or fill the picture itself.
QImage prefilledImage(QSize size, QImage::Format format, std::optional<std::uint8_t> prefill);

// The same for a buffer kept from an earlier picture.
void prefill(QImage& picture, std::optional<std::uint8_t> byte);

} // namespace flipbook
