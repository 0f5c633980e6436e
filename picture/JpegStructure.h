#pragma once

#include "picture/ExifOrientation.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace flipbook {

// What a walk over a JPEG's markers learns before the decoder sees the file:
// whether the picture data can be whole, what the decoder must be handed so
// that a harmless flaw does not read as damage, and the few facts the decoder
// does not report (the Exif orientation, Adobe's inverted CMYK).
//
// The decoder warns alike about a file cut in half and about a whole file that
// lacks only its end marker, or has a few stray bytes between segments. The
// walk tells them apart: it drops the stray bytes, adds the missing end marker
// when every scan the picture needs is present, and calls the file incomplete
// otherwise. After that, any warning of the decoder means real damage.
struct JpegStructure {
    enum class Verdict {
        // Decode the repaired bytes (see needsRepair()).
        Decodable,
        // The file stops before its picture data is whole.
        Incomplete,
        // The walk met something it does not follow; the decoder gets the
        // bytes as they are and has the last word.
        LeftToDecoder,
    };

    struct Frame {
        bool found = false;
        int width = 0;
        int height = 0;
        int componentCount = 0;
        bool progressive = false;
        bool arithmetic = false;
    };

    struct ByteRange {
        std::size_t offset;
        std::size_t length;
    };

    struct BytePatch {
        std::size_t offset;
        std::uint8_t value;
    };

    Verdict verdict = Verdict::LeftToDecoder;
    Frame frame;
    ExifOrientation orientation = ExifOrientation::Normal;
    // Adobe's APP14 marks CMYK stored inverted, as Photoshop writes it.
    bool adobeMarker = false;

    // Stray bytes between segments, which the decoder would warn about.
    std::vector<ByteRange> removals;
    // Header fields the decoder warns about and then ignores.
    std::vector<BytePatch> patches;
    // The file ends after its last scan without the end marker.
    bool appendEndMarker = false;

    bool needsRepair() const { return !removals.empty() || !patches.empty() || appendEndMarker; }
};

// Walks the markers of bytes that begin with a JPEG's start marker. Reads only
// inside the bytes it is given and takes time in proportion to their length.
JpegStructure inspectJpeg(std::span<const std::uint8_t> bytes);

// Writes the bytes with the structure's repairs applied into a buffer that is
// reused from call to call.
void repairJpeg(std::span<const std::uint8_t> bytes, const JpegStructure& structure,
                std::vector<std::uint8_t>& repaired);

} // namespace flipbook
