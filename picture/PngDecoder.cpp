#include "picture/PngDecoder.h"

#include "picture/PictureFailures.h"
#include "picture/PrefilledImage.h"

#include <QSysInfo>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <png.h>

namespace flipbook {
namespace {

// Everything the library's callbacks reach, plain data only: the functions
// that set a jump point below hold nothing that needs a destructor, since
// libpng leaves them by longjmp.
struct PngInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    bool outOfMemory;
    // While the rows are read, the library's benign errors come as warnings
    // (see readRows); any but the one the picture survives spoils it.
    bool readingRows;
    bool spoilt;
};

[[noreturn]] void stopOnError(png_structp png, png_const_charp /*message*/)
{
    png_longjmp(png, 1);
}

// The compressed data ended, every row decoded, with bytes left in the
// last IDAT: bytes no decoder reads. libpng has no setting for this one
// benign error alone and no code for it, only its words.
bool bytesAfterTheCompressedData(png_const_charp message)
{
    return std::strstr(message, "Extra compressed data") != nullptr;
}

// What libpng only warns about leaves the pixels whole; everything that can
// spoil them it reports as an error (benign errors included, see below).
void onWarning(png_structp png, png_const_charp message)
{
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    if (input->readingRows && !bytesAfterTheCompressedData(message)) {
        input->spoilt = true;
    }
}

void readInput(png_structp png, png_bytep out, std::size_t count)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->size - input->at) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, input->data + input->at, count);
    input->at += count;
}

png_voidp allocate(png_structp png, png_alloc_size_t size)
{
    void* memory = std::malloc(size);
    if (memory == nullptr) {
        static_cast<PngInput*>(png_get_mem_ptr(png))->outOfMemory = true;
    }
    return memory;
}

void release(png_structp /*png*/, png_voidp memory)
{
    std::free(memory);
}

// Only the chunks that make the pixels are read (header, palette,
// transparency, data, end); every other chunk only has its checksum checked on
// the way past.
void skipUnusedChunks(png_structp png)
{
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
}

class PngReadStruct {
public:
    explicit PngReadStruct(PngInput& input)
        : m_png(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &input, stopOnError, onWarning,
                                         &input, allocate, release))
    {
        if (m_png != nullptr) {
            m_info = png_create_info_struct(m_png);
        }
    }
    ~PngReadStruct() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;

    bool ready() const { return m_png != nullptr && m_info != nullptr; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    bool transparent;
    // Seven for an interlaced file, one otherwise.
    int passes;
};

// Rows read between two looks at whether the caller stopped the read.
constexpr int kRowsPerStopCheck = 256;

// Reads the chunks before the pixels and sets the transforms that turn any
// layout into QImage's 32-bit pixels, in the byte order of this machine.
// False when the library stopped on an error.
bool readHeader(png_structp png, png_infop info, PngHeader& header)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Any checksum that fails means damage, not only those of the chunks
    // that hold pixels; and the library's "benign" errors (image data that
    // runs on past the picture, a zlib check failing after the last row) are
    // damage too.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_benign_errors(png, 0);
    // The pixel limit decides, not the library's default of a million a side.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Nor its 8 MB cap on a chunk's length, over which even a chunk passed
    // over unread is a (benign) error: the chunks that are read are small by
    // their nature, and any other costs only its checksum, whatever its size.
    png_set_chunk_malloc_max(png, 0);
    skipUnusedChunks(png);
    png_read_info(png, info);

    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    const png_byte colourType = png_get_color_type(png, info);
    header.transparent =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        png_set_bgr(png);
        if (!header.transparent) {
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        }
    } else {
        if (header.transparent) {
            png_set_swap_alpha(png);
        } else {
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        }
    }
    header.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

enum class RowsRead { All, Failed, Stopped };

// Reads every row of every pass straight into the picture's memory (an
// interlaced pass fills in its own pixels of each row and leaves the rest),
// then the rest of the file up to its end chunk, so a file cut after its
// pixels is known as cut too. No table of row pointers: a header may claim a
// hundred million rows and be followed by a few. While the rows are read,
// benign errors come as warnings, so that the one about bytes after the end
// of the compressed data lets the last row be finished; libpng stops on rows
// that are missing all the same, and every other benign error still spoils
// the picture. Everything after the rows is judged as strictly as before them.
RowsRead readRows(png_structp png, png_infop info, const PngHeader& header, png_bytep firstRow,
                  std::ptrdiff_t bytesPerRow, PngInput& input, const std::stop_token& stop)
{
    if (setjmp(png_jmpbuf(png))) {
        return RowsRead::Failed;
    }
    input.readingRows = true;
    png_set_benign_errors(png, 1);
    for (int pass = 0; pass < header.passes; ++pass) {
        png_bytep row = firstRow;
        for (png_uint_32 y = 0; y < header.height; ++y, row += bytesPerRow) {
            if (y % kRowsPerStopCheck == 0 && stop.stop_requested()) {
                return RowsRead::Stopped;
            }
            png_read_row(png, row, nullptr);
        }
    }
    png_set_benign_errors(png, 0);
    input.readingRows = false;
    if (input.spoilt) {
        return RowsRead::Failed;
    }
    png_read_end(png, info);
    return RowsRead::All;
}

// Why the library stopped: it stops on running out of memory too.
QString failureOf(const PngInput& input)
{
    return input.outOfMemory ? picture_failure::notEnoughMemory()
                             : picture_failure::incompleteOrDamaged();
}

} // namespace

PictureLoad decodePng(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                      const std::stop_token& stop)
{
    PngInput input{bytes.data(), bytes.size(), 0, false, false, false};
    const PngReadStruct read(input);
    if (!read.ready()) {
        return {{}, picture_failure::notEnoughMemory()};
    }
    png_set_read_fn(read.png(), &input, readInput);
    PngHeader header{};
    if (!readHeader(read.png(), read.info(), header)) {
        return {{}, failureOf(input)};
    }
    // Both sides are below 2^31, so the size fits a QSize; the product is
    // checked in 64 bits.
    const QSize size(static_cast<int>(header.width), static_cast<int>(header.height));
    if (!settings.limits.fits(size)) {
        return {{}, picture_failure::tooLarge(size)};
    }
    QImage picture = prefilledImage(
        size, header.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32, settings.prefill);
    if (picture.isNull()) {
        return {{}, picture_failure::outOfMemory(size)};
    }
    switch (readRows(read.png(), read.info(), header, picture.bits(), picture.bytesPerLine(), input,
                     stop)) {
    case RowsRead::All:
        return {std::move(picture), {}};
    case RowsRead::Stopped:
        return {{}, picture_failure::stopped()};
    case RowsRead::Failed:
        break;
    }
    return {{}, failureOf(input)};
}

} // namespace flipbook
