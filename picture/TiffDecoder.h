#pragma once

#include "picture/DecoderSettings.h"
#include "picture/PictureLoad.h"

#include <cstdint>
#include <span>
#include <stop_token>

namespace flipbook {

// Decodes TIFF with libtiff: its first page, through the library's RGBA
// interface, which takes every photometric layout it knows (grey, palette,
// RGB, CMYK, YCbCr, CIE Lab), every bit depth to 8 bits a channel, strips or
// tiles, each of its compressions. The size in the page's directory is
// checked against the limit, and the library's own buffers with the picture
// against the frame's memory, before any pixel memory is taken. Any error
// the library reports, or a warning while it decodes the pixels, is
// "incomplete or damaged": a strip or tile that runs past the end of the
// file among them. The orientation tag is applied. Rows are decoded a band
// of whole strips or tiles at a time, and between bands the decode stops
// once stop is asked for. Out comes RGB32, or ARGB32 (premultiplied as the
// library gives it) when the page has an alpha channel.
PictureLoad decodeTiff(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                       const std::stop_token& stop = {});

} // namespace flipbook
