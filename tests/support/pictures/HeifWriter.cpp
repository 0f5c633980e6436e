/*
 * Pixels go from a QImage through libheif into HEIC bytes and back again. Encoding copies them
 * into an interleaved libheif image, compresses that into a context, then has the context written
 * out through a callback that fills a QByteArray. Decoding opens a context over the caller's
 * bytes, takes the primary picture's handle and asks for 8-bit RGBA. An error from opening,
 * encoding, writing or decoding ends the call with an empty array or a null picture. The two
 * directions share no state.
 */
#include "support/pictures/HeifWriter.h"

#include <cstring>
#include <libheif/heif.h>
#include <memory>

namespace flipbook::fixtures {
namespace {

// libheif hands out raw pointers, each kind with a release function of its own; these deleters let
// unique_ptr call the right one on every early return.
struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
using HeifContext = std::unique_ptr<heif_context, ContextDeleter>;
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct OptionsDeleter {
    void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};
struct DecodingOptionsDeleter {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The last argument is the pointer given to heif_context_write, here the QByteArray being filled.
// It appends, so output arriving in several pieces stays in order.
heif_error appendTo(heif_context* /*context*/, const void* data, size_t size, void* out)
{
    static_cast<QByteArray*>(out)->append(static_cast<const char*>(data),
                                          static_cast<qsizetype>(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// The picture's pixels as libheif's interleaved RGB(A), at 8 or 10 bits.
std::unique_ptr<heif_image, ImageDeleter> heifImageOf(const QImage& picture,
                                                      const HeifOptions& options)
{
    // Must agree with the chroma chosen next: the inner loop writes exactly this many values a
    // pixel.
    const int channels = options.alpha ? 4 : 3;
    const heif_chroma chroma =
        options.deep ? (options.alpha ? heif_chroma_interleaved_RRGGBBAA_LE
                                      : heif_chroma_interleaved_RRGGBB_LE)
                     : (options.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    heif_image* created = nullptr;
    heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB, chroma, &created);
    std::unique_ptr<heif_image, ImageDeleter> image(created);
    heif_image_add_plane(image.get(), heif_channel_interleaved, picture.width(), picture.height(),
                         options.deep ? 10 : 8);
    int stride = 0;
    std::uint8_t* rows = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < picture.height(); ++y) {
        // A row may be padded past its pixels, so each one starts at a multiple of the stride, not
        // where the last one ended.
        std::uint8_t* out = rows + std::ptrdiff_t{y} * stride;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const int values[] = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
            for (int c = 0; c < channels; ++c) {
                // At ten bits 200 becomes 800 | 3 = 803, stored low byte first as 35, 3; 255
                // becomes 1023, so full white stays full.
                if (options.deep) {
                    // Eight bits widened to ten as 8-bit values are.
                    const int v = values[c] << 2 | values[c] >> 6;
                    *out++ = static_cast<std::uint8_t>(v & 0xFF);
                    *out++ = static_cast<std::uint8_t>(v >> 8);
                } else {
                    *out++ = static_cast<std::uint8_t>(values[c]);
                }
            }
        }
    }
    return image;
}

} // namespace

QByteArray encodeHeic(const QImage& picture, const HeifOptions& options)
{
    const HeifContext context(heif_context_alloc());
    heif_encoder* found = nullptr;
    // Fails where libheif was built or installed without an HEVC encoder; the caller then gets an
    // empty array.
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &found).code !=
        heif_error_Ok) {
        return {};
    }
    const std::unique_ptr<heif_encoder, EncoderDeleter> encoder(found);
    heif_encoder_set_lossy_quality(encoder.get(), 80);
    const auto image = heifImageOf(picture, options);
    const std::unique_ptr<heif_encoding_options, OptionsDeleter> encoding(
        heif_encoding_options_alloc());
    // heif_orientation uses Exif's numbers, so the cast needs no table. The pixels are stored
    // unturned.
    encoding->image_orientation = static_cast<heif_orientation>(options.orientation);
    heif_image_handle* handle = nullptr;
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), encoding.get(),
                                  &handle)
            .code != heif_error_Ok) {
        return {};
    }
    // The context keeps the encoded picture for the write below; this handle was just a reference
    // to it.
    heif_image_handle_release(handle);
    QByteArray bytes;
    heif_writer writer{1, appendTo};
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok) {
        return {};
    }
    return bytes;
}

QImage decodeHeifWithLibheif(const QByteArray& heif, bool asStored)
{
    const HeifContext context(heif_context_alloc());
    heif_image_handle* primary = nullptr;
    // The context reads from the caller's bytes in place, so they must outlive it. The primary
    // picture is asked for once the read has succeeded.
    if (heif_context_read_from_memory_without_copy(context.get(), heif.constData(),
                                                   static_cast<size_t>(heif.size()), nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) {
        return {};
    }
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(primary);
    const std::unique_ptr<heif_decoding_options, DecodingOptionsDeleter> options(
        heif_decoding_options_alloc());
    options->ignore_transformations = asStored ? 1 : 0;
    // Brings ten-bit files down to one byte a channel, as the RGBA plane read below expects.
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          options.get())
            .code != heif_error_Ok) {
        return {};
    }
    const std::unique_ptr<heif_image, ImageDeleter> image(decoded);
    int stride = 0;
    const std::uint8_t* rows =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // This QImage borrows libheif's memory. The conversion below changes the format and so copies
    // the pixels before the libheif image is released.
    const QImage rgba(rows, heif_image_get_width(image.get(), heif_channel_interleaved),
                      heif_image_get_height(image.get(), heif_channel_interleaved), stride,
                      QImage::Format_RGBA8888);
    return rgba.convertToFormat(heif_image_handle_has_alpha_channel(handle.get()) != 0
                                    ? QImage::Format_ARGB32
                                    : QImage::Format_RGB32);
}

} // namespace flipbook::fixtures
