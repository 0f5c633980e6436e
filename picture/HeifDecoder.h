#pragma once

#include "picture/DecoderSettings.h"
#include "picture/PictureLoad.h"

#include <cstdint>
#include <span>
#include <stop_token>

namespace flipbook {

// Decodes HEIF (HEIC, as phones write it, and the other codecs libheif has a
// decoder for) with libheif: the file's primary picture, a grid of tiles as
// one picture, with the crop, rotation and mirroring the container gives
// applied by the library. Decoding is strict: whatever the library or its
// decoder finds wrong, a file cut short among it, is "incomplete or
// damaged", never a picture with a warning attached. The size the header
// gives is checked against the limit, and the library's planes with the
// picture against the frame's memory, before any of them is decoded. More
// than 8 bits a channel come out as 8; out come RGB32 pictures, or ARGB32
// when the file has an alpha plane. The library's progress reports cannot
// stop a decode: the stop is looked at between its steps. The whole picture
// is decoded: this libheif has no call that decodes only some tiles.
PictureLoad decodeHeif(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                       const std::stop_token& stop = {});

} // namespace flipbook
