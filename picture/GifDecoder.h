#pragma once

#include "picture/DecoderSettings.h"
#include "picture/PictureLoad.h"

#include <cstdint>
#include <span>
#include <stop_token>

namespace flipbook {

// Decodes GIF with giflib into an ARGB32 picture the size of the file's
// logical screen: the screen is what gets allocated, so it is what the limit
// is checked against. The first frame is shown, as viewers choose it: the
// first image block, drawn at its place, its transparent colour and the rest
// of the screen see-through. A still made of several blocks none of which has
// a control extension (GIF87a tiles) is composed whole; the first block with
// one begins the next frame. Nothing after the first frame is read, so a
// missing trailer or a later frame cut short does not matter. giflib's error
// codes give the verdict on the first frame: data that ends early, LZW codes
// that stop before the block is full or do not make sense, are "incomplete
// or damaged". Blocks that together hold more pixels than the limit are
// refused before they are decoded, wherever they lie: a small file could
// otherwise hold the window for seconds. A stop request gives up between
// lines.
PictureLoad decodeGif(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                      std::stop_token stop = {});

} // namespace flipbook
