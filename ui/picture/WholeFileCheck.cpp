#include "ui/picture/WholeFileCheck.h"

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
constexpr std::uint32_t kBmpRle8 = 1;
constexpr std::uint32_t kBmpRle4 = 2;
constexpr std::uint32_t kBmpBitFields = 3;

// Run-length coded pixels are whole when their end-of-picture code is there.
bool rleReachesEnd(const LittleEndianBytes& bytes, qint64 at, bool fourBit)
{
    while (bytes.holds(at, 2)) {
        const std::uint32_t count = bytes.u8(at);
        const std::uint32_t code = bytes.u8(at + 1);
        at += 2;
        if (count > 0) {
            continue;
        }
        if (code == 1) {
            return true;
        }
        if (code == 0) {
            continue;
        }
        if (code == 2) {
            at += 2;
            continue;
        }
        // Literal pixels, padded to a whole number of 16-bit words.
        const qint64 literalBytes = fourBit ? (code + 1) / 2 : code;
        at += (literalBytes + 1) / 2 * 2;
    }
    return false;
}

bool bmpIsWhole(QByteArrayView data)
{
    const LittleEndianBytes bytes(data);
    constexpr qint64 kFileHeader = 14;
    if (!bytes.holds(0, kFileHeader + 4)) {
        return false;
    }
    const qint64 pixelsAt = bytes.u32(10);
    const std::uint32_t infoSize = bytes.u32(kFileHeader);
    qint64 width = 0;
    qint64 height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kBmpRgb;
    if (infoSize == 12) {
        if (!bytes.holds(kFileHeader, 12)) {
            return false;
        }
        width = bytes.u16(kFileHeader + 4);
        height = bytes.u16(kFileHeader + 6);
        bitsPerPixel = bytes.u16(kFileHeader + 10);
    } else {
        if (!bytes.holds(kFileHeader, 20)) {
            return false;
        }
        width = static_cast<std::int32_t>(bytes.u32(kFileHeader + 4));
        height = static_cast<std::int32_t>(bytes.u32(kFileHeader + 8));
        bitsPerPixel = bytes.u16(kFileHeader + 14);
        compression = bytes.u32(kFileHeader + 16);
    }
    // Only the layouts Qt's reader and this check read alike: anything else
    // cannot be vouched for.
    const bool knownHeader = infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 ||
                             infoSize == 108 || infoSize == 124;
    const bool knownDepth = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
                            bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    if (!knownHeader || !knownDepth || compression > kBmpBitFields) {
        return false;
    }
    if (compression == kBmpRle8 || compression == kBmpRle4) {
        return rleReachesEnd(bytes, pixelsAt, compression == kBmpRle4);
    }
    // Uncoded rows, each padded to 32 bits; a negative height means top-down.
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    const qint64 rows = height < 0 ? -height : height;
    if (width < 0 || rowBytes <= 0 || rows == 0) {
        // Qt's reader refuses such a header itself.
        return true;
    }
    if (rows > (bytes.size() + rowBytes - 1) / rowBytes) {
        return false;
    }
    return bytes.holds(pixelsAt, rowBytes * rows);
}

// A GIF's first picture is whole when its blocks of coded data run to their
// terminating empty block inside the file.
bool gifIsWhole(QByteArrayView data)
{
    const LittleEndianBytes bytes(data);
    constexpr qint64 kScreenDescriptorEnd = 13;
    if (!bytes.holds(0, kScreenDescriptorEnd)) {
        return false;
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
                return false;
            }
        } else if (block == 0x2C) {
            if (!bytes.holds(at, 10)) {
                return false;
            }
            // Descriptor, local colour table, LZW code size, then the data.
            const qint64 dataAt = at + 10 + colourTableBytes(bytes.u8(at + 9)) + 1;
            return skipSubBlocks(dataAt) >= 0;
        } else {
            // A trailer or a stray byte before any picture: Qt's reader decides.
            return true;
        }
    }
    return false;
}

} // namespace

bool holdsWholePicture(QByteArrayView bytes, const QByteArray& format)
{
    if (format == "bmp") {
        return bmpIsWhole(bytes);
    }
    if (format == "gif") {
        return gifIsWhole(bytes);
    }
    return true;
}

} // namespace flipbook
