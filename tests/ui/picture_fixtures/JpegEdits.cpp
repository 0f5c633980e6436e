/*
 * Edits encoded pictures byte by byte to make damaged or unusual ones. The JPEG edits find their
 * place by walking the file's segments, then cut, insert or overwrite on a copy, so the caller's
 * bytes stay as they were. A marker an edit depends on but cannot find throws, so a fixture is not
 * silently left unedited. The BMP and PNG edits write at fixed offsets and need a file whose
 * header is whole.
 */
#include "picture_fixtures/JpegEdits.h"

#include <array>
#include <stdexcept>

namespace flipbook::fixtures {
namespace {

constexpr std::uint8_t kSof0 = 0xC0;
constexpr std::uint8_t kSof2 = 0xC2;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kApp0 = 0xE0;

int byteAt(const QByteArray& bytes, qsizetype offset)
{
    // char may be signed, and then FF would read as -1 and match no marker without this cast.
    return static_cast<std::uint8_t>(bytes[offset]);
}

int segmentLength(const QByteArray& jpeg, qsizetype markerOffset)
{
    // The length counts its own two bytes but not the marker, so a segment takes 2 + length bytes
    // in all.
    return (byteAt(jpeg, markerOffset + 2) << 8) | byteAt(jpeg, markerOffset + 3);
}

void putBigEndian16(QByteArray& bytes, qsizetype offset, int value)
{
    bytes[offset] = static_cast<char>((value >> 8) & 0xFF);
    bytes[offset + 1] = static_cast<char>(value & 0xFF);
}

// For edits that cannot go on without the marker; it keeps a -1 from being used as an offset.
qsizetype requireMarker(const QByteArray& jpeg, std::uint8_t marker)
{
    const qsizetype at = findMarker(jpeg, marker);
    if (at < 0) {
        throw std::runtime_error("fixture has no such marker");
    }
    return at;
}

// CRC-32 as PNG chunks use it.
std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied only for a set bit.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void putBigEndian32(QByteArray& bytes, qsizetype offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    }
}

QByteArray app1Segment(const QByteArray& payload)
{
    QByteArray segment("\xFF\xE1", 2);
    segment.append(2, '\0');
    // The two added bytes are the length field itself. It has 16 bits, so a payload can be 65533
    // bytes at most.
    putBigEndian16(segment, 2, static_cast<int>(payload.size() + 2));
    segment.append(payload);
    return segment;
}

} // namespace

// Occurrence counts from zero. The walk jumps from segment to segment, so bytes inside a segment
// that look like a marker, as in an embedded thumbnail, are not taken for one.
qsizetype findMarker(const QByteArray& jpeg, std::uint8_t marker, int occurrence)
{
    // Walk the segments of the header, then scan data for the marker itself.
    qsizetype pos = 2;
    int seen = 0;
    // A marker and its length need four bytes, so an end marker in the last two bytes is not
    // found; withoutEndMarker checks for it directly.
    while (pos + 4 <= jpeg.size()) {
        if (byteAt(jpeg, pos) != 0xFF) {
            ++pos;
            continue;
        }
        const int code = byteAt(jpeg, pos + 1);
        // FF 00 is a data byte, FF FF is padding, and D0 to D7 are restart markers. None has a
        // length to jump by.
        if (code == 0 || code == 0xFF || (code >= 0xD0 && code <= 0xD7)) {
            ++pos;
            continue;
        }
        // The count goes up only on a match, because the right side runs only when the codes are
        // equal.
        if (code == marker && seen++ == occurrence) {
            return pos;
        }
        if (code == 0xD9) {
            return -1;
        }
        pos += 2 + segmentLength(jpeg, pos);
        if (code == kSos) {
            // Step through the scan data to its end marker.
            while (pos + 1 < jpeg.size() &&
                   !(byteAt(jpeg, pos) == 0xFF && byteAt(jpeg, pos + 1) != 0 &&
                     !(byteAt(jpeg, pos + 1) >= 0xD0 && byteAt(jpeg, pos + 1) <= 0xD7))) {
                // Passes over FF 00 and restart markers as part of the scan, and stops at the next
                // real marker, which in a progressive file may open another table or scan.
                ++pos;
            }
        }
    }
    return -1;
}

QByteArray cutAfterScanHeader(const QByteArray& jpeg)
{
    const qsizetype sos = requireMarker(jpeg, kSos);
    // Keeps the marker and the whole header. With three colour components the length is 12, so 14
    // bytes from the marker on.
    return jpeg.left(sos + 2 + segmentLength(jpeg, sos));
}

QByteArray cutBeforeFirstScan(const QByteArray& jpeg)
{
    return jpeg.left(requireMarker(jpeg, kSos));
}

QByteArray withoutEndMarker(const QByteArray& jpeg)
{
    if (!jpeg.endsWith(QByteArray("\xFF\xD9", 2))) {
        throw std::runtime_error("fixture does not end with its end marker");
    }
    return jpeg.left(jpeg.size() - 2);
}

QByteArray withStrayBytesBetweenSegments(const QByteArray& jpeg)
{
    const qsizetype app0 = requireMarker(jpeg, kApp0);
    QByteArray edited = jpeg;
    // None of the three bytes is FF, so they cannot begin a marker. Their count is given because
    // the first is zero.
    edited.insert(app0 + 2 + segmentLength(jpeg, app0), QByteArray("\x00\x13\x37", 3));
    return edited;
}

QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height)
{
    // Tries a baseline frame, then a progressive one; other kinds, such as arithmetic frames,
    // throw.
    qsizetype sof = findMarker(jpeg, kSof0);
    if (sof < 0) {
        sof = requireMarker(jpeg, kSof2);
    }
    QByteArray edited = jpeg;
    // After the marker (2), length (2) and sample precision (1) come height and then width, 16
    // bits each, so 65535 is the largest claim.
    putBigEndian16(edited, sof + 5, height);
    putBigEndian16(edited, sof + 7, width);
    return edited;
}

QByteArray tiffWithOrientation(int orientation, bool bigEndian)
{
    QByteArray tiff;
    const auto u16 = [&](int value) {
        const char high = static_cast<char>((value >> 8) & 0xFF);
        const char low = static_cast<char>(value & 0xFF);
        tiff.append(bigEndian ? high : low);
        tiff.append(bigEndian ? low : high);
    };
    const auto u32 = [&](std::uint32_t value) {
        if (bigEndian) {
            u16(static_cast<int>(value >> 16));
            u16(static_cast<int>(value & 0xFFFF));
        } else {
            u16(static_cast<int>(value & 0xFFFF));
            u16(static_cast<int>(value >> 16));
        }
    };
    tiff.append(bigEndian ? "MM" : "II");
    u16(42);
    // Offsets count from the start of the TIFF block, whose header is 8 bytes: byte order, 42 and
    // this offset.
    u32(8);      // IFD0 right after the header
    u16(2);      // two entries: one the reader must skip, then the orientation
    u16(0x010F); // Make, ASCII, 4 bytes inline
    u16(2);
    u32(4);
    // The fourth byte is the literal's closing zero, which the count of 4 includes.
    tiff.append("Cam", 4);
    u16(0x0112);
    u16(3);
    u32(1);
    u16(orientation);
    // A 16-bit value sits at the front of its four-byte field in either byte order, so the padding
    // comes after it.
    u16(0);
    u32(0); // no next IFD
    return tiff;
}

QByteArray withApp1Exif(const QByteArray& jpeg, const QByteArray& tiff)
{
    // The size is given because a plain C string would end at the first zero.
    QByteArray payload("Exif\0\0", 6);
    payload.append(tiff);
    QByteArray edited = jpeg;
    edited.insert(2, app1Segment(payload));
    return edited;
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation, bool bigEndian)
{
    return withApp1Exif(jpeg, tiffWithOrientation(orientation, bigEndian));
}

QByteArray withJfifMajorVersion(const QByteArray& jpeg, std::uint8_t major)
{
    const qsizetype app0 = requireMarker(jpeg, kApp0);
    QByteArray edited = jpeg;
    // Past the marker and length (4) and the name JFIF with its zero (5) comes the major version.
    edited[app0 + 4 + 5] = static_cast<char>(major);
    return edited;
}

QByteArray withoutHuffmanTables(const QByteArray& jpeg)
{
    constexpr std::uint8_t kDht = 0xC4;
    QByteArray edited = jpeg;
    // Searches again from the start after each removal, because the offsets have moved.
    for (qsizetype dht = findMarker(edited, kDht); dht >= 0; dht = findMarker(edited, kDht)) {
        edited.remove(dht, 2 + segmentLength(edited, dht));
    }
    return edited;
}

QByteArray bmpWithField(const QByteArray& bmp, qsizetype offset, std::uint32_t value)
{
    QByteArray edited = bmp;
    for (int i = 0; i < 4; ++i) {
        edited[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return edited;
}

QByteArray bmpWithInfoHeaderSize(const QByteArray& bmp, std::uint32_t size)
{
    return bmpWithField(bmp, 14, size);
}

QByteArray pngWithClaimedSize(const QByteArray& png, std::uint32_t width, std::uint32_t height)
{
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ..., CRC over type and data.
    constexpr qsizetype kIhdrType = 12;
    constexpr qsizetype kIhdrData = 16;
    constexpr qsizetype kIhdrDataLength = 13;
    QByteArray edited = png;
    putBigEndian32(edited, kIhdrData, width);
    putBigEndian32(edited, kIhdrData + 4, height);
    // The checksum comes last because it covers the new sizes: 17 bytes from offset 12, stored
    // right after them at 29.
    putBigEndian32(edited, kIhdrData + kIhdrDataLength,
                   crc32(edited.mid(kIhdrType, 4 + kIhdrDataLength)));
    return edited;
}

} // namespace flipbook::fixtures
