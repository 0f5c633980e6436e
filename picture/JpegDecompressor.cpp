#include "picture/JpegDecompressor.h"

#include <QSysInfo>
#include <algorithm>
#include <cstring>

namespace flipbook {
namespace {

// Rows handed to the library per call: enough for a whole row group of any
// sampling, so it need not split one.
constexpr int kRowsPerRead = 16;
constexpr int kCoefficientsPerBlock = 64;
// Columns decoded beyond each side of a region; see readRegionRows.
constexpr int kEdgeColumns = 1;

constexpr J_COLOR_SPACE kRgb32ColourSpace =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

} // namespace

JpegDecompressor::JpegDecompressor(std::span<const std::uint8_t> bytes, std::int64_t workBudget)
{
    m_errors.attach(&m_info);
    m_created = guardedCreate();
    if (m_created) {
        m_source.attach(&m_info, bytes);
        m_budget.attach(&m_info, workBudget, m_errors);
    }
}

JpegDecompressor::~JpegDecompressor()
{
    // Safe on an object whose creation failed half-way: it frees what there is.
    jpeg_destroy_decompress(&m_info);
}

// The guarded calls: each sets the jump the error manager returns by, and
// holds nothing that needs destroying, since the jump skips every destructor.
bool JpegDecompressor::guardedCreate()
{
    if (setjmp(m_errors.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&m_info);
    return true;
}

bool JpegDecompressor::guardedReadHeader()
{
    if (setjmp(m_errors.jump) != 0) {
        return false;
    }
    jpeg_save_markers(&m_info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&m_info, TRUE);
    return true;
}

bool JpegDecompressor::guardedDecode(const JpegRegion& region, std::uint8_t* firstRow,
                                     std::ptrdiff_t bytesPerRow)
{
    if (setjmp(m_errors.jump) != 0) {
        return false;
    }
    // A file of several scans is read whole here, each scan under the budget.
    jpeg_start_decompress(&m_info);
    if (region.x == 0 && region.y == 0 &&
        static_cast<JDIMENSION>(region.width) == m_info.output_width &&
        static_cast<JDIMENSION>(region.height) == m_info.output_height) {
        readWholeRows(firstRow, bytesPerRow);
    } else {
        readRegionRows(region, firstRow, bytesPerRow);
    }
    // Asked before the end marker is read: the coefficients' record goes with
    // the picture's memory once the decode is finished.
    m_complete = everyComponentComplete();
    jpeg_finish_decompress(&m_info);
    return true;
}

// Runs inside the guarded call: nothing here may need destroying.
void JpegDecompressor::readWholeRows(std::uint8_t* firstRow, std::ptrdiff_t bytesPerRow)
{
    while (m_info.output_scanline < m_info.output_height) {
        JSAMPROW rows[kRowsPerRead];
        const JDIMENSION first = m_info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kRowsPerRead, m_info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) {
            rows[i] = firstRow + static_cast<std::ptrdiff_t>(first + i) * bytesPerRow;
        }
        jpeg_read_scanlines(&m_info, rows, count);
    }
}

// Runs inside the guarded call: nothing here may need destroying.
void JpegDecompressor::readRegionRows(const JpegRegion& region, std::uint8_t* firstRow,
                                      std::ptrdiff_t bytesPerRow)
{
    // The library decodes whole blocks from an iMCU boundary at or left of the
    // offset asked for, and its upsampler treats the ends of the cropped row
    // as the picture's edge: a pixel next to either end is interpolated
    // towards a copy of the last chroma sample instead of its real neighbour.
    // One column more on each side, where the picture has one, keeps every
    // pixel of the region as the whole picture's decode has it. And a crop
    // that leaves a component fewer than two samples a row makes the library
    // choose a plainer upsampler for it, so the crop is never narrower than
    // two samples of the most subsampled component.
    //
    // A progressive picture whose coefficients are not all there is smoothed
    // block by block from its neighbours' DC values, and the library takes
    // the ends of a cropped row for the picture's edge there too: such a
    // picture is decoded the whole width (its rows are still skipped).
    const bool smoothed =
        m_info.progressive_mode && m_info.do_block_smoothing && !everyCoefficientComplete();
    auto left = static_cast<JDIMENSION>(std::max(region.x - kEdgeColumns, 0));
    const auto narrowest = static_cast<JDIMENSION>(2 * m_info.max_h_samp_factor);
    JDIMENSION right = std::min(
        std::max(static_cast<JDIMENSION>(region.x + region.width + kEdgeColumns), left + narrowest),
        m_info.output_width);
    if (smoothed) {
        left = 0;
        right = m_info.output_width;
    }
    JDIMENSION cropLeft = left;
    JDIMENSION cropWidth = right - left;
    jpeg_crop_scanline(&m_info, &cropLeft, &cropWidth);

    const auto pixelBytes = static_cast<std::size_t>(m_info.output_components);
    const std::size_t skippedBytes = (static_cast<JDIMENSION>(region.x) - cropLeft) * pixelBytes;
    const std::size_t regionBytes = static_cast<std::size_t>(region.width) * pixelBytes;
    // In the library's own pool, so the jump on an error leaks nothing.
    const JSAMPARRAY rows =
        (*m_info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&m_info), JPOOL_IMAGE,
                                    static_cast<JDIMENSION>(cropWidth * pixelBytes), kRowsPerRead);

    if (region.y > 0) {
        jpeg_skip_scanlines(&m_info, static_cast<JDIMENSION>(region.y));
    }
    const auto end = static_cast<JDIMENSION>(region.y + region.height);
    while (m_info.output_scanline < end) {
        const JDIMENSION first = m_info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kRowsPerRead, end - first);
        const JDIMENSION got = jpeg_read_scanlines(&m_info, rows, count);
        for (JDIMENSION i = 0; i < got; ++i) {
            std::memcpy(firstRow + static_cast<std::ptrdiff_t>(first + i - region.y) * bytesPerRow,
                        rows[i] + skippedBytes, regionBytes);
        }
    }
    // The rows below are skipped, not left unread: a skip that reaches the
    // last row returns without decoding anything, so the last row is read,
    // and every block of the scan has been through the entropy decoder and
    // its warnings, as in a whole decode.
    const JDIMENSION below = m_info.output_height - m_info.output_scanline;
    if (below > 1) {
        jpeg_skip_scanlines(&m_info, below - 1);
    }
    while (m_info.output_scanline < m_info.output_height) {
        jpeg_read_scanlines(&m_info, rows, 1);
    }
}

JpegStop JpegDecompressor::readHeader(std::int64_t maxPixels)
{
    // A decompressor that could not be made stopped with the reason why.
    if (!m_created || !guardedReadHeader()) {
        return m_errors.stop;
    }
    m_header.width = static_cast<int>(m_info.image_width);
    m_header.height = static_cast<int>(m_info.image_height);
    if (std::int64_t{m_header.width} * m_header.height > maxPixels) {
        return JpegStop::TooLarge;
    }
    switch (m_info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        m_header.pixels = JpegPixels::Gray8;
        m_info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        // Qt has no CMYK format of its own here: the four inks go into the
        // bytes of an RGB32 picture and are converted there.
        m_header.pixels = JpegPixels::Cmyk32;
        m_info.out_color_space = JCS_CMYK;
        break;
    default:
        m_header.pixels = JpegPixels::Rgb32;
        m_info.out_color_space = kRgb32ColourSpace;
        break;
    }
    m_header.adobeMarker = m_info.saw_Adobe_marker != 0;
    readSavedMarkers();
    return JpegStop::None;
}

void JpegDecompressor::readSavedMarkers()
{
    for (jpeg_saved_marker_ptr marker = m_info.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1) {
            continue;
        }
        // The first Exif block is the one cameras write; later APP1s are XMP
        // or another program's.
        const std::span<const std::uint8_t> payload(marker->data, marker->data_length);
        if (isExifPayload(payload)) {
            m_header.orientation = readExifOrientation(payload);
            return;
        }
    }
}

JpegStop JpegDecompressor::decodeInto(const JpegRegion& region, std::uint8_t* firstRow,
                                      std::ptrdiff_t bytesPerRow)
{
    if (!guardedDecode(region, firstRow, bytesPerRow)) {
        return m_errors.stop;
    }
    // A file that lacks only its end marker is whole when every component got
    // all it needs; arithmetic coding reads zeros past a cut without a word,
    // so there nothing shows the data was whole.
    if (m_errors.ranOut && (m_info.arith_code || !m_complete)) {
        return JpegStop::Damaged;
    }
    return JpegStop::None;
}

bool JpegDecompressor::everyCoefficientComplete() const
{
    // Per component and coefficient, the lowest bit a scan has delivered so
    // far, -1 for none: complete means every band down to bit 0.
    for (int c = 0; c < m_info.num_components; ++c) {
        const int* bits = m_info.coef_bits[c];
        if (!std::all_of(bits, bits + kCoefficientsPerBlock, [](int b) { return b == 0; })) {
            return false;
        }
    }
    return true;
}

bool JpegDecompressor::everyComponentComplete() const
{
    if (m_info.output_scanline < m_info.output_height) {
        return false;
    }
    if (m_info.progressive_mode) {
        return everyCoefficientComplete();
    }
    const std::uint32_t all = (std::uint32_t{1} << m_info.num_components) - 1;
    return m_budget.componentsScanned == all;
}

} // namespace flipbook
