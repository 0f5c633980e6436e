#pragma once

#include <cstdint>
#include <span>

namespace flipbook {

// How a camera says its picture must be turned to stand upright: the values of
// the Exif orientation tag, 1 meaning "as stored".
enum class ExifOrientation : std::uint8_t {
    Normal = 1,
    MirrorHorizontal = 2,
    Rotate180 = 3,
    MirrorVertical = 4,
    Transpose = 5,
    Rotate90 = 6, // clockwise
    Transverse = 7,
    Rotate270 = 8, // clockwise, that is 90 counter-clockwise
};

// Whether an APP1 segment's payload is Exif data ("Exif\0\0" and more), rather
// than XMP or another program's.
bool isExifPayload(std::span<const std::uint8_t> app1Payload);

// Reads the orientation tag from the payload of a JPEG APP1 segment ("Exif\0\0"
// and a TIFF structure). Every offset comes from the file, so each is checked
// against the payload. The value may be stored as a SHORT, as the standard
// says, or as a LONG, as some cameras write it. Anything missing, out of range or malformed reads
// as Normal rather than failing the picture.
ExifOrientation readExifOrientation(std::span<const std::uint8_t> app1Payload);

// Whether showing the picture upright swaps its width and height.
constexpr bool swapsWidthAndHeight(ExifOrientation orientation)
{
    return static_cast<int>(orientation) >= static_cast<int>(ExifOrientation::Transpose);
}

} // namespace flipbook
