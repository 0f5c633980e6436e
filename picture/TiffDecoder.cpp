#include "picture/TiffDecoder.h"

#include "picture/ExifOrientation.h"
#include "picture/FrameMemory.h"
#include "picture/PictureFailures.h"
#include "picture/PixelTransforms.h"
#include "picture/PrefilledImage.h"
#include "picture/UprightPicture.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace flipbook {
namespace {

// The file's bytes as libtiff reads them: through a map of the whole of
// them, so strips are decoded straight from the bytes without a copy.
struct TiffInput {
    std::span<const std::uint8_t> bytes;
    toff_t at = 0;
    // Once the pixels are being decoded, a warning too means they are spoilt.
    bool decodingPixels = false;
    bool failed = false;
};

TiffInput& inputOf(thandle_t handle)
{
    return *static_cast<TiffInput*>(handle);
}

tmsize_t readInput(thandle_t handle, void* out, tmsize_t count)
{
    TiffInput& input = inputOf(handle);
    const toff_t left = input.at < input.bytes.size() ? input.bytes.size() - input.at : 0;
    const auto given = static_cast<tmsize_t>(std::min<toff_t>(static_cast<toff_t>(count), left));
    std::memcpy(out, input.bytes.data() + input.at, static_cast<std::size_t>(given));
    input.at += static_cast<toff_t>(given);
    return given;
}

tmsize_t refuseWrite(thandle_t /*handle*/, void* /*data*/, tmsize_t /*count*/)
{
    return 0;
}

toff_t seekInput(thandle_t handle, toff_t offset, int whence)
{
    TiffInput& input = inputOf(handle);
    switch (whence) {
    case SEEK_SET:
        input.at = offset;
        break;
    case SEEK_CUR:
        input.at += offset;
        break;
    case SEEK_END:
        input.at = input.bytes.size() + offset;
        break;
    default:
        return static_cast<toff_t>(-1);
    }
    return input.at;
}

int closeInput(thandle_t /*handle*/)
{
    return 0;
}

toff_t sizeOfInput(thandle_t handle)
{
    return inputOf(handle).bytes.size();
}

int mapInput(thandle_t handle, void** base, toff_t* size)
{
    const TiffInput& input = inputOf(handle);
    // libtiff only reads through the map.
    *base = const_cast<std::uint8_t*>(input.bytes.data());
    *size = input.bytes.size();
    return 1;
}

void unmapInput(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

int onError(TIFF* /*tiff*/, void* userData, const char* /*module*/, const char* /*format*/,
            va_list /*arguments*/)
{
    static_cast<TiffInput*>(userData)->failed = true;
    return 1;
}

// Directory oddities (an unknown tag, a nonstandard one) leave the pixels
// as they are; once they are decoded, the library warns only of data that
// is not as it should be.
int onWarning(TIFF* /*tiff*/, void* userData, const char* /*module*/, const char* /*format*/,
              va_list /*arguments*/)
{
    auto* input = static_cast<TiffInput*>(userData);
    if (input->decodingPixels) {
        input->failed = true;
    }
    return 1;
}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

class RgbaImage {
public:
    RgbaImage() = default;
    ~RgbaImage()
    {
        if (m_begun) {
            TIFFRGBAImageEnd(&m_image);
        }
    }
    RgbaImage(const RgbaImage&) = delete;
    RgbaImage& operator=(const RgbaImage&) = delete;

    bool begin(TIFF* tiff)
    {
        std::array<char, 1024> message{};
        m_begun = TIFFRGBAImageOK(tiff, message.data()) != 0 &&
                  TIFFRGBAImageBegin(&m_image, tiff, 1, message.data()) != 0;
        return m_begun;
    }
    TIFFRGBAImage& get() { return m_image; }

private:
    TIFFRGBAImage m_image{};
    bool m_begun = false;
};

// The memory libtiff holds while it decodes: one strip or tile decoded, for
// each plane when the channels are stored apart.
std::int64_t libraryBytesOf(TIFF* tiff)
{
    const std::int64_t piece =
        TIFFIsTiled(tiff) != 0 ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    return planar == PLANARCONFIG_SEPARATE ? piece * samples : piece;
}

// Rows decoded between two looks at whether the read was stopped: whole
// strips or tiles, so that none is decoded twice.
std::uint32_t bandRowsOf(TIFF* tiff, std::uint32_t height)
{
    std::uint32_t pieceRows = height;
    if (TIFFIsTiled(tiff) != 0) {
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &pieceRows);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &pieceRows);
    }
    pieceRows = std::clamp<std::uint32_t>(pieceRows, 1, height);
    constexpr std::uint32_t kRowsPerStopCheck = 256;
    return std::max<std::uint32_t>(1, kRowsPerStopCheck / pieceRows) * pieceRows;
}

// libtiff's pixels hold red in their lowest byte whatever the machine;
// QImage's 32-bit formats hold blue there.
void rgbaToArgb(QImage& picture, int firstRow, int rows)
{
    for (int y = firstRow; y < firstRow + rows; ++y) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x, ++pixel) {
            const std::uint32_t v = *pixel;
            *pixel = (v & 0xFF00FF00U) | ((v >> 16) & 0xFFU) | ((v & 0xFFU) << 16);
        }
    }
}

// libtiff premultiplies an unassociated alpha channel for colour pages but
// hands a grey page's alpha back as it is stored.
QImage::Format formatOf(const TIFFRGBAImage& image)
{
    if (image.alpha == 0) {
        return QImage::Format_RGB32;
    }
    const bool grey =
        image.photometric == PHOTOMETRIC_MINISBLACK || image.photometric == PHOTOMETRIC_MINISWHITE;
    return image.alpha == EXTRASAMPLE_UNASSALPHA && grey ? QImage::Format_ARGB32
                                                         : QImage::Format_ARGB32_Premultiplied;
}

// The orientation tag has the values Exif took over from it.
ExifOrientation orientationOf(TIFF* tiff)
{
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    return orientation >= 1 && orientation <= 8 ? static_cast<ExifOrientation>(orientation)
                                                : ExifOrientation::Normal;
}

// What most scanners and raw developers write: 8-bit RGB, interleaved, in
// strips. Its rows are read straight into the picture, without the RGBA
// interface's pass over every pixel and the reordering of its bytes after.
bool isPlainRgbInStrips(TIFF* tiff)
{
    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    return TIFFIsTiled(tiff) == 0 && TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 0 &&
           photometric == PHOTOMETRIC_RGB && bits == 8 && samples == 3 &&
           planar == PLANARCONFIG_CONTIG;
}

// Each strip is decoded into the end of its own rows' memory, then widened
// from R, G, B to 32-bit pixels in place from the front: pixel i is read
// from bytes that pixel i - 1's writing has not reached.
QString readPlainRgbStrips(TIFF* tiff, TiffInput& input, const DecoderSettings& settings,
                           const std::stop_token& stop, QImage& stored)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowsPerStrip = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    stored = prefilledImage(size, QImage::Format_RGB32, settings.prefill);
    if (stored.isNull()) {
        return picture_failure::outOfMemory(size);
    }
    const std::uint32_t strips = TIFFNumberOfStrips(tiff);
    input.decodingPixels = true;
    for (std::uint32_t strip = 0; strip * std::uint64_t{rowsPerStrip} < height; ++strip) {
        if (stop.stop_requested()) {
            return picture_failure::stopped();
        }
        if (strip >= strips) {
            return picture_failure::incompleteOrDamaged();
        }
        const std::uint32_t firstRow = strip * rowsPerStrip;
        const std::uint32_t rows = std::min(rowsPerStrip, height - firstRow);
        const std::size_t pixels = std::size_t{width} * rows;
        uchar* region = stored.scanLine(static_cast<int>(firstRow));
        uchar* packed = region + pixels;
        const tmsize_t expected = static_cast<tmsize_t>(pixels * 3);
        if (TIFFReadEncodedStrip(tiff, strip, packed, expected) != expected || input.failed) {
            return picture_failure::incompleteOrDamaged();
        }
        auto* out = reinterpret_cast<QRgb*>(region);
        for (std::size_t i = 0; i < pixels; ++i, packed += 3) {
            out[i] = qRgb(packed[0], packed[1], packed[2]);
        }
    }
    return {};
}

// Every other layout, through libtiff's RGBA interface, in bands of whole
// strips or tiles.
QString readThroughRgbaImage(TIFF* tiff, TiffInput& input, const DecoderSettings& settings,
                             const std::stop_token& stop, QImage& stored)
{
    RgbaImage rgba;
    if (!rgba.begin(tiff) || input.failed) {
        // A layout the library cannot turn into pixels, or a directory it
        // could not make sense of.
        return input.failed ? picture_failure::incompleteOrDamaged()
                            : picture_failure::notAPicture();
    }
    TIFFRGBAImage& image = rgba.get();
    // The rows as stored; the orientation is applied afterwards, for every
    // one of its eight values alike.
    image.orientation = ORIENTATION_TOPLEFT;
    image.req_orientation = ORIENTATION_TOPLEFT;
    const std::uint32_t width = image.width;
    const std::uint32_t height = image.height;
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    stored = prefilledImage(size, formatOf(image), settings.prefill);
    if (stored.isNull()) {
        return picture_failure::outOfMemory(size);
    }
    const std::uint32_t bandRows = bandRowsOf(tiff, height);
    input.decodingPixels = true;
    for (std::uint32_t row = 0; row < height; row += bandRows) {
        if (stop.stop_requested()) {
            return picture_failure::stopped();
        }
        const std::uint32_t rows = std::min(bandRows, height - row);
        image.row_offset = static_cast<int>(row);
        auto* raster = reinterpret_cast<std::uint32_t*>(stored.scanLine(static_cast<int>(row)));
        if (TIFFRGBAImageGet(&image, raster, width, rows) == 0 || input.failed) {
            return picture_failure::incompleteOrDamaged();
        }
        rgbaToArgb(stored, static_cast<int>(row), static_cast<int>(rows));
    }
    return {};
}

} // namespace

PictureLoad decodeTiff(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                       const std::stop_token& stop)
{
    TiffInput input{bytes};
    const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) {
        return {{}, picture_failure::notEnoughMemory()};
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &input);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, &input);
    // No single allocation of the library's may pass what a frame may take.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), JpegDecoder::kFrameMemoryBytes);
    const TiffFile tiff(TIFFClientOpenExt("frame", "r", &input, readInput, refuseWrite, seekInput,
                                          closeInput, sizeOfInput, mapInput, unmapInput,
                                          options.get()));
    if (!tiff || input.failed) {
        return {{}, picture_failure::incompleteOrDamaged()};
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        return {{}, picture_failure::incompleteOrDamaged()};
    }
    const QSize storedSize(static_cast<int>(width), static_cast<int>(height));
    if (!settings.limits.fits(storedSize)) {
        return {{}, picture_failure::tooLarge(storedSize)};
    }
    const ExifOrientation orientation = orientationOf(tiff.get());
    const bool turned = orientation != ExifOrientation::Normal;
    const std::int64_t pictureBytes = std::int64_t{width} * height * 4;
    if (!fitsFrameMemory(bytes.size(), storedSize,
                         libraryBytesOf(tiff.get()) + (turned ? pictureBytes : 0))) {
        return {{}, picture_failure::tooLarge(storedSize)};
    }
    QImage stored;
    const QString failure = isPlainRgbInStrips(tiff.get())
                                ? readPlainRgbStrips(tiff.get(), input, settings, stop, stored)
                                : readThroughRgbaImage(tiff.get(), input, settings, stop, stored);
    if (!failure.isEmpty()) {
        return {{}, failure};
    }
    return uprightPicture(std::move(stored), orientation);
}

} // namespace flipbook
