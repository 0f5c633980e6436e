#include "picture/BmpLayout.h"

#include "picture/PictureFailures.h"

#include <QSize>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

namespace flipbook {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;

// The BMP compression codes this reader knows.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

class LittleEndian {
public:
    explicit LittleEndian(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool holds(std::size_t offset, std::size_t count) const
    {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    std::uint32_t u8(std::size_t at) const { return m_bytes[at]; }
    std::uint32_t u16(std::size_t at) const { return u8(at) | (u8(at + 1) << 8); }
    std::uint32_t u32(std::size_t at) const { return u16(at) | (u16(at + 2) << 16); }
    std::int32_t s32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }

private:
    std::span<const std::uint8_t> m_bytes;
};

BmpChannel channelFor(std::uint32_t mask)
{
    return {mask, mask == 0 ? 0 : std::countr_zero(mask)};
}

bool knownHeaderSize(std::uint32_t size)
{
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
           size == 124;
}

bool knownDepth(std::uint32_t bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ||
           bits == 32;
}

// Which codings go with which depths; anything else (JPEG or PNG inside a
// BMP, run-length coding at another depth) is no picture this reader shows.
std::optional<BmpCoding> codingFor(std::uint32_t compression, std::uint32_t bits)
{
    if (compression == kRgb || (compression == kBitFields && (bits == 16 || bits == 32))) {
        return BmpCoding::Plain;
    }
    if (compression == kRle8 && bits == 8) {
        return BmpCoding::RunLength8;
    }
    if (compression == kRle4 && bits == 4) {
        return BmpCoding::RunLength4;
    }
    return std::nullopt;
}

// What the info header says beyond the layout itself, for the later stages.
struct BmpHeader {
    std::uint32_t infoSize = 0;
    bool os2 = false;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    // Where the headers end: after the info header, and after the masks
    // when they follow it.
    std::size_t end = 0;
};

// The file and info headers: the picture's size, depth and coding, and
// where its pixels are. A header this reader does not know, or a depth or
// coding it does not show, is no picture; a header cut short or gone astray
// is damage.
std::optional<QString> readHeaders(const LittleEndian& in, BmpLayout& layout, BmpHeader& header)
{
    if (!in.holds(0, kFileHeaderBytes + 4)) {
        return picture_failure::incompleteOrDamaged();
    }
    layout.pixelsAt = in.u32(10);
    header.infoSize = in.u32(kFileHeaderBytes);
    if (!knownHeaderSize(header.infoSize)) {
        return picture_failure::notAPicture();
    }
    if (!in.holds(kFileHeaderBytes, header.infoSize)) {
        return picture_failure::incompleteOrDamaged();
    }
    const std::size_t info = kFileHeaderBytes;
    header.end = info + header.infoSize;
    header.os2 = header.infoSize == 12;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    if (header.os2) {
        layout.width = in.u16(info + 4);
        height = in.u16(info + 6);
        planes = in.u16(info + 8);
        layout.bitsPerPixel = static_cast<int>(in.u16(info + 10));
    } else {
        layout.width = in.s32(info + 4);
        height = in.s32(info + 8);
        planes = in.u16(info + 12);
        layout.bitsPerPixel = static_cast<int>(in.u16(info + 14));
        header.compression = in.u32(info + 16);
        header.coloursUsed = in.u32(info + 32);
    }
    // OS/2 2.x's 64-byte header is Windows' 40 bytes and 24 more (units,
    // halftoning, colour encoding) that leave the pixels as they are; its
    // codings 3 and 4 are Huffman 1D and RLE24, not bit fields and JPEG.
    if (header.infoSize == 64 && header.compression > kRle4) {
        return picture_failure::notAPicture();
    }
    // A BMP has one plane, always; any other count is a header gone astray.
    if (planes != 1) {
        return picture_failure::incompleteOrDamaged();
    }
    const auto bits = static_cast<std::uint32_t>(layout.bitsPerPixel);
    const std::optional<BmpCoding> coding = codingFor(header.compression, bits);
    if (!knownDepth(bits) || !coding) {
        return picture_failure::notAPicture();
    }
    layout.coding = *coding;
    layout.topDown = height < 0;
    layout.rows = height < 0 ? -height : height;
    return std::nullopt;
}

// An empty picture is damage; one over the limit is refused before anything
// is allocated for it.
std::optional<QString> checkPictureSize(const BmpLayout& layout, const PictureLimits& limits)
{
    if (layout.width <= 0 || layout.rows == 0) {
        return picture_failure::incompleteOrDamaged();
    }
    // A picture within the limit is far below 2^31 a side and fits a QSize;
    // one beyond it (a top-down height of -2^31) is told at most 2^31 - 1.
    if (layout.width * layout.rows > limits.maxPixels) {
        return picture_failure::tooLarge(
            QSize(static_cast<int>(std::min<std::int64_t>(layout.width, std::int64_t{INT32_MAX})),
                  static_cast<int>(std::min<std::int64_t>(layout.rows, std::int64_t{INT32_MAX}))));
    }
    return std::nullopt;
}

// Where each colour channel's bits sit in a pixel of 16 or 32 bits: the
// file's own masks for bit fields, the fixed ones otherwise.
std::optional<QString> readMasks(const LittleEndian& in, BmpHeader& header, BmpLayout& layout)
{
    const std::size_t info = kFileHeaderBytes;
    if (header.compression == kBitFields) {
        // The short header is followed by the three masks; the longer ones hold them.
        const std::size_t masksAt = header.infoSize == 40 ? header.end : info + 40;
        if (header.infoSize == 40) {
            header.end += 12;
        }
        if (!in.holds(masksAt, 12)) {
            return picture_failure::incompleteOrDamaged();
        }
        layout.channels = {channelFor(in.u32(masksAt)), channelFor(in.u32(masksAt + 4)),
                           channelFor(in.u32(masksAt + 8)),
                           channelFor(header.infoSize >= 56 ? in.u32(info + 52) : 0)};
    } else if (layout.bitsPerPixel == 16) {
        layout.channels = {channelFor(0x7C00), channelFor(0x03E0), channelFor(0x001F), {}};
    } else {
        layout.channels = {channelFor(0xFF0000), channelFor(0x00FF00), channelFor(0x0000FF), {}};
    }
    return std::nullopt;
}

// The colour table of a picture of 8 bits a pixel and fewer, after the headers.
std::optional<QString> readPalette(const LittleEndian& in, const BmpHeader& header,
                                   BmpLayout& layout)
{
    const auto bits = static_cast<std::uint32_t>(layout.bitsPerPixel);
    if (bits > 8) {
        return std::nullopt;
    }
    const std::size_t fullTable = std::size_t{1} << bits;
    const std::size_t listed = header.coloursUsed != 0 ? header.coloursUsed : fullTable;
    const std::size_t entryBytes = header.os2 ? 3 : 4;
    // A table the header does not count that would run into the pixels
    // is as long as the offset of the pixels lets it be, as viewers read
    // it; pixels said to start inside the colours the header counts are
    // a header gone astray.
    const std::size_t room =
        layout.pixelsAt > header.end ? (layout.pixelsAt - header.end) / entryBytes : 0;
    if (header.coloursUsed != 0 && std::min(listed, fullTable) > room) {
        return picture_failure::incompleteOrDamaged();
    }
    const std::size_t read = std::min({listed, fullTable, room});
    if (!in.holds(header.end, read * entryBytes)) {
        return picture_failure::incompleteOrDamaged();
    }
    layout.palette.assign(fullTable, qRgb(0, 0, 0));
    for (std::size_t i = 0; i < read; ++i) {
        const std::size_t at = header.end + i * entryBytes;
        layout.palette[i] = qRgb(static_cast<int>(in.u8(at + 2)), static_cast<int>(in.u8(at + 1)),
                                 static_cast<int>(in.u8(at)));
    }
    return std::nullopt;
}

} // namespace

std::uint8_t BmpChannel::of(std::uint32_t pixel) const
{
    const std::uint32_t largest = mask >> shift;
    if (largest == 0) {
        return 0;
    }
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
}

std::variant<BmpLayout, QString> readBmpLayout(std::span<const std::uint8_t> bytes,
                                               const PictureLimits& limits)
{
    const LittleEndian in(bytes);
    BmpLayout layout;
    BmpHeader header;
    if (auto refusal = readHeaders(in, layout, header)) {
        return *refusal;
    }
    if (auto refusal = checkPictureSize(layout, limits)) {
        return *refusal;
    }
    if (auto refusal = readMasks(in, header, layout)) {
        return *refusal;
    }
    if (auto refusal = readPalette(in, header, layout)) {
        return *refusal;
    }
    // The pixels come after the headers; an offset into them, or past the
    // end of the file, is damage.
    if (layout.pixelsAt < header.end || layout.pixelsAt > bytes.size()) {
        return picture_failure::incompleteOrDamaged();
    }
    return layout;
}

} // namespace flipbook
