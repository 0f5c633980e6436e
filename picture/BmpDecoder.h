#pragma once

#include "picture/DecoderSettings.h"
#include "picture/PictureLoad.h"

#include <cstdint>
#include <span>
#include <stop_token>

namespace flipbook {

// Decodes BMP with a reader of our own (no reference library is at hand and
// Qt's reader hands back pixels it never wrote): every header size, 1 to 32
// bits a pixel, colour masks, run-length coding, bottom-up and top-down rows.
// Plain pictures come out as RGB32, or ARGB32 when the file gives an alpha
// mask; run-length coded ones as ARGB32, the pixels they skip transparent.
// Pixel data shorter than the headers say is "incomplete or damaged", as is a
// run that leaves its row; bytes after the pixels are never read, whether or
// not the file header counts them. Run-length data may end without its
// end-of-picture code once its last row is complete or ended. A stop request
// gives up between rows.
PictureLoad decodeBmp(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                      std::stop_token stop = {});

} // namespace flipbook
