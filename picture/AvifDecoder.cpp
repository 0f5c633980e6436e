#include "picture/AvifDecoder.h"

#include "picture/ExifOrientation.h"
#include "picture/FrameMemory.h"
#include "picture/PictureFailures.h"
#include "picture/PixelTransforms.h"
#include "picture/PrefilledImage.h"
#include "picture/UprightPicture.h"

#include <QSysInfo>
#include <algorithm>
#include <avif/avif.h>
#include <memory>
#include <thread>

namespace flipbook {
namespace {

// The file's bytes as libavif reads them, looking at the stop on every read.
struct AvifInput {
    avifIO io;
    std::span<const std::uint8_t> bytes;
    const std::stop_token* stop;
    bool stopped;
};

avifResult readInput(avifIO* io, uint32_t /*readFlags*/, uint64_t offset, size_t size,
                     avifROData* out)
{
    auto* input = reinterpret_cast<AvifInput*>(io);
    if (input->stop->stop_requested()) {
        input->stopped = true;
        return AVIF_RESULT_IO_ERROR;
    }
    if (offset > input->bytes.size()) {
        return AVIF_RESULT_IO_ERROR;
    }
    out->data = input->bytes.data() + offset;
    out->size = std::min<std::size_t>(size, input->bytes.size() - offset);
    return AVIF_RESULT_OK;
}

struct DecoderDeleter {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

// The planes the library decodes into, and as much again for the AV1
// decoder's own frame and the tiles of a grid.
std::int64_t libraryBytesOf(const avifImage& image, bool alpha)
{
    const std::int64_t pixels = std::int64_t{image.width} * image.height;
    const std::int64_t bytesPerSample = image.depth > 8 ? 2 : 1;
    std::int64_t chroma = 0;
    switch (image.yuvFormat) {
    case AVIF_PIXEL_FORMAT_YUV444:
        chroma = 2 * pixels;
        break;
    case AVIF_PIXEL_FORMAT_YUV422:
        chroma = pixels;
        break;
    case AVIF_PIXEL_FORMAT_YUV420:
        chroma = pixels / 2;
        break;
    default:
        break;
    }
    return 2 * bytesPerSample * (pixels + chroma + (alpha ? pixels : 0));
}

// The rotation (anti-clockwise, in quarter turns) then the mirroring the
// container asks for, as the one Exif orientation that does both.
ExifOrientation orientationOf(const avifImage& image)
{
    using enum ExifOrientation;
    const int turns = (image.transformFlags & AVIF_TRANSFORM_IROT) != 0 ? image.irot.angle & 3 : 0;
    // Mode 0 exchanges top and bottom, mode 1 left and right.
    const int mirror = (image.transformFlags & AVIF_TRANSFORM_IMIR) != 0 ? 1 + image.imir.mode : 0;
    static constexpr ExifOrientation kTurnedThenMirrored[4][3] = {
        {Normal, MirrorVertical, MirrorHorizontal},
        {Rotate270, Transpose, Transverse},
        {Rotate180, MirrorHorizontal, MirrorVertical},
        {Rotate90, Transverse, Transpose},
    };
    return kTurnedThenMirrored[turns][mirror > 2 ? 0 : mirror];
}

} // namespace

PictureLoad decodeAvif(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                       const std::stop_token& stop)
{
    AvifInput input{{}, bytes, &stop, false};
    input.io.read = readInput;
    input.io.sizeHint = bytes.size();
    input.io.persistent = AVIF_TRUE;
    const std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder) {
        return {{}, picture_failure::notEnoughMemory()};
    }
    // The AV1 decoder may use every core, as libjxl does: a frame is wanted
    // as soon as it can be had, and only one is decoded at a time.
    decoder->maxThreads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    avifDecoderSetIO(decoder.get(), &input.io);
    const auto failure = [&input](avifResult result) -> PictureLoad {
        if (input.stopped) {
            return {{}, picture_failure::stopped()};
        }
        return {{},
                result == AVIF_RESULT_OUT_OF_MEMORY ? picture_failure::notEnoughMemory()
                                                    : picture_failure::incompleteOrDamaged()};
    };
    if (const avifResult parsed = avifDecoderParse(decoder.get()); parsed != AVIF_RESULT_OK) {
        return failure(parsed);
    }
    const avifImage& header = *decoder->image;
    if (header.width > INT32_MAX || header.height > INT32_MAX) {
        return {{}, picture_failure::incompleteOrDamaged()};
    }
    const QSize storedSize(static_cast<int>(header.width), static_cast<int>(header.height));
    if (!settings.limits.fits(storedSize)) {
        return {{}, picture_failure::tooLarge(storedSize)};
    }
    const ExifOrientation orientation = orientationOf(header);
    const bool turned = orientation != ExifOrientation::Normal;
    const bool alpha = decoder->alphaPresent != 0;
    const std::int64_t libraryBytes =
        libraryBytesOf(header, alpha) +
        (turned ? std::int64_t{storedSize.width()} * storedSize.height() * 4 : 0);
    if (!fitsFrameMemory(bytes.size(), storedSize, libraryBytes)) {
        return {{}, picture_failure::tooLarge(storedSize)};
    }
    if (const avifResult next = avifDecoderNextImage(decoder.get()); next != AVIF_RESULT_OK) {
        return failure(next);
    }
    const avifImage& image = *decoder->image;
    // The first frame of a sequence is the size the header said.
    if (image.width != header.width || image.height != header.height) {
        return {{}, picture_failure::incompleteOrDamaged()};
    }
    if (stop.stop_requested()) {
        return {{}, picture_failure::stopped()};
    }
    QImage stored = prefilledImage(storedSize, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
                                   settings.prefill);
    if (stored.isNull()) {
        return {{}, picture_failure::outOfMemory(storedSize)};
    }
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &image);
    // Byte order B, G, R, A in memory is ARGB32 on a little-endian machine.
    rgb.format =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_ARGB;
    rgb.depth = 8;
    // libyuv's shortcut from 10 or 12 bits straight to 8 lands up to 3 steps
    // off; libavif's own conversion, which avifdec takes there too, does not.
    rgb.avoidLibYUV = image.depth > 8 ? AVIF_TRUE : AVIF_FALSE;
    rgb.pixels = stored.bits();
    rgb.rowBytes = static_cast<uint32_t>(stored.bytesPerLine());
    if (avifImageYUVToRGB(&image, &rgb) != AVIF_RESULT_OK) {
        return {{}, picture_failure::incompleteOrDamaged()};
    }
    return uprightPicture(std::move(stored), orientation);
}

} // namespace flipbook
