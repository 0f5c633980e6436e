#pragma once

#include <QByteArray>
#include <cstdint>

namespace flipbook::fixtures {

// Byte edits that turn a good file into each kind of bad or odd one.

// Where the segment with this marker starts (its FF byte), or -1.
qsizetype findMarker(const QByteArray& jpeg, std::uint8_t marker, int occurrence = 0);

// The file up to and including the header of its first scan: no picture data.
QByteArray cutAfterScanHeader(const QByteArray& jpeg);
// The file up to its first scan's header: tables and frame but no scan at all.
QByteArray cutBeforeFirstScan(const QByteArray& jpeg);
// The file without its final end marker.
QByteArray withoutEndMarker(const QByteArray& jpeg);
// A few bytes that belong to no segment, between the first two segments.
QByteArray withStrayBytesBetweenSegments(const QByteArray& jpeg);
// The frame header claims another size; the data stays as it was.
QByteArray withClaimedSize(const QByteArray& jpeg, int width, int height);
// An Exif APP1 segment with the orientation tag, right after the start marker.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation, bool bigEndian = false);
// An Exif APP1 segment with this payload (after "Exif\0\0"), right after the start marker.
QByteArray withApp1Exif(const QByteArray& jpeg, const QByteArray& tiff);
// The JFIF header's major version set to another number.
QByteArray withJfifMajorVersion(const QByteArray& jpeg, std::uint8_t major);

// Without its Huffman table segments, as motion-JPEG frames come: the decoder
// then uses the standard tables.
QByteArray withoutHuffmanTables(const QByteArray& jpeg);

// A BMP with the 32-bit little-endian field at offset (from the file's start) set to value.
QByteArray bmpWithField(const QByteArray& bmp, qsizetype offset, std::uint32_t value);

// A BMP whose info header claims a size no BMP layout has.
QByteArray bmpWithInfoHeaderSize(const QByteArray& bmp, std::uint32_t size);

// A PNG whose header claims another size, its checksum made right again.
QByteArray pngWithClaimedSize(const QByteArray& png, std::uint32_t width, std::uint32_t height);

// A TIFF block (as in Exif) holding one IFD entry for the orientation tag.
QByteArray tiffWithOrientation(int orientation, bool bigEndian);

} // namespace flipbook::fixtures
