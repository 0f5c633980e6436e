#include "picture/HeifDecoder.h"

#include "picture/FrameMemory.h"
#include "picture/PictureFailures.h"

#include <cstring>
#include <libheif/heif.h>
#include <memory>

namespace flipbook {
namespace {

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using HeifImage = std::unique_ptr<heif_image, ImageDeleter>;

QString failureOf(const heif_error& error)
{
    switch (error.code) {
    case heif_error_Memory_allocation_error:
        return picture_failure::notEnoughMemory();
    case heif_error_Unsupported_filetype:
        return picture_failure::notAPicture();
    case heif_error_Unsupported_feature:
        // A codec this libheif has no decoder for is no picture it can read.
        return error.subcode == heif_suberror_Unsupported_codec
                   ? picture_failure::notAPicture()
                   : picture_failure::incompleteOrDamaged();
    default:
        return picture_failure::incompleteOrDamaged();
    }
}

// What libheif holds while it decodes, reckoned for the worst case since
// the header does not say how the colours are sampled: the decoder's own
// planes and libheif's copy of them, each three full planes at the coded
// depth, besides the picture it converts them into.
std::int64_t libraryBytesOf(const heif_image_handle* handle, QSize size)
{
    const std::int64_t bytesPerSample =
        heif_image_handle_get_luma_bits_per_pixel(handle) > 8 ? 2 : 1;
    const std::int64_t planes = heif_image_handle_has_alpha_channel(handle) != 0 ? 4 : 3;
    return 2 * planes * bytesPerSample * size.width() * size.height();
}

// Turns libheif's interleaved R, G, B, A bytes into QImage's 32-bit pixels
// in the buffer itself, which the picture then shares with the library's image.
void toArgb32(std::uint8_t* rows, int width, int height, int stride)
{
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = rows + std::ptrdiff_t{y} * stride;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const QRgb argb = qRgba(pixel[0], pixel[1], pixel[2], pixel[3]);
            std::memcpy(pixel, &argb, sizeof argb);
        }
    }
}

} // namespace

PictureLoad decodeHeif(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                       const std::stop_token& stop)
{
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context) {
        return {{}, picture_failure::notEnoughMemory()};
    }
    if (const heif_error read = heif_context_read_from_memory_without_copy(
            context.get(), bytes.data(), bytes.size(), nullptr);
        read.code != heif_error_Ok) {
        return {{}, failureOf(read)};
    }
    heif_image_handle* primary = nullptr;
    if (const heif_error got = heif_context_get_primary_image_handle(context.get(), &primary);
        got.code != heif_error_Ok) {
        return {{}, failureOf(got)};
    }
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(primary);
    // The size once turned as the container says, as it is shown.
    const QSize size(heif_image_handle_get_width(handle.get()),
                     heif_image_handle_get_height(handle.get()));
    if (!settings.limits.fits(size)) {
        return {{},
                size.isEmpty() ? picture_failure::incompleteOrDamaged()
                               : picture_failure::tooLarge(size)};
    }
    if (!fitsFrameMemory(bytes.size(), size, libraryBytesOf(handle.get(), size))) {
        return {{}, picture_failure::tooLarge(size)};
    }
    if (stop.stop_requested()) {
        return {{}, picture_failure::stopped()};
    }
    const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(
        heif_decoding_options_alloc());
    options->convert_hdr_to_8bit = 1;
    options->strict_decoding = 1;
    heif_image* decodedImage = nullptr;
    if (const heif_error decoded =
            heif_decode_image(handle.get(), &decodedImage, heif_colorspace_RGB,
                              heif_chroma_interleaved_RGBA, options.get());
        decoded.code != heif_error_Ok) {
        heif_image_release(decodedImage);
        return {{}, failureOf(decoded)};
    }
    HeifImage image(decodedImage);
    if (stop.stop_requested()) {
        return {{}, picture_failure::stopped()};
    }
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    uchar* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (pixels == nullptr || QSize(width, height) != size) {
        return {{}, picture_failure::incompleteOrDamaged()};
    }
    toArgb32(pixels, width, height, stride);
    const QImage::Format format = heif_image_handle_has_alpha_channel(handle.get()) != 0
                                      ? QImage::Format_ARGB32
                                      : QImage::Format_RGB32;
    // The picture keeps libheif's image alive and lets it go with its last copy.
    const QImage shared(
        pixels, width, height, stride, format,
        [](void* held) { heif_image_release(static_cast<heif_image*>(held)); }, image.get());
    if (shared.isNull()) {
        return {{}, picture_failure::outOfMemory(size)};
    }
    image.release();
    return {shared, {}};
}

} // namespace flipbook
