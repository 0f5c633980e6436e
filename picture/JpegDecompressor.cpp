#include "picture/JpegDecompressor.h"

#include <QSysInfo>
#include <algorithm>

namespace flipbook {
namespace {

// Rows handed to the library per call: enough for a whole row group of any
// sampling, so it need not split one.
constexpr int kRowsPerRead = 16;
constexpr int kCoefficientsPerBlock = 64;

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

bool JpegDecompressor::guardedDecode(std::uint8_t* firstRow, std::ptrdiff_t bytesPerRow)
{
    if (setjmp(m_errors.jump) != 0) {
        return false;
    }
    // A file of several scans is read whole here, each scan under the budget.
    jpeg_start_decompress(&m_info);
    while (m_info.output_scanline < m_info.output_height) {
        JSAMPROW rows[kRowsPerRead];
        const JDIMENSION first = m_info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kRowsPerRead, m_info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) {
            rows[i] = firstRow + static_cast<std::ptrdiff_t>(first + i) * bytesPerRow;
        }
        jpeg_read_scanlines(&m_info, rows, count);
    }
    // Asked before the end marker is read: the coefficients' record goes with
    // the picture's memory once the decode is finished.
    m_complete = everyComponentComplete();
    jpeg_finish_decompress(&m_info);
    return true;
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

JpegStop JpegDecompressor::decodeInto(std::uint8_t* firstRow, std::ptrdiff_t bytesPerRow)
{
    if (!guardedDecode(firstRow, bytesPerRow)) {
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

bool JpegDecompressor::everyComponentComplete() const
{
    if (m_info.output_scanline < m_info.output_height) {
        return false;
    }
    if (m_info.progressive_mode) {
        // Per component and coefficient, the lowest bit a scan has delivered
        // so far, -1 for none: complete means every band down to bit 0.
        for (int c = 0; c < m_info.num_components; ++c) {
            const int* bits = m_info.coef_bits[c];
            if (!std::all_of(bits, bits + kCoefficientsPerBlock, [](int b) { return b == 0; })) {
                return false;
            }
        }
        return true;
    }
    const std::uint32_t all = (std::uint32_t{1} << m_info.num_components) - 1;
    return m_budget.componentsScanned == all;
}

} // namespace flipbook
