#pragma once

#include "picture/PictureLimits.h"

#include <QRgb>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace flipbook {

enum class BmpCoding { Plain, RunLength8, RunLength4 };

// One colour channel of a pixel of 16 or 32 bits: where its bits sit.
struct BmpChannel {
    std::uint32_t mask = 0;
    int shift = 0;

    // The channel of a pixel scaled to 8 bits; a channel without bits is 0.
    std::uint8_t of(std::uint32_t pixel) const;
};

// Everything the headers of a BMP say about its pixels, checked against the
// file: where they are, how they are coded and what colours they stand for.
struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t rows = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    BmpCoding coding = BmpCoding::Plain;
    // Red, green, blue and alpha; alpha has bits only where the file gives a
    // mask for it, and the picture then has an alpha channel.
    std::array<BmpChannel, 4> channels{};
    // For 8 bits a pixel and fewer: a colour for every index a pixel can
    // hold, black for those beyond the file's table.
    std::vector<QRgb> palette;
    std::size_t pixelsAt = 0;

    bool hasAlpha() const { return channels[3].mask != 0; }
    std::int64_t rowBytes() const { return (width * bitsPerPixel + 31) / 32 * 4; }
};

// Reads the file and info headers, their masks and colour table. Every
// header size Windows has written (12, 40, 52, 56, 108 and 124 bytes) and
// OS/2 2.x's 64 bytes are read; a depth or coding this reader does not show
// (OS/2's Huffman 1D and RLE24 among them) is no picture; headers that do not
// fit the file, or contradict each other, are damage; a picture over the
// limit is refused before anything is allocated for it. Nothing after the
// headers but the pixels is read: a colour profile, embedded or linked, is
// not applied. A refusal comes back as the words the window shows.
std::variant<BmpLayout, QString> readBmpLayout(std::span<const std::uint8_t> bytes,
                                               const PictureLimits& limits);

} // namespace flipbook
