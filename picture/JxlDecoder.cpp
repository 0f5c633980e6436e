#include "picture/JxlDecoder.h"

#include "picture/FrameMemory.h"
#include "picture/PictureFailures.h"
#include "picture/PrefilledImage.h"

#include <cstring>
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <memory>

namespace flipbook {
namespace {

struct DecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};
struct RunnerDeleter {
    void operator()(void* runner) const { JxlThreadParallelRunnerDestroy(runner); }
};

// The library's thread pool, asked first whether the read was stopped each
// time the library hands it work: a refusal ends the decode with an error.
struct StoppableRunner {
    void* pool;
    const std::stop_token* stop;
    bool stopped;
};

JxlParallelRetCode runUnlessStopped(void* opaque, void* jxlOpaque, JxlParallelRunInit init,
                                    JxlParallelRunFunction function, uint32_t start, uint32_t end)
{
    auto* runner = static_cast<StoppableRunner*>(opaque);
    if (runner->stop->stop_requested()) {
        runner->stopped = true;
        return -1;
    }
    return JxlThreadParallelRunner(runner->pool, jxlOpaque, init, function, start, end);
}

// libjxl keeps the frame's channels as 32-bit floats while it decodes them.
std::int64_t libraryBytesOf(const JxlBasicInfo& info)
{
    const std::int64_t channels = std::int64_t{info.num_color_channels} + info.num_extra_channels;
    return channels * 4 * info.xsize * info.ysize;
}

// Byte order R, G, B, A, as libjxl writes it, into QImage's 32-bit pixels.
void toArgb32(QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        uchar* pixel = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, pixel += 4) {
            const QRgb argb = qRgba(pixel[0], pixel[1], pixel[2], pixel[3]);
            std::memcpy(pixel, &argb, sizeof argb);
        }
    }
}

} // namespace

PictureLoad decodeJxl(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                      const std::stop_token& stop)
{
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    const std::unique_ptr<void, RunnerDeleter> pool(
        JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
    if (!decoder || !pool) {
        return {{}, picture_failure::notEnoughMemory()};
    }
    StoppableRunner runner{pool.get(), &stop, false};
    if (JxlDecoderSetParallelRunner(decoder.get(), runUnlessStopped, &runner) != JXL_DEC_SUCCESS ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), bytes.data(), bytes.size()) != JXL_DEC_SUCCESS) {
        return {{}, picture_failure::notEnoughMemory()};
    }
    // Every byte there is: the library must not wait for more.
    JxlDecoderCloseInput(decoder.get());

    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QImage picture;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        switch (status) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info{};
            JxlDecoderGetBasicInfo(decoder.get(), &info);
            if (info.xsize > INT32_MAX || info.ysize > INT32_MAX) {
                return {{}, picture_failure::incompleteOrDamaged()};
            }
            // The library turns the picture upright: orientations 5 to 8
            // exchange its sides.
            const QSize stored(static_cast<int>(info.xsize), static_cast<int>(info.ysize));
            const QSize size =
                info.orientation >= JXL_ORIENT_TRANSPOSE ? stored.transposed() : stored;
            if (!settings.limits.fits(size)) {
                return {{}, picture_failure::tooLarge(size)};
            }
            if (!fitsFrameMemory(bytes.size(), size, libraryBytesOf(info))) {
                return {{}, picture_failure::tooLarge(size)};
            }
            picture = prefilledImage(
                size, info.alpha_bits != 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32,
                settings.prefill);
            if (picture.isNull()) {
                return {{}, picture_failure::outOfMemory(size)};
            }
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            std::size_t needed = 0;
            if (picture.isNull() ||
                JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS ||
                needed != static_cast<std::size_t>(picture.sizeInBytes()) ||
                JxlDecoderSetImageOutBuffer(decoder.get(), &format, picture.bits(), needed) !=
                    JXL_DEC_SUCCESS) {
                return {{}, picture_failure::incompleteOrDamaged()};
            }
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // The first frame is whole; the rest of an animation is not read.
            toArgb32(picture);
            return {std::move(picture), {}};
        default:
            // An error, or more input wanted once all of it was given.
            return {{},
                    runner.stopped ? picture_failure::stopped()
                                   : picture_failure::incompleteOrDamaged()};
        }
    }
}

} // namespace flipbook
