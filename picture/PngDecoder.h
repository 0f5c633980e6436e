#pragma once

#include "picture/DecoderSettings.h"
#include "picture/PictureLoad.h"

#include <cstdint>
#include <span>
#include <stop_token>

namespace flipbook {

// Decodes PNG with libpng, every colour type and bit depth to 8 bits a
// channel: RGB32 when the file has no transparency, ARGB32 when it has an
// alpha channel or a tRNS chunk. The library gives every verdict: a checksum
// (CRC or zlib) that fails, compressed data that stops early and a file cut
// anywhere before its end chunk are "incomplete or damaged"; bytes after the
// end of the compressed data, once every row is decoded, are not read. The
// size in the header is checked against the limit before any pixel memory is
// taken.
// Ancillary chunks are skipped unread, so a huge text or profile chunk costs
// only its checksum; gamma and colour profiles are not applied. The rows are
// read one at a time straight into the picture; between them the decode
// stops once stop is asked for.
PictureLoad decodePng(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                      const std::stop_token& stop = {});

} // namespace flipbook
