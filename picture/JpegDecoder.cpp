#include "picture/JpegDecoder.h"

#include "picture/CheckedFiles.h"
#include "picture/ExifOrientation.h"
#include "picture/FileHash.h"
#include "picture/PictureFailures.h"
#include "picture/PixelTransforms.h"
#include "picture/PrefilledImage.h"

#include <QSysInfo>
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <stop_token>
#include <type_traits>

namespace flipbook {
namespace {

// Why a decode ended before its picture was whole.
enum class JpegStop {
    None,
    // Cut, or damaged anywhere from its headers to its last scan.
    Damaged,
    // A part of the standard the library was built without (12-bit samples,
    // lossless frames, hierarchical ones).
    Unsupported,
    // Tables alone, without a frame.
    NoPicture,
    // More pixels than the limit, or than the library takes.
    TooLarge,
    OutOfMemory,
    // The work budget ran out.
    TooMuchWork,
    // The caller no longer wants the picture.
    Stopped,
};

// The pixels a decode writes, one of the layouts a QImage can hold.
enum class JpegPixels {
    Gray8,
    // 0xffRRGGBB in native order, as QImage::Format_RGB32.
    Rgb32,
    // C, M, Y, K bytes, for the caller to turn into RGB32.
    Cmyk32,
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

// Rows handed to the library per call: enough for a whole row group of any
// sampling, so it need not split one.
constexpr int kRowsPerRead = 16;
constexpr int kCoefficientsPerBlock = 64;
// Columns decoded beyond each side of a region; see readRegionRows.
constexpr int kEdgeColumns = 1;
// The bytes an Exif payload begins with.
constexpr std::size_t kExifHeaderBytes = 6;
// Below the 512 bytes a block may need, the fill libjpeg-turbo's fast
// Huffman decoder asks to find in the buffer before it runs.
constexpr std::size_t kChunkBytes = 500;

constexpr J_COLOR_SPACE kRgb32ColourSpace =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

const JOCTET kFakeEndMarker[2] = {0xFF, JPEG_EOI};

// Everything the library's hooks reach, in one plain struct whose first
// member is the library's own: each hook finds the rest from the pointer it
// is given. Plain data only, since an error leaves the library by a long jump
// that skips every destructor.
//
// The error manager ends the decode by that jump back to the guarded call
// that started it. Every warning is weighed by its message code as it comes:
// one that means damage ends the decode at once, as an error would; the
// bytes running out is noted for the verdict at the end; the rest are
// harmless.
//
// The source hands the file's bytes to libjpeg a small chunk at a time.
// libjpeg-turbo's fast Huffman path runs only when a whole block's worth of
// bytes waits in the buffer, and that path drops an invalid code without a
// word; fed in chunks below that size, the decoder always takes the path that
// reports it. Bytes already found sound hold no invalid code to drop, so for
// them the rest of the file is handed over at once and the fast path runs.
// When the bytes run out it says so with the library's own warning and hands
// over an end marker, so a file that lacks only its end marker still decodes
// and the verdict is left to what the decoder saw on the way.
//
// The APP1 reader keeps the first segment that holds Exif data and passes
// over every other APP1 unread: a file may carry hundreds of megabytes of
// XMP or another program's segments, and none of it is needed.
//
// The progress monitor, called for every row of blocks of every scan and
// for every read of rows, is where a stop asked for by the caller is seen.
// It also holds the work budget: each scan costs a pass over every block of
// the components it carries, whatever it holds, so it counts the blocks the
// scans begun so far will visit and stops the decode before a scan that
// would pass the budget, or that is one more than the scans a file may have.
// And it notes which components the scans have carried, for the verdict on
// a file whose bytes end early.
struct Decompression {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};

    std::jmp_buf jump{};
    JpegStop stop = JpegStop::None;
    // The bytes ended before the end marker, which the source then supplied.
    bool ranOut = false;

    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    std::size_t chunkBytes = kChunkBytes;

    // The first Exif payload, in the library's pool; null when there is none.
    const std::uint8_t* exif = nullptr;
    std::size_t exifSize = 0;

    const std::stop_token* stopToken = nullptr;
    std::int64_t blockBudget = 0;
    std::int64_t blocksVisited = 0;
    int scansBegun = 0;
    // One bit for each component (by its index in the frame) that a scan carried.
    std::uint32_t componentsScanned = 0;
};
static_assert(std::is_standard_layout_v<Decompression> && offsetof(Decompression, info) == 0,
              "every hook finds the whole decompression from the library's pointer");

Decompression& decompressionOf(j_common_ptr info)
{
    return *reinterpret_cast<Decompression*>(info);
}

Decompression& decompressionOf(j_decompress_ptr info)
{
    return *reinterpret_cast<Decompression*>(info);
}

// Records why and jumps back to the guarded call.
[[noreturn]] void stopDecoding(Decompression& jpeg, JpegStop why)
{
    jpeg.stop = why;
    std::longjmp(jpeg.jump, 1);
}

// The error manager.

JpegStop stopForError(int code, bool ranOut)
{
    switch (code) {
    case JERR_OUT_OF_MEMORY:
        return JpegStop::OutOfMemory;
    case JERR_IMAGE_TOO_BIG:
    // What the decoder's buffers would need is more than it was allowed: the
    // library has nowhere else to keep them.
    case JERR_NO_BACKING_STORE:
        return JpegStop::TooLarge;
    default:
        break;
    }
    // Whatever went wrong once the bytes had run out is the cut's doing.
    if (ranOut) {
        return JpegStop::Damaged;
    }
    switch (code) {
    case JERR_NO_IMAGE:
        return JpegStop::NoPicture;
    case JERR_SOF_UNSUPPORTED:
    case JERR_BAD_PRECISION:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_COMPONENT_COUNT:
    case JERR_EMPTY_IMAGE:
        return JpegStop::Unsupported;
    default:
        return JpegStop::Damaged;
    }
}

bool scanBandsAllZero(const jpeg_decompress_struct& info)
{
    return info.Ss == 0 && info.Se == 0 && info.Ah == 0 && info.Al == 0;
}

[[noreturn]] void errorExit(j_common_ptr info)
{
    Decompression& jpeg = decompressionOf(info);
    stopDecoding(jpeg, stopForError(jpeg.errors.msg_code, jpeg.ranOut));
}

void emitMessage(j_common_ptr info, int level)
{
    // Levels 0 and up are trace messages; only -1 is a warning.
    if (level >= 0) {
        return;
    }
    Decompression& jpeg = decompressionOf(info);
    switch (jpeg.errors.msg_code) {
    case JWRN_JPEG_EOF:
        jpeg.ranOut = true;
        return;
    // Header fields the decoder reads past, deciding as the standard says:
    // an unknown JFIF revision or Adobe transform. The picture itself is
    // untouched by them.
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
        return;
    // A sequential scan that names a band: the library warns rather than
    // fails for the baseline files that leave those bytes all zero. Any
    // other value is a scan header gone astray (a byte slipped into it puts
    // the data a byte late, which may still decode without a word).
    case JWRN_NOT_SEQUENTIAL:
        if (scanBandsAllZero(jpeg.info)) {
            return;
        }
        [[fallthrough]];
    default:
        // Corrupt data of any kind: a bad Huffman or arithmetic code, a
        // marker hit inside a scan, a lost restart, an impossible progression,
        // and bytes that belong to no segment. Those are part of the picture
        // gone astray (a scan whose marker was overwritten, a table shifted
        // by inserted bytes); the few bytes of padding an encoder may leave
        // after its last scan the decoder reads with the scan and never
        // reports.
        stopDecoding(jpeg, JpegStop::Damaged);
    }
}

void outputMessage(j_common_ptr) {}

// The source manager.

void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr info)
{
    Decompression& jpeg = decompressionOf(info);
    if (jpeg.position >= jpeg.size) {
        WARNMS(info, JWRN_JPEG_EOF);
        jpeg.source.next_input_byte = kFakeEndMarker;
        jpeg.source.bytes_in_buffer = sizeof kFakeEndMarker;
        return TRUE;
    }
    const std::size_t chunk = std::min(jpeg.chunkBytes, jpeg.size - jpeg.position);
    jpeg.source.next_input_byte = jpeg.bytes + jpeg.position;
    jpeg.source.bytes_in_buffer = chunk;
    jpeg.position += chunk;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0) {
        return;
    }
    Decompression& jpeg = decompressionOf(info);
    auto remaining = static_cast<std::size_t>(count);
    if (remaining <= jpeg.source.bytes_in_buffer) {
        jpeg.source.next_input_byte += remaining;
        jpeg.source.bytes_in_buffer -= remaining;
        return;
    }
    // Past the chunk at hand: go on from the file's bytes, or from its end,
    // where the next fill reports that they ran out.
    remaining -= jpeg.source.bytes_in_buffer;
    jpeg.source.bytes_in_buffer = 0;
    jpeg.position += std::min(remaining, jpeg.size - jpeg.position);
}

void termSource(j_decompress_ptr) {}

// The APP1 reader.

// Reads count bytes of the segment at hand into out. The source never
// suspends: past the file's end it hands over end markers, and the warning
// that comes with them decides the verdict.
void readSegmentBytes(Decompression& jpeg, std::uint8_t* out, std::size_t count)
{
    jpeg_source_mgr& source = jpeg.source;
    while (count > 0) {
        if (source.bytes_in_buffer == 0) {
            (*source.fill_input_buffer)(&jpeg.info);
        }
        const std::size_t chunk = std::min(count, source.bytes_in_buffer);
        std::memcpy(out, source.next_input_byte, chunk);
        out += chunk;
        source.next_input_byte += chunk;
        source.bytes_in_buffer -= chunk;
        count -= chunk;
    }
}

void skipSegmentBytes(Decompression& jpeg, std::size_t count)
{
    if (count > 0) {
        (*jpeg.source.skip_input_data)(&jpeg.info, static_cast<long>(count));
    }
}

boolean readApp1(j_decompress_ptr info)
{
    Decompression& jpeg = decompressionOf(info);
    std::uint8_t lengthBytes[2];
    readSegmentBytes(jpeg, lengthBytes, sizeof lengthBytes);
    const std::size_t length = (std::size_t{lengthBytes[0]} << 8) | lengthBytes[1];
    // The length counts its own two bytes; a smaller one is read past, as
    // the library's own marker readers do.
    if (length <= sizeof lengthBytes) {
        return TRUE;
    }
    const std::size_t payloadSize = length - sizeof lengthBytes;
    if (jpeg.exif != nullptr) {
        skipSegmentBytes(jpeg, payloadSize);
        return TRUE;
    }
    std::uint8_t head[kExifHeaderBytes];
    const std::size_t headSize = std::min(payloadSize, sizeof head);
    readSegmentBytes(jpeg, head, headSize);
    if (!isExifPayload({head, headSize})) {
        skipSegmentBytes(jpeg, payloadSize - headSize);
        return TRUE;
    }
    // In the library's pool, so the jump on an error leaks nothing.
    auto* payload = static_cast<std::uint8_t*>(
        (*info->mem->alloc_large)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, payloadSize));
    std::memcpy(payload, head, headSize);
    readSegmentBytes(jpeg, payload + headSize, payloadSize - headSize);
    jpeg.exif = payload;
    jpeg.exifSize = payloadSize;
    return TRUE;
}

// The progress monitor.

void stopIfAsked(Decompression& jpeg)
{
    if (jpeg.stopToken->stop_requested()) {
        stopDecoding(jpeg, JpegStop::Stopped);
    }
}

void monitorProgress(j_common_ptr common)
{
    Decompression& jpeg = decompressionOf(common);
    stopIfAsked(jpeg);
    const jpeg_decompress_struct& info = jpeg.info;
    if (info.input_scan_number == jpeg.scansBegun) {
        return;
    }
    // A scan begins: weighed before any of its data is decoded.
    jpeg.scansBegun = info.input_scan_number;
    if (jpeg.scansBegun > JpegDecoder::kMostScans) {
        stopDecoding(jpeg, JpegStop::TooMuchWork);
    }
    for (int i = 0; i < info.comps_in_scan; ++i) {
        const jpeg_component_info& component = *info.cur_comp_info[i];
        jpeg.componentsScanned |= std::uint32_t{1} << component.component_index;
        jpeg.blocksVisited +=
            std::int64_t{component.width_in_blocks} * std::int64_t{component.height_in_blocks};
    }
    if (jpeg.blocksVisited > jpeg.blockBudget) {
        stopDecoding(jpeg, JpegStop::TooMuchWork);
    }
}

// A rectangle of the picture as stored, in its pixels.
struct JpegRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What a decode of a region does with the rest of the file. Checked, every
// row outside the region goes through the entropy decoder and its warnings
// and the file is read to its end, as in a whole decode; known sound (these
// very bytes were checked so before), the decode ends with the region.
enum class RestOfFile { Check, KnownSound };

// Where the rows of a decode go: each to a place of its own in a picture, or
// round and round a band of bandRows rows, handed on by bandFull each time
// the band is full and once more for the last rows. Plain data: it is used
// inside the guarded calls.
struct RowSink {
    std::uint8_t* firstRow = nullptr;
    std::ptrdiff_t bytesPerRow = 0;
    int bandRows = 0;
    // Given the first row of the band (counted from the region's top) and
    // how many it holds; called between the library's calls, never inside.
    void (*bandFull)(const void* context, int firstRow, int rows) = nullptr;
    const void* context = nullptr;

    std::uint8_t* row(int regionRow) const
    {
        const int place = bandRows > 0 ? regionRow % bandRows : regionRow;
        return firstRow + static_cast<std::ptrdiff_t>(place) * bytesPerRow;
    }
    // How many rows from regionRow on may be read in one call.
    int roomFrom(int regionRow) const
    {
        return bandRows > 0 ? bandRows - regionRow % bandRows : kRowsPerRead;
    }
    // After the rows before regionRow have been written.
    void rowsDone(int regionRow, int regionHeight) const
    {
        if (bandRows > 0 && (regionRow % bandRows == 0 || regionRow == regionHeight)) {
            const int first = (regionRow - 1) / bandRows * bandRows;
            bandFull(context, first, regionRow - first);
        }
    }
};

// One JPEG decode with libjpeg over a file's bytes, in four steps: set up
// over the bytes (the constructor), read the header and check it against the
// limits, start (which reads every scan of a file of several), then run the
// output pass into the caller's buffer. Every call into
// the library is guarded by the error manager's jump; the verdict on the
// picture comes from what the library reported on the way.
//
// Each picture gets a decompressor of its own: one kept from file to file
// would use the tables of an earlier file for a later one that lacks its own,
// and what a frame shows must depend on its file alone.
class Decompressor {
public:
    // Stops the decode before a scan that would take the blocks its scans
    // visit past blockBudget, and as soon as stop is asked for.
    Decompressor(std::span<const std::uint8_t> bytes, std::int64_t blockBudget,
                 const std::stop_token& stop);
    ~Decompressor();
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    // Reads up to the first scan. Refuses a picture of more than maxPixels
    // before any memory of its size is taken.
    JpegStop readHeader(std::int64_t maxPixels);
    const JpegHeader& header() const { return m_header; }

    // Sets up the decode, letting the library's own buffers take at most
    // memoryBytes: one that would need more refuses the picture as too large
    // before any of it is decoded. A file of several scans is read whole
    // here, each scan under the budget.
    JpegStop start(std::int64_t memoryBytes);

    // Whether the file's scans are all read by start, so that nothing is
    // left to check once the region's rows are out but the end marker.
    bool readWholeAtStart() { return jpeg_has_multiple_scans(&m_jpeg.info) != 0; }

    // Decodes the region of the picture (which must lie within it) into rows
    // of the region's width in the header's layout, handed to the sink. Unless
    // the rest is known sound, all of the compressed data is read whatever the
    // region, so damage anywhere stops the decode as it would for the whole
    // picture. On a stop the rows hold whatever the decoder got to.
    JpegStop decodeInto(const JpegRegion& region, const RowSink& sink, RestOfFile rest);

private:
    bool guardedCreate();
    bool guardedReadHeader();
    bool guardedStart();
    bool guardedDecode(const JpegRegion& region, const RowSink& sink, RestOfFile rest);
    void readWholeRows(const RowSink& sink);
    void readRegionRows(const JpegRegion& region, const RowSink& sink);
    void readRowsBelow();
    void skipRows(JDIMENSION count);
    bool everyComponentComplete() const;
    bool everyCoefficientComplete() const;

    // The library keeps pointers into it: it stays where it is.
    Decompression m_jpeg;
    JpegHeader m_header;
    bool m_created = false;
    bool m_complete = false;
    // The decode ended with its region, the rest of the file known sound.
    bool m_restUnread = false;
};

Decompressor::Decompressor(std::span<const std::uint8_t> bytes, std::int64_t blockBudget,
                           const std::stop_token& stop)
{
    jpeg_decompress_struct& info = m_jpeg.info;
    jpeg_std_error(&m_jpeg.errors);
    m_jpeg.errors.error_exit = errorExit;
    m_jpeg.errors.emit_message = emitMessage;
    m_jpeg.errors.output_message = outputMessage;
    info.err = &m_jpeg.errors;
    m_created = guardedCreate();
    if (!m_created) {
        return;
    }
    m_jpeg.bytes = bytes.data();
    m_jpeg.size = bytes.size();
    m_jpeg.source.init_source = initSource;
    m_jpeg.source.fill_input_buffer = fillInputBuffer;
    m_jpeg.source.skip_input_data = skipInputData;
    m_jpeg.source.resync_to_restart = jpeg_resync_to_restart;
    m_jpeg.source.term_source = termSource;
    info.src = &m_jpeg.source;
    m_jpeg.stopToken = &stop;
    m_jpeg.blockBudget = blockBudget;
    m_jpeg.progress.progress_monitor = monitorProgress;
    info.progress = &m_jpeg.progress;
}

Decompressor::~Decompressor()
{
    // Safe on an object whose creation failed half-way: it frees what there is.
    jpeg_destroy_decompress(&m_jpeg.info);
}

// The guarded calls: each sets the jump the error manager returns by, and
// holds nothing that needs destroying, since the jump skips every destructor.
bool Decompressor::guardedCreate()
{
    if (setjmp(m_jpeg.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&m_jpeg.info);
    return true;
}

bool Decompressor::guardedReadHeader()
{
    if (setjmp(m_jpeg.jump) != 0) {
        return false;
    }
    jpeg_set_marker_processor(&m_jpeg.info, JPEG_APP0 + 1, readApp1);
    jpeg_read_header(&m_jpeg.info, TRUE);
    return true;
}

bool Decompressor::guardedStart()
{
    if (setjmp(m_jpeg.jump) != 0) {
        return false;
    }
    jpeg_start_decompress(&m_jpeg.info);
    return true;
}

bool Decompressor::guardedDecode(const JpegRegion& region, const RowSink& sink, RestOfFile rest)
{
    if (setjmp(m_jpeg.jump) != 0) {
        return false;
    }
    jpeg_decompress_struct& info = m_jpeg.info;
    if (region.x == 0 && region.y == 0 &&
        static_cast<JDIMENSION>(region.width) == info.output_width &&
        static_cast<JDIMENSION>(region.height) == info.output_height) {
        if (rest == RestOfFile::KnownSound) {
            m_jpeg.chunkBytes = m_jpeg.size;
        }
        readWholeRows(sink);
    } else {
        if (rest == RestOfFile::KnownSound) {
            m_jpeg.chunkBytes = m_jpeg.size;
        }
        readRegionRows(region, sink);
        // Left unfinished: the decompressor's end lets go of all it holds.
        if (rest == RestOfFile::KnownSound) {
            m_restUnread = true;
            return true;
        }
        readRowsBelow();
    }
    // Asked before the end marker is read: the coefficients' record goes with
    // the picture's memory once the decode is finished.
    m_complete = everyComponentComplete();
    jpeg_finish_decompress(&info);
    return true;
}

// Runs inside the guarded call: nothing here may need destroying.
void Decompressor::readWholeRows(const RowSink& sink)
{
    jpeg_decompress_struct& info = m_jpeg.info;
    const auto height = static_cast<int>(info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[kRowsPerRead];
        const auto first = static_cast<int>(info.output_scanline);
        const int count = std::min({kRowsPerRead, height - first, sink.roomFrom(first)});
        for (int i = 0; i < count; ++i) {
            rows[i] = sink.row(first + i);
        }
        jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count));
        sink.rowsDone(static_cast<int>(info.output_scanline), height);
    }
}

// Runs inside the guarded call: nothing here may need destroying.
void Decompressor::readRegionRows(const JpegRegion& region, const RowSink& sink)
{
    jpeg_decompress_struct& info = m_jpeg.info;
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
        info.progressive_mode && info.do_block_smoothing && !everyCoefficientComplete();
    auto left = static_cast<JDIMENSION>(std::max(region.x - kEdgeColumns, 0));
    const auto narrowest = static_cast<JDIMENSION>(2 * info.max_h_samp_factor);
    JDIMENSION right = std::min(
        std::max(static_cast<JDIMENSION>(region.x + region.width + kEdgeColumns), left + narrowest),
        info.output_width);
    if (smoothed) {
        left = 0;
        right = info.output_width;
    }
    JDIMENSION cropLeft = left;
    JDIMENSION cropWidth = right - left;
    jpeg_crop_scanline(&info, &cropLeft, &cropWidth);

    const auto pixelBytes = static_cast<std::size_t>(info.output_components);
    const std::size_t skippedBytes = (static_cast<JDIMENSION>(region.x) - cropLeft) * pixelBytes;
    const std::size_t regionBytes = static_cast<std::size_t>(region.width) * pixelBytes;
    // In the library's own pool, so the jump on an error leaks nothing.
    const JSAMPARRAY rows =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                  static_cast<JDIMENSION>(cropWidth * pixelBytes), kRowsPerRead);

    skipRows(static_cast<JDIMENSION>(region.y));
    const auto end = static_cast<JDIMENSION>(region.y + region.height);
    while (info.output_scanline < end) {
        const auto first = static_cast<int>(info.output_scanline) - region.y;
        const int count = std::min({kRowsPerRead, region.height - first, sink.roomFrom(first)});
        const JDIMENSION got = jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count));
        for (JDIMENSION i = 0; i < got; ++i) {
            std::memcpy(sink.row(first + static_cast<int>(i)), rows[i] + skippedBytes, regionBytes);
        }
        sink.rowsDone(static_cast<int>(info.output_scanline) - region.y, region.height);
    }
}

// Runs inside the guarded call: nothing here may need destroying.
void Decompressor::readRowsBelow()
{
    jpeg_decompress_struct& info = m_jpeg.info;
    // The rows below are skipped, not left unread: a skip that reaches the
    // last row returns without decoding anything, so the last row is read,
    // and every block of the scan has been through the entropy decoder and
    // its warnings, as in a whole decode.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
        static_cast<JDIMENSION>(info.output_width *
                                static_cast<JDIMENSION>(info.output_components)),
        1);
    const JDIMENSION below = info.output_height - info.output_scanline;
    if (below > 1) {
        skipRows(below - 1);
    }
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, row, 1);
    }
}

// Runs inside the guarded call: nothing here may need destroying.
void Decompressor::skipRows(JDIMENSION count)
{
    // One skip, however long: split into pieces, a skip through a damaged
    // file can end on different terms than the whole decode does (the fuzzer
    // found a cut arithmetic-coded file shown this way). A sequential skip
    // never reports progress, so a stop is looked for once it is done.
    if (count > 0) {
        jpeg_skip_scanlines(&m_jpeg.info, count);
    }
    stopIfAsked(m_jpeg);
}

JpegStop Decompressor::readHeader(std::int64_t maxPixels)
{
    // A decompressor that could not be made stopped with the reason why.
    if (!m_created || !guardedReadHeader()) {
        return m_jpeg.stop;
    }
    jpeg_decompress_struct& info = m_jpeg.info;
    m_header.width = static_cast<int>(info.image_width);
    m_header.height = static_cast<int>(info.image_height);
    if (std::int64_t{m_header.width} * m_header.height > maxPixels) {
        return JpegStop::TooLarge;
    }
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        m_header.pixels = JpegPixels::Gray8;
        info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        // Qt has no CMYK format of its own here: the four inks go into the
        // bytes of an RGB32 picture and are converted there.
        m_header.pixels = JpegPixels::Cmyk32;
        info.out_color_space = JCS_CMYK;
        break;
    default:
        m_header.pixels = JpegPixels::Rgb32;
        info.out_color_space = kRgb32ColourSpace;
        break;
    }
    m_header.adobeMarker = info.saw_Adobe_marker != 0;
    // The first Exif block is the one cameras write; later APP1s are XMP or
    // another program's.
    if (m_jpeg.exif != nullptr) {
        m_header.orientation = readExifOrientation({m_jpeg.exif, m_jpeg.exifSize});
    }
    return JpegStop::None;
}

JpegStop Decompressor::start(std::int64_t memoryBytes)
{
    // The library reads no limit at all into zero.
    m_jpeg.info.mem->max_memory_to_use = static_cast<long>(std::max<std::int64_t>(memoryBytes, 1));
    return guardedStart() ? JpegStop::None : m_jpeg.stop;
}

JpegStop Decompressor::decodeInto(const JpegRegion& region, const RowSink& sink, RestOfFile rest)
{
    if (!guardedDecode(region, sink, rest)) {
        return m_jpeg.stop;
    }
    // The verdict on the rest is the one these bytes got when checked whole.
    if (m_restUnread) {
        return JpegStop::None;
    }
    // A file that lacks only its end marker is whole when every component got
    // all it needs; arithmetic coding reads zeros past a cut without a word,
    // so there nothing shows the data was whole.
    if (m_jpeg.ranOut && (m_jpeg.info.arith_code || !m_complete)) {
        return JpegStop::Damaged;
    }
    return JpegStop::None;
}

bool Decompressor::everyCoefficientComplete() const
{
    // Per component and coefficient, the lowest bit a scan has delivered so
    // far, -1 for none: complete means every band down to bit 0.
    for (int c = 0; c < m_jpeg.info.num_components; ++c) {
        const int* bits = m_jpeg.info.coef_bits[c];
        if (!std::all_of(bits, bits + kCoefficientsPerBlock, [](int b) { return b == 0; })) {
            return false;
        }
    }
    return true;
}

bool Decompressor::everyComponentComplete() const
{
    const jpeg_decompress_struct& info = m_jpeg.info;
    if (info.output_scanline < info.output_height) {
        return false;
    }
    if (info.progressive_mode) {
        return everyCoefficientComplete();
    }
    const std::uint32_t all = (std::uint32_t{1} << info.num_components) - 1;
    return m_jpeg.componentsScanned == all;
}

// What the decoder does with a picture once it is decoded.

QImage::Format formatFor(JpegPixels pixels)
{
    return pixels == JpegPixels::Gray8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
}

QString failureFor(JpegStop stop, QSize size)
{
    switch (stop) {
    case JpegStop::Unsupported:
    case JpegStop::NoPicture:
        return picture_failure::notAPicture();
    case JpegStop::TooLarge:
        return picture_failure::tooLarge(size);
    case JpegStop::OutOfMemory:
        return picture_failure::notEnoughMemory();
    case JpegStop::TooMuchWork:
        return picture_failure::tooMuchWork(size);
    case JpegStop::Stopped:
        return picture_failure::stopped();
    case JpegStop::None:
    case JpegStop::Damaged:
        break;
    }
    return picture_failure::incompleteOrDamaged();
}

// A buffer the decoder may write: the candidate itself when it fits and no
// one else holds it, otherwise a new one. A candidate still held elsewhere
// (the picture on screen) would be copied by Qt before the first write, a
// copy of pixels about to be overwritten; fresh memory costs less.
QImage writableImage(QImage& candidate, QSize size, QImage::Format format)
{
    if (!candidate.isNull() && candidate.size() == size && candidate.format() == format &&
        candidate.isDetached()) {
        return std::exchange(candidate, QImage());
    }
    // Let go of an unfit candidate before taking new memory for the picture.
    candidate = QImage();
    return QImage(size, format);
}

// The part of an upright picture of the given size that the view shows; never
// less than a pixel, since the file is decoded and judged all the same.
QRect shownPart(QSize shownSize, const std::optional<QRect>& view)
{
    const QRect whole({0, 0}, shownSize);
    if (!view) {
        return whole;
    }
    const QRect part = *view & whole;
    return part.isEmpty() ? QRect(0, 0, 1, 1) : part;
}

// Rows of a picture that must be turned, decoded a band at a time: the band
// is turned into its place in the upright picture as soon as it is full, so
// no second picture of the whole size is ever held.
constexpr int kBandRows = 64;

struct TurnedBands {
    QImage* band;
    QImage* picture;
    // The part of the stored picture decoded, and how it turns upright.
    QSize storedSize;
    ExifOrientation orientation;
    bool cmyk;
    bool adobeMarker;
    std::optional<std::uint8_t> prefillByte;
};

void turnBand(const void* context, int firstRow, int rows)
{
    const auto& bands = *static_cast<const TurnedBands*>(context);
    if (bands.cmyk) {
        cmykToRgbInPlace(*bands.band, bands.adobeMarker);
    }
    orientBandInto(*bands.band, firstRow, rows, bands.storedSize, bands.orientation,
                   *bands.picture);
    prefill(*bands.band, bands.prefillByte);
}

} // namespace

JpegDecoder::JpegDecoder(std::shared_ptr<CheckedFiles> checked) : m_checked(std::move(checked)) {}

PictureLoad JpegDecoder::decode(std::span<const std::uint8_t> bytes,
                                const DecoderSettings& settings, QImage& spare,
                                const std::optional<QRect>& view, const std::stop_token& stop)
{
    Decompressor jpeg(bytes, kBlocksPerPixelOfTheLimit * settings.limits.maxPixels, stop);
    const JpegStop headerStop = jpeg.readHeader(settings.limits.maxPixels);
    const JpegHeader& header = jpeg.header();
    const QSize storedSize(header.width, header.height);
    if (headerStop != JpegStop::None) {
        return {{}, failureFor(headerStop, storedSize)};
    }

    const QImage::Format format = formatFor(header.pixels);
    const ExifOrientation orientation = header.orientation;
    const bool direct = orientation == ExifOrientation::Normal;
    const QSize shownSize = orientedSize(storedSize, orientation);
    const QRect part = shownPart(shownSize, view);
    const QRect storedPart = storedRectOf(part, storedSize, orientation);
    // What the library may take is left over from the frame's memory once
    // the file and what is decoded of the picture have theirs: the part, and
    // the band it is turned through. A whole picture that is never made
    // takes nothing.
    const std::int64_t pixelBytes = format == QImage::Format_Grayscale8 ? 1 : 4;
    const std::int64_t decodedBytes =
        pixelBytes * (std::int64_t{part.width()} * part.height() +
                      (direct ? 0 : std::int64_t{storedPart.width()} * kBandRows));
    const std::int64_t libraryBytes =
        kFrameMemoryBytes - static_cast<std::int64_t>(bytes.size()) - decodedBytes;
    if (const JpegStop startStop = jpeg.start(libraryBytes); startStop != JpegStop::None) {
        return {{}, failureFor(startStop, storedSize)};
    }

    // A file of one scan is entropy-decoded as it is read: bytes found sound
    // before go to the library in one piece, so it takes its fast Huffman
    // path, and rows outside the region need no checking again. (A file of
    // several scans is read whole at the start, before this.) The hash is a
    // few microseconds beside the decode; the verdict is kept once the whole
    // file is found sound.
    std::optional<FileHash> hash;
    RestOfFile rest = RestOfFile::Check;
    if (m_checked && !jpeg.readWholeAtStart()) {
        hash = hashOfFile(bytes);
        if (m_checked->foundSound(*hash)) {
            rest = RestOfFile::KnownSound;
        }
    }

    QImage picture = writableImage(spare, part.size(), format);
    if (picture.isNull()) {
        return {{}, picture_failure::outOfMemory(part.size())};
    }
    if (!direct) {
        m_band = writableImage(m_band, {storedPart.width(), kBandRows}, format);
        if (m_band.isNull()) {
            spare = std::move(picture);
            return {{}, picture_failure::outOfMemory(storedPart.size())};
        }
        prefill(m_band, settings.prefill);
    }
    prefill(picture, settings.prefill);
    const bool cmyk = header.pixels == JpegPixels::Cmyk32;
    const TurnedBands bands{&m_band,         &picture,           storedPart.size(), orientation,
                            cmyk && !direct, header.adobeMarker, settings.prefill};
    const RowSink sink =
        direct ? RowSink{picture.bits(), picture.bytesPerLine()}
               : RowSink{m_band.bits(), m_band.bytesPerLine(), kBandRows, turnBand, &bands};
    const JpegRegion region{storedPart.x(), storedPart.y(), storedPart.width(),
                            storedPart.height()};
    const JpegStop stopped = jpeg.decodeInto(region, sink, rest);
    if (stopped != JpegStop::None) {
        // The half-written buffer was not on screen; it can hold a later frame.
        spare = std::move(picture);
        return {{}, failureFor(stopped, storedSize)};
    }
    if (hash && rest == RestOfFile::Check) {
        m_checked->recordSound(*hash);
    }
    if (cmyk && direct) {
        cmykToRgbInPlace(picture, header.adobeMarker);
    }
    return {std::move(picture), {}, shownSize, part.topLeft()};
}

} // namespace flipbook
