#include "support/pictures/WebpWriter.h"

#include <memory>
#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace flipbook::fixtures {
namespace {

struct MuxDeleter {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
using Mux = std::unique_ptr<WebPMux, MuxDeleter>;

// Byte order R, G, B, A whatever the machine's.
QImage rgbaBytes(const QImage& picture)
{
    return picture.convertToFormat(QImage::Format_RGBA8888);
}

QByteArray takeEncoded(std::uint8_t* output, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(output), static_cast<qsizetype>(size));
    WebPFree(output);
    return bytes;
}

QByteArray assembled(WebPMux* mux)
{
    WebPData out{};
    if (WebPMuxAssemble(mux, &out) != WEBP_MUX_OK) {
        return {};
    }
    QByteArray bytes(reinterpret_cast<const char*>(out.bytes), static_cast<qsizetype>(out.size));
    WebPDataClear(&out);
    return bytes;
}

} // namespace

QByteArray encodeLosslessWebp(const QImage& picture)
{
    const QImage rgba = rgbaBytes(picture);
    std::uint8_t* output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                                                    static_cast<int>(rgba.bytesPerLine()), &output);
    return takeEncoded(output, size);
}

QByteArray encodeLossyWebp(const QImage& picture, int quality)
{
    const QImage rgba = rgbaBytes(picture);
    std::uint8_t* output = nullptr;
    const std::size_t size =
        WebPEncodeRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                       static_cast<int>(rgba.bytesPerLine()), static_cast<float>(quality), &output);
    return takeEncoded(output, size);
}

QByteArray webpWithExif(const QByteArray& webp, const QByteArray& tiff)
{
    const WebPData image{reinterpret_cast<const std::uint8_t*>(webp.constData()),
                         static_cast<std::size_t>(webp.size())};
    const Mux mux(WebPMuxCreate(&image, 1));
    const WebPData exif{reinterpret_cast<const std::uint8_t*>(tiff.constData()),
                        static_cast<std::size_t>(tiff.size())};
    if (!mux || WebPMuxSetChunk(mux.get(), "EXIF", &exif, 1) != WEBP_MUX_OK) {
        return {};
    }
    return assembled(mux.get());
}

QByteArray encodeWebpAnimation(QSize canvas, const std::vector<WebpFrame>& frames)
{
    const Mux mux(WebPMuxNew());
    if (!mux || WebPMuxSetCanvasSize(mux.get(), canvas.width(), canvas.height()) != WEBP_MUX_OK) {
        return {};
    }
    const WebPMuxAnimParams params{0, 0};
    WebPMuxSetAnimationParams(mux.get(), &params);
    for (const WebpFrame& frame : frames) {
        const QByteArray bitstream = encodeLosslessWebp(frame.picture);
        WebPMuxFrameInfo info{};
        info.bitstream = {reinterpret_cast<const std::uint8_t*>(bitstream.constData()),
                          static_cast<std::size_t>(bitstream.size())};
        info.x_offset = frame.offset.x();
        info.y_offset = frame.offset.y();
        info.duration = 100;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = WEBP_MUX_NO_BLEND;
        if (WebPMuxPushFrame(mux.get(), &info, 1) != WEBP_MUX_OK) {
            return {};
        }
    }
    return assembled(mux.get());
}

QImage decodeWebpWithLibwebp(const QByteArray& webp)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(webp.constData());
    const auto size = static_cast<std::size_t>(webp.size());
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) {
        return {};
    }
    int width = 0;
    int height = 0;
    std::uint8_t* pixels = WebPDecodeRGBA(data, size, &width, &height);
    if (pixels == nullptr) {
        return {};
    }
    const QImage decoded(pixels, width, height, width * 4, QImage::Format_RGBA8888);
    QImage picture = decoded.convertToFormat(features.has_alpha != 0 ? QImage::Format_ARGB32
                                                                     : QImage::Format_RGB32);
    WebPFree(pixels);
    return picture;
}

} // namespace flipbook::fixtures
