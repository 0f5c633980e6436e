#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>

namespace flipbook {

// A picture whose every byte holds the given value, or a null picture when
// there is no memory for it. Every buffer a decoder writes into comes from
// here, so a pixel a decoder leaves unwritten looks the same on every read
// instead of showing whatever the memory last held; the tests vary the byte
// to catch any such pixel.
QImage prefilledImage(QSize size, QImage::Format format, std::uint8_t fill);

} // namespace flipbook
