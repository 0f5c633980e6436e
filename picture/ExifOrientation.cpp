/*
 * Finds the picture's orientation by walking the first directory of the TIFF block that follows
 * the Exif signature. readExifOrientation has isExifPayload check the signature, takes the byte
 * order from the block's first two bytes, and reads every later number through a TiffBytes.
 * Offsets count from the start of that block, not of the payload. Data that is absent, cut short
 * or out of range gives Normal, so callers get no separate error.
 */
#include "picture/ExifOrientation.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace flipbook {
namespace {

constexpr std::array<std::uint8_t, 6> kExifSignature{'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::uint16_t kLongType = 4;
constexpr std::size_t kIfdEntryBytes = 12;

// Reads integers of either byte order from a TIFF block, refusing any read
// that would leave it.
class TiffBytes {
public:
    TiffBytes(std::span<const std::uint8_t> bytes, bool bigEndian)
        : m_bytes(bytes), m_bigEndian(bigEndian)
    {}

    bool holds(std::size_t offset, std::size_t count) const
    {
        // Subtracting only after the first test keeps huge offsets from wrapping: of 20 bytes,
        // offset 12 with count 12 fails because 12 > 8.
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }

    // Neither this nor u32 checks bounds; holds, or the size test on the whole block, must have
    // covered the bytes first.
    std::uint16_t u16(std::size_t offset) const
    {
        const unsigned a = m_bytes[offset];
        const unsigned b = m_bytes[offset + 1];
        return static_cast<std::uint16_t>(m_bigEndian ? (a << 8) | b : (b << 8) | a);
    }

    std::uint32_t u32(std::size_t offset) const
    {
        const std::uint32_t high = u16(offset);
        const std::uint32_t low = u16(offset + 2);
        return m_bigEndian ? (high << 16) | low : (low << 16) | high;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    bool m_bigEndian;
};

} // namespace

bool isExifPayload(std::span<const std::uint8_t> app1Payload)
{
    return app1Payload.size() >= kExifSignature.size() &&
           std::equal(kExifSignature.begin(), kExifSignature.end(), app1Payload.begin());
}

ExifOrientation readExifOrientation(std::span<const std::uint8_t> app1Payload)
{
    if (!isExifPayload(app1Payload)) {
        return ExifOrientation::Normal;
    }
    const std::span<const std::uint8_t> tiff = app1Payload.subspan(kExifSignature.size());
    // These eight bytes cover the byte order, the magic number at 2 and the directory offset at 4,
    // all read below without holds.
    if (tiff.size() < 8) {
        return ExifOrientation::Normal;
    }
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
        return ExifOrientation::Normal;
    }
    const TiffBytes bytes(tiff, bigEndian);
    if (bytes.u16(2) != kTiffMagic) {
        return ExifOrientation::Normal;
    }
    const std::size_t ifd = bytes.u32(4);
    if (!bytes.holds(ifd, 2)) {
        return ExifOrientation::Normal;
    }
    const std::size_t entryCount = bytes.u16(ifd);
    for (std::size_t i = 0; i < entryCount; ++i) {
        const std::size_t entry = ifd + 2 + i * kIfdEntryBytes;
        // The entry count comes from the file and may exceed what is there, so each entry is
        // checked before reading; with ifd at 8, entries start at 10, 22 and so on.
        if (!bytes.holds(entry, kIfdEntryBytes)) {
            break;
        }
        if (bytes.u16(entry) != kOrientationTag) {
            continue;
        }
        // A value of count 1 sits at the start of the value field, in the
        // file's byte order: two bytes for a SHORT, four for a LONG.
        const std::uint16_t type = bytes.u16(entry + 2);
        if ((type != kShortType && type != kLongType) || bytes.u32(entry + 4) < 1) {
            return ExifOrientation::Normal;
        }
        // The width matters in big-endian files: a SHORT 6 stored as 00 06 00 00 would read as
        // 393216 if taken as four bytes.
        const std::uint32_t value =
            type == kShortType ? bytes.u16(entry + 8) : bytes.u32(entry + 8);
        if (value < 1 || value > 8) {
            return ExifOrientation::Normal;
        }
        return static_cast<ExifOrientation>(value);
    }
    return ExifOrientation::Normal;
}

} // namespace flipbook
