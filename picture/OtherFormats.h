#pragma once

#include "picture/PictureLimits.h"
#include "picture/PictureLoad.h"

#include <QByteArrayView>
#include <cstdint>
#include <stop_token>

namespace flipbook {

// Decodes the formats besides JPEG a frame may come in (PNG, GIF, BMP), the
// format told by the first bytes, each on its own decoder; anything else is
// not a picture. Qt's image readers are never used: they hand back pixels
// they never wrote, and size a GIF by its first block instead of its screen.
// Every buffer handed to a decoder is first filled with the prefill byte.
// PNG stops between its rows once stop is asked for; GIF and BMP do not look
// at it yet.
PictureLoad decodeOtherFormat(QByteArrayView bytes, const PictureLimits& limits,
                              std::uint8_t prefill, const std::stop_token& stop = {});

} // namespace flipbook
