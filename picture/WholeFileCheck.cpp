#include "picture/WholeFileCheck.h"

#include <cstdint>

namespace flipbook {
namespace {

class LittleEndianBytes {
public:
    explicit LittleEndianBytes(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    bool holds(qint64 offset, qint64 count) const
    {
        return offset >= 0 && count >= 0 && offset <= m_bytes.size() &&
               count <= m_bytes.size() - offset;
    }
    std::uint32_t u8(qint64 offset) const
    {
        return static_cast<std::uint8_t>(m_bytes[static_cast<qsizetype>(offset)]);
    }
    std::uint32_t u16(qint64 offset) const { return u8(offset) | (u8(offset + 1) << 8); }
    std::uint32_t u32(qint64 offset) const { return u16(offset) | (u16(offset + 2) << 16); }

private:
    QByteArrayView m_bytes;
};

constexpr std::uint32_t kBmpRgb = 0;
constexpr std::uint32_t kBmpBitFields = 3;

// Whether every pixel of an indexed picture names a colour of its short table.
bool indicesFitTable(const LittleEndianBytes& bytes, qint64 pixelsAt, qint64 rowBytes, qint64 rows,
                     qint64 width, std::uint32_t bitsPerPixel, std::uint32_t tableColours)
{
    const std::uint32_t mask = (1u << bitsPerPixel) - 1;
    for (qint64 row = 0; row < rows; ++row) {
        const qint64 rowAt = pixelsAt + row * rowBytes;
        for (qint64 x = 0; x < width; ++x) {
            const qint64 bit = x * bitsPerPixel;
            const std::uint32_t shift = 8 - bitsPerPixel - static_cast<std::uint32_t>(bit % 8);
            const std::uint32_t index = (bytes.u8(rowAt + bit / 8) >> shift) & mask;
            if (index >= tableColours) {
                return false;
            }
        }
    }
    return true;
}

// Only plain layouts are accepted: uncoded rows, every colour a pixel names
// present in the table, and the pixels after the headers and the table.
// For anything else (run-length coding, which may skip pixels; a short colour
// table; pixels that overlap the headers) Qt's reader hands back pixels it
// never wrote, different on every read.
WholeFile bmpIsWhole(QByteArrayView data)
{
    const LittleEndianBytes bytes(data);
    constexpr qint64 kFileHeader = 14;
    if (!bytes.holds(0, kFileHeader + 4)) {
        return WholeFile::Incomplete;
    }
    const qint64 pixelsAt = bytes.u32(10);
    const std::uint32_t infoSize = bytes.u32(kFileHeader);
    qint64 width = 0;
    qint64 height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kBmpRgb;
    std::uint32_t coloursUsed = 0;
    if (infoSize == 12) {
        if (!bytes.holds(kFileHeader, 12)) {
            return WholeFile::Incomplete;
        }
        width = bytes.u16(kFileHeader + 4);
        height = bytes.u16(kFileHeader + 6);
        bitsPerPixel = bytes.u16(kFileHeader + 10);
    } else {
        if (!bytes.holds(kFileHeader, 36)) {
            return WholeFile::Incomplete;
        }
        width = static_cast<std::int32_t>(bytes.u32(kFileHeader + 4));
        height = static_cast<std::int32_t>(bytes.u32(kFileHeader + 8));
        bitsPerPixel = bytes.u16(kFileHeader + 14);
        compression = bytes.u32(kFileHeader + 16);
        coloursUsed = bytes.u32(kFileHeader + 32);
    }
    const bool knownHeader = infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 ||
                             infoSize == 108 || infoSize == 124;
    const bool knownDepth = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
                            bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    const bool bitFields =
        compression == kBmpBitFields && (bitsPerPixel == 16 || bitsPerPixel == 32);
    if (!knownHeader || !knownDepth || (compression != kBmpRgb && !bitFields)) {
        return WholeFile::UnsupportedLayout;
    }

    qint64 headersEnd = kFileHeader + infoSize;
    if (bitFields && infoSize == 40) {
        headersEnd += 12; // the three colour masks follow the short header
    }
    const std::uint32_t fullTable = bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
    if (coloursUsed > fullTable) {
        return WholeFile::UnsupportedLayout;
    }
    const std::uint32_t tableColours = coloursUsed != 0 ? coloursUsed : fullTable;
    headersEnd += qint64{tableColours} * (infoSize == 12 ? 3 : 4);
    if (pixelsAt < headersEnd) {
        return bytes.holds(0, headersEnd) ? WholeFile::UnsupportedLayout : WholeFile::Incomplete;
    }

    // Rows padded to 32 bits; a negative height means top-down.
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    const qint64 rows = height < 0 ? -height : height;
    if (width <= 0 || rowBytes <= 0 || rows == 0) {
        return WholeFile::UnsupportedLayout;
    }
    if (rows > (bytes.size() + rowBytes - 1) / rowBytes) {
        return WholeFile::Incomplete;
    }
    if (!bytes.holds(pixelsAt, rowBytes * rows)) {
        return WholeFile::Incomplete;
    }
    return tableColours < fullTable && !indicesFitTable(bytes, pixelsAt, rowBytes, rows, width,
                                                        bitsPerPixel, tableColours)
               ? WholeFile::UnsupportedLayout
               : WholeFile::Whole;
}

// A GIF's first picture is whole when its blocks of coded data run to their
// terminating empty block inside the file.
WholeFile gifIsWhole(QByteArrayView data)
{
    const LittleEndianBytes bytes(data);
    constexpr qint64 kScreenDescriptorEnd = 13;
    if (!bytes.holds(0, kScreenDescriptorEnd)) {
        return WholeFile::Incomplete;
    }
    const auto colourTableBytes = [](std::uint32_t flags) -> qint64 {
        return (flags & 0x80) ? 3 * (qint64{2} << (flags & 0x07)) : 0;
    };
    const auto skipSubBlocks = [&bytes](qint64 at) -> qint64 {
        while (bytes.holds(at, 1)) {
            const std::uint32_t length = bytes.u8(at);
            if (length == 0) {
                return at + 1;
            }
            at += 1 + length;
        }
        return -1;
    };
    qint64 at = kScreenDescriptorEnd + colourTableBytes(bytes.u8(10));
    while (bytes.holds(at, 1)) {
        const std::uint32_t block = bytes.u8(at);
        if (block == 0x21) {
            at = skipSubBlocks(at + 2);
            if (at < 0) {
                return WholeFile::Incomplete;
            }
        } else if (block == 0x2C) {
            if (!bytes.holds(at, 10)) {
                return WholeFile::Incomplete;
            }
            // Descriptor, local colour table, LZW code size, then the data.
            const qint64 dataAt = at + 10 + colourTableBytes(bytes.u8(at + 9)) + 1;
            return skipSubBlocks(dataAt) >= 0 ? WholeFile::Whole : WholeFile::Incomplete;
        } else {
            // A trailer or a stray byte before any picture: Qt's reader decides.
            return WholeFile::Whole;
        }
    }
    return WholeFile::Incomplete;
}

} // namespace

WholeFile checkWholePicture(QByteArrayView bytes, const QByteArray& format)
{
    if (format == "bmp") {
        return bmpIsWhole(bytes);
    }
    if (format == "gif") {
        return gifIsWhole(bytes);
    }
    return WholeFile::Whole;
}

} // namespace flipbook
