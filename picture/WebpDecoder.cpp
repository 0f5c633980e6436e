/*
 * Decodes the first frame of a WebP file onto a canvas of the file's full size. The demuxer
 * supplies the canvas size, the frame and the EXIF orientation, and the size limit and the memory
 * budget are both checked before the canvas is allocated. The bitstream then goes through
 * libwebp's incremental decoder, which writes its pixels directly into the canvas, and
 * uprightPicture turns the result if needed. Demuxer and frame iterator point into the caller's
 * bytes, and every return after the frame is fetched has to release the iterator.
 */
#include "picture/WebpDecoder.h"

#include "picture/ExifOrientation.h"
#include "picture/FrameMemory.h"
#include "picture/PictureFailures.h"
#include "picture/PixelTransforms.h"
#include "picture/PrefilledImage.h"
#include "picture/UprightPicture.h"

#include <QRect>
#include <QSysInfo>
#include <algorithm>
#include <memory>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>

namespace flipbook {
namespace {

struct DemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
using Demuxer = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

struct IncrementalDeleter {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};
using IncrementalDecoder = std::unique_ptr<WebPIDecoder, IncrementalDeleter>;

// Bytes handed to the decoder between two looks at whether the read was stopped.
constexpr std::size_t kBytesPerStopCheck = 64 * 1024;

// The decoder's own state besides the picture: a lossless frame is decoded
// whole into a buffer of its own first; a lossy one needs a few rows, and its
// alpha plane if it has one.
std::int64_t libraryBytesFor(QSize frame, const WebPBitstreamFeatures& features)
{
    const std::int64_t pixels = std::int64_t{frame.width()} * frame.height();
    constexpr int kLossless = 2;
    // For 4000 x 3000 pixels this gives 48,000,000 bytes when lossless, 12,000,000 when lossy with
    // alpha and 0 when lossy without; the few rows are not counted.
    return features.format == kLossless ? pixels * 4 : features.has_alpha != 0 ? pixels : 0;
}

// The Exif orientation in the file's EXIF chunk. Writers store the chunk
// with or without the "Exif\0\0" that a JPEG segment starts with.
ExifOrientation orientationOf(const WebPDemuxer* demux)
{
    WebPChunkIterator chunk{};
    if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk) == 0) {
        WebPDemuxReleaseChunkIterator(&chunk);
        return ExifOrientation::Normal;
    }
    const std::span<const std::uint8_t> stored(chunk.chunk.bytes, chunk.chunk.size);
    std::vector<std::uint8_t> payload;
    // Both forms leave here with the six-byte prefix: a bare chunk of 100 bytes becomes 106, a
    // prefixed one stays at 100.
    if (!isExifPayload(stored)) {
        payload.assign({'E', 'x', 'i', 'f', 0, 0});
    }
    payload.insert(payload.end(), stored.begin(), stored.end());
    WebPDemuxReleaseChunkIterator(&chunk);
    return readExifOrientation(payload);
}

enum class FrameDecode { Done, Damaged, Stopped, OutOfMemory };

// Decodes the frame's bitstream straight into its place in the canvas.
FrameDecode decodeFrame(const WebPIterator& frame, QImage& canvas, const std::stop_token& stop)
{
    WebPDecoderConfig config;
    if (WebPInitDecoderConfig(&config) == 0) {
        return FrameDecode::OutOfMemory;
    }
    // Byte order B, G, R, A in memory is ARGB32 on a little-endian machine.
    config.output.colorspace =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? MODE_BGRA : MODE_ARGB;
    config.output.is_external_memory = 1;
    // Four bytes a pixel: a frame at (10, 20) starts 40 bytes into canvas row 20. The stride is
    // the canvas's, not the frame's, so each further row lands in the same column.
    config.output.u.RGBA.rgba =
        canvas.scanLine(frame.y_offset) + std::ptrdiff_t{frame.x_offset} * 4;
    config.output.u.RGBA.stride = static_cast<int>(canvas.bytesPerLine());
    // The last row counts only up to the frame's width, since a full stride from an offset start
    // would reach past the canvas. On a canvas 100 pixels wide, a 50 x 10 frame gets 400 * 9 + 200
    // = 3800 bytes.
    config.output.u.RGBA.size = static_cast<std::size_t>(canvas.bytesPerLine()) *
                                    static_cast<std::size_t>(frame.height - 1) +
                                std::size_t{4} * static_cast<std::size_t>(frame.width);
    // The decoder keeps using config.output, so config is declared first and outlives it.
    const IncrementalDecoder decoder(WebPINewDecoder(&config.output));
    if (!decoder) {
        return FrameDecode::OutOfMemory;
    }
    const std::uint8_t* data = frame.fragment.bytes;
    const std::size_t size = frame.fragment.size;
    // Starting as suspended lets the loop begin; an empty fragment skips it and ends as Damaged.
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (std::size_t given = 0; given < size && status == VP8_STATUS_SUSPENDED;) {
        if (stop.stop_requested()) {
            return FrameDecode::Stopped;
        }
        // WebPIUpdate wants the data from its beginning each time, with a growing length: 150,000
        // bytes are passed as 65,536, then 131,072, then 150,000.
        given = std::min(size, given + kBytesPerStopCheck);
        status = WebPIUpdate(decoder.get(), data, given);
    }
    WebPFreeDecBuffer(&config.output);
    switch (status) {
    case VP8_STATUS_OK:
        return FrameDecode::Done;
    case VP8_STATUS_OUT_OF_MEMORY:
        return FrameDecode::OutOfMemory;
    default:
        // Suspended with every byte given: the frame's data is cut short.
        return FrameDecode::Damaged;
    }
}

} // namespace

PictureLoad decodeWebp(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                       const std::stop_token& stop)
{
    const WebPData data{bytes.data(), bytes.size()};
    const Demuxer demux(WebPDemux(&data));
    if (!demux) {
        return {{}, picture_failure::incompleteOrDamaged()};
    }
    const QSize canvasSize(static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH)),
                           static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT)));
    if (!settings.limits.fits(canvasSize)) {
        return {{}, picture_failure::tooLarge(canvasSize)};
    }
    WebPIterator frame{};
    if (WebPDemuxGetFrame(demux.get(), 1, &frame) == 0) {
        WebPDemuxReleaseIterator(&frame);
        return {{}, picture_failure::incompleteOrDamaged()};
    }
    const QRect frameRect(frame.x_offset, frame.y_offset, frame.width, frame.height);
    const bool covers = frameRect == QRect({0, 0}, canvasSize);
    const WebPBitstreamFeatures frameFeatures = [&frame] {
        WebPBitstreamFeatures f{};
        WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &f);
        return f;
    }();
    const ExifOrientation orientation = orientationOf(demux.get());
    const bool turned = orientation != ExifOrientation::Normal;
    // Turning needs a second picture beside the canvas, so its four bytes a pixel are budgeted
    // too.
    const std::int64_t libraryBytes =
        libraryBytesFor(frameRect.size(), frameFeatures) +
        (turned ? std::int64_t{canvasSize.width()} * canvasSize.height() * 4 : 0);
    if (!fitsFrameMemory(bytes.size(), canvasSize, libraryBytes)) {
        WebPDemuxReleaseIterator(&frame);
        return {{}, picture_failure::tooLarge(canvasSize)};
    }

    // A frame smaller than the canvas needs an alpha channel even if it is opaque itself, because
    // the area around it stays transparent.
    const bool transparent = frameFeatures.has_alpha != 0 || !covers;
    QImage canvas = prefilledImage(
        canvasSize, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32, settings.prefill);
    if (canvas.isNull()) {
        WebPDemuxReleaseIterator(&frame);
        return {{}, picture_failure::outOfMemory(canvasSize)};
    }
    // The decoder writes only inside the frame's rectangle, so everything outside it must be given
    // its value here.
    if (!covers) {
        canvas.fill(Qt::transparent);
    }
    const FrameDecode decoded = decodeFrame(frame, canvas, stop);
    WebPDemuxReleaseIterator(&frame);
    switch (decoded) {
    case FrameDecode::Done:
        break;
    case FrameDecode::Damaged:
        return {{}, picture_failure::incompleteOrDamaged()};
    case FrameDecode::Stopped:
        return {{}, picture_failure::stopped()};
    case FrameDecode::OutOfMemory:
        return {{}, picture_failure::outOfMemory(canvasSize)};
    }
    return uprightPicture(std::move(canvas), orientation);
}

} // namespace flipbook
