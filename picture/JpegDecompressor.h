#pragma once

#include "picture/ExifOrientation.h"
#include "picture/JpegByteSource.h"
#include "picture/JpegErrorManager.h"
#include "picture/JpegWorkBudget.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace flipbook {

// The pixels a decode writes, one of the layouts a QImage can hold.
enum class JpegPixels {
    Gray8,
    // 0xffRRGGBB in native order, as QImage::Format_RGB32.
    Rgb32,
    // C, M, Y, K bytes, for the caller to turn into RGB32.
    Cmyk32,
};

// A rectangle of the picture as stored, in its pixels.
struct JpegRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the header says, once it has been read.
struct JpegHeader {
    int width = 0;
    int height = 0;
    JpegPixels pixels = JpegPixels::Rgb32;
    ExifOrientation orientation = ExifOrientation::Normal;
    // Adobe's APP14 marks CMYK stored inverted, as Photoshop writes it.
    bool adobeMarker = false;
};

// One JPEG decode with libjpeg over a file's bytes, in three steps: set up
// over the bytes (the constructor), read the header and check it against the
// limits, then run the output pass into the caller's buffer. Every call into
// the library is guarded by the error manager's jump; the verdict on the
// picture comes from what the library reported on the way.
//
// Each picture gets a decompressor of its own: one kept from file to file
// would use the tables of an earlier file for a later one that lacks its own,
// and what a frame shows must depend on its file alone.
class JpegDecompressor {
public:
    // Stops the decode once scans times pixels pass workBudget.
    JpegDecompressor(std::span<const std::uint8_t> bytes, std::int64_t workBudget);
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    // Reads up to the first scan. Refuses a picture of more than maxPixels
    // before any memory of its size is taken.
    JpegStop readHeader(std::int64_t maxPixels);
    const JpegHeader& header() const { return m_header; }

    // Decodes the region of the picture (which must lie within it) into rows
    // of the region's width in the header's layout, bytesPerRow apart from
    // firstRow on. All of the compressed data is read whatever the region, so
    // damage anywhere stops the decode as it would for the whole picture. On a
    // stop the rows hold whatever the decoder got to.
    JpegStop decodeInto(const JpegRegion& region, std::uint8_t* firstRow,
                        std::ptrdiff_t bytesPerRow);

    // How many scans the decoder began: the work a refused file cost.
    int scansBegun() const { return m_budget.scansBegun; }

private:
    bool guardedCreate();
    bool guardedReadHeader();
    bool guardedDecode(const JpegRegion& region, std::uint8_t* firstRow,
                       std::ptrdiff_t bytesPerRow);
    void readWholeRows(std::uint8_t* firstRow, std::ptrdiff_t bytesPerRow);
    void readRegionRows(const JpegRegion& region, std::uint8_t* firstRow,
                        std::ptrdiff_t bytesPerRow);
    void readSavedMarkers();
    bool everyComponentComplete() const;
    bool everyCoefficientComplete() const;

    jpeg_decompress_struct m_info{};
    JpegErrorManager m_errors;
    JpegByteSource m_source;
    JpegWorkBudget m_budget;
    JpegHeader m_header;
    bool m_created = false;
    bool m_complete = false;
};

} // namespace flipbook
