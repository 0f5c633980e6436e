/*
 * Picks a decoder by the leading signature alone and hands it the caller's bytes as a view,
 * without copying them.
 */
#include "picture/OtherFormats.h"

#include "picture/BmpDecoder.h"
#include "picture/GifDecoder.h"
#include "picture/PictureFailures.h"
#include "picture/PngDecoder.h"

#include <span>

namespace flipbook {
PictureLoad decodeOtherFormat(QByteArrayView bytes, const PictureLimits& limits,
                              std::uint8_t prefill, const std::stop_token& stop)
{
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             static_cast<std::size_t>(bytes.size()));
    if (bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8))) {
        return decodePng(data, limits, prefill, stop);
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        return decodeGif(data, limits, prefill);
    }
    if (bytes.startsWith("BM")) {
        return decodeBmp(data, limits, prefill);
    }
    // Empty input and input shorter than its signature end here too, since a prefix test fails on
    // them; the load carries the failure and a default image.
    return {{}, picture_failure::notAPicture()};
}

} // namespace flipbook
