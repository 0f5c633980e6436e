#pragma once

#include "picture/DecoderSettings.h"
#include "picture/PictureLoad.h"

#include <cstdint>
#include <span>
#include <stop_token>

namespace flipbook {

// Decodes AVIF with libavif (its AV1 decoding done by whichever decoder
// libavif was built with): a still, a grid of tiles as one picture, or the
// first frame of a sequence. Every failure libavif reports, a file cut short
// among them, is "incomplete or damaged". The size the header gives is
// checked against the limit, and the planes the library decodes into with
// the picture against the frame's memory, before they are decoded. The
// container's rotation and mirroring (irot, imir) are applied; an Exif
// orientation inside is not applied on top of them, since the format says
// those boxes alone say how the picture stands. Ten and twelve bits a
// channel come out as eight; out come RGB32 pictures, or ARGB32 when the
// file has an alpha plane. The AV1 decoder runs on every core. The library
// has no progress hook: the stop is looked at whenever it reads from the
// file, and between its steps. The whole picture is decoded: AV1 gives no
// cheap way to decode part of it.
PictureLoad decodeAvif(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                       const std::stop_token& stop = {});

} // namespace flipbook
