/*
 * Writes AVIF files for the tests through libavif and reads them back as the reference for what a
 * reader should show. Both encoders turn each picture into a YUV image first, and copy the
 * finished file out of the library's memory at the end. Orientation is written only as container
 * tags: the stored pixels are not turned, and the decoder here hands them back unturned. A failure
 * in the encoder or decoder calls that are checked gives an empty QByteArray or a null QImage
 * instead of an exception.
 */
#include "support/pictures/AvifWriter.h"

#include <avif/avif.h>
#include <memory>

namespace flipbook::fixtures {
namespace {

struct ImageDeleter {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};
using AvifImage = std::unique_ptr<avifImage, ImageDeleter>;
struct EncoderDeleter {
    void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
using AvifEncoder = std::unique_ptr<avifEncoder, EncoderDeleter>;
struct DecoderDeleter {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

AvifImage yuvImageOf(const QImage& picture, const AvifOptions& options)
{
    AvifImage image(avifImageCreate(
        static_cast<uint32_t>(picture.width()), static_cast<uint32_t>(picture.height()),
        static_cast<uint32_t>(options.depth),
        options.fullChroma ? AVIF_PIXEL_FORMAT_YUV444 : AVIF_PIXEL_FORMAT_YUV420));
    // The avifRGBImage below only points into this copy, so it must live until the conversion is
    // done. The YUV planes made there belong to the avifImage, which can therefore be returned
    // alone.
    QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    // This is the depth of the source samples, not of the file: libavif scales them to the image's
    // depth, so white, 255 here, becomes 1023 at 10 bits.
    rgb.depth = 8;
    rgb.pixels = rgba.bits();
    rgb.rowBytes = static_cast<uint32_t>(rgba.bytesPerLine());
    // When alpha is ignored no alpha plane is made, and the file is written as opaque.
    rgb.ignoreAlpha = options.alpha ? AVIF_FALSE : AVIF_TRUE;
    avifImageRGBToYUV(image.get(), &rgb);
    // The angle counts anti-clockwise quarter turns and is written only if its flag is set, so 0
    // leaves the tag out altogether.
    if (options.quarterTurns != 0) {
        image->transformFlags |= AVIF_TRANSFORM_IROT;
        image->irot.angle = static_cast<uint8_t>(options.quarterTurns);
    }
    if (options.mirrorMode >= 0) {
        image->transformFlags |= AVIF_TRANSFORM_IMIR;
        image->imir.mode = static_cast<uint8_t>(options.mirrorMode);
    }
    return image;
}

AvifEncoder fastEncoder()
{
    AvifEncoder encoder(avifEncoderCreate());
    encoder->speed = AVIF_SPEED_FASTEST;
    encoder->maxThreads = 1;
    return encoder;
}

// Copies the bytes before freeing them, as the buffer was allocated by libavif and must go back
// through its own function. The output is empty afterwards.
QByteArray taken(avifRWData& output)
{
    QByteArray bytes(reinterpret_cast<const char*>(output.data),
                     static_cast<qsizetype>(output.size));
    avifRWDataFree(&output);
    return bytes;
}

} // namespace

QByteArray encodeAvif(const QImage& picture, const AvifOptions& options)
{
    const AvifImage image = yuvImageOf(picture, options);
    const AvifEncoder encoder = fastEncoder();
    avifRWData output = AVIF_DATA_EMPTY;
    if (avifEncoderWrite(encoder.get(), image.get(), &output) != AVIF_RESULT_OK) {
        return {};
    }
    return taken(output);
}

QByteArray encodeAvifSequence(const std::vector<QImage>& frames)
{
    const AvifEncoder encoder = fastEncoder();
    for (const QImage& frame : frames) {
        const AvifImage image = yuvImageOf(frame, {});
        // Each frame lasts one unit of the timescale. Without the single-image flag, several
        // frames become a sequence, which is complete only after avifEncoderFinish.
        if (avifEncoderAddImage(encoder.get(), image.get(), 1, AVIF_ADD_IMAGE_FLAG_NONE) !=
            AVIF_RESULT_OK) {
            return {};
        }
    }
    avifRWData output = AVIF_DATA_EMPTY;
    if (avifEncoderFinish(encoder.get(), &output) != AVIF_RESULT_OK) {
        return {};
    }
    return taken(output);
}

QImage decodeAvifWithLibavif(const QByteArray& avif)
{
    // The decoder reads straight from the caller's bytes without copying them. Parsing must come
    // before the first avifDecoderNextImage, and calling that once yields the first frame of a
    // sequence.
    const std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    if (avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(avif.constData()),
                               static_cast<size_t>(avif.size())) != AVIF_RESULT_OK ||
        avifDecoderParse(decoder.get()) != AVIF_RESULT_OK ||
        avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK) {
        return {};
    }
    // This image belongs to the decoder and is valid only while the decoder lives and stays on
    // this frame.
    const avifImage& image = *decoder->image;
    QImage rgba(static_cast<int>(image.width), static_cast<int>(image.height),
                QImage::Format_RGBA8888);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &image);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    // As avifdec writes a PNG: by libyuv at 8 bits, by libavif's own
    // conversion from deeper pictures, for which libyuv's shortcut rounds
    // differently.
    rgb.avoidLibYUV = image.depth > 8 ? AVIF_TRUE : AVIF_FALSE;
    rgb.pixels = rgba.bits();
    rgb.rowBytes = static_cast<uint32_t>(rgba.bytesPerLine());
    if (avifImageYUVToRGB(&image, &rgb) != AVIF_RESULT_OK) {
        return {};
    }
    // The format tells whether the file has alpha, so a comparison that includes the format also
    // catches a reader that loses or invents it.
    return rgba.convertToFormat(decoder->alphaPresent != 0 ? QImage::Format_ARGB32
                                                           : QImage::Format_RGB32);
}

} // namespace flipbook::fixtures
