#pragma once

#include "picture/DecoderSettings.h"
#include "picture/PictureLoad.h"

#include <cstdint>
#include <span>
#include <stop_token>

namespace flipbook {

// Decodes WebP, lossy or lossless, still or animated, with libwebp: the
// container by its demuxer, which refuses a file cut short of the size its
// RIFF header gives, and the first frame by its incremental decoder, fed a
// piece at a time so that a stop request is seen between pieces. The canvas
// the header names is checked against the limit before any pixel memory is
// taken. An animation shows its first frame at its place on a canvas
// otherwise transparent, as the library's own animation decoder starts.
// The Exif orientation, when the file has an EXIF chunk, is applied. Out
// come RGB32 pictures, or ARGB32 when the file says it has alpha or its first
// frame does not cover the canvas. The whole picture is decoded: the format
// has no cheap way to decode part of it.
PictureLoad decodeWebp(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                       const std::stop_token& stop = {});

} // namespace flipbook
