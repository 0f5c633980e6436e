#pragma once

#include "picture/DecoderSettings.h"
#include "picture/PictureLoad.h"

#include <cstdint>
#include <span>
#include <stop_token>

namespace flipbook {

// Decodes JPEG XL, a bare codestream or one in its container, with libjxl,
// straight into the picture: the first frame of an animation, composed onto
// the canvas as the library does it, turned upright by the library as the
// file's orientation says. Any error the library reports, a file cut short
// among them, is "incomplete or damaged". The size the header gives is
// checked against the limit, and the library's working planes with the
// picture against the frame's memory, before either is taken. Every depth
// comes out as 8 bits a channel, alpha unpremultiplied; out come RGB32
// pictures, or ARGB32 when the file has alpha. The library's work runs on
// its thread pool through a runner of ours, which ends the decode once stop
// is asked for. The whole picture is decoded: this libjxl has no call that
// decodes only a region.
PictureLoad decodeJxl(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                      const std::stop_token& stop = {});

} // namespace flipbook
