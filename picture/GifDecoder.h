#pragma once

#include "picture/PictureLimits.h"
#include "picture/PictureLoad.h"

#include <cstdint>
#include <span>

namespace flipbook {

// Decodes GIF with giflib into an ARGB32 picture the size of the file's
// logical screen: the screen is what gets allocated, so it is what the limit
// is checked against. The first image is composed on it the way viewers show
// a still GIF: every image block up to the first that asks for a pause (an
// animation's first frame), each drawn at its place, its transparent colour
// leaving what lies beneath, the rest of the screen transparent. Later frames
// of an animation are not read. giflib's error codes give the verdict: data
// that ends early, LZW codes that stop before the block is full or do not
// make sense, are "incomplete or damaged". Blocks that together hold more
// pixels than the limit are refused before they are decoded, wherever they
// lie: a small file could otherwise hold the window for seconds.
PictureLoad decodeGif(std::span<const std::uint8_t> bytes, const PictureLimits& limits);

} // namespace flipbook
