#pragma once

#include "picture/JpegDecoder.h"

#include <QSize>
#include <cstddef>
#include <cstdint>

namespace flipbook {

// Whether a frame's decode stays within the memory a frame may take (the
// same bound the JPEG decoder holds its library to): the file's bytes, the
// 32-bit picture and what the library holds besides while it decodes,
// reckoned from the header before any of it is taken.
inline bool fitsFrameMemory(std::size_t fileBytes, QSize picture, std::int64_t libraryBytes)
{
    const std::int64_t pictureBytes = std::int64_t{picture.width()} * picture.height() * 4;
    return static_cast<std::int64_t>(fileBytes) + pictureBytes + libraryBytes <=
           JpegDecoder::kFrameMemoryBytes;
}

} // namespace flipbook
