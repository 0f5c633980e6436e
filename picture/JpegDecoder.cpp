#include "picture/JpegDecoder.h"

#include "picture/JpegDecompressor.h"
#include "picture/PictureFailures.h"
#include "picture/PixelTransforms.h"
#include "picture/PrefilledImage.h"

namespace flipbook {
namespace {

QImage::Format formatFor(JpegPixels pixels)
{
    return pixels == JpegPixels::Gray8 ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
}

QString failureFor(JpegStop stop, QSize size)
{
    switch (stop) {
    case JpegStop::Unsupported:
    case JpegStop::NoPicture:
        return picture_failure::notAPicture();
    case JpegStop::TooLarge:
        return picture_failure::tooLarge(size);
    case JpegStop::OutOfMemory:
        return picture_failure::notEnoughMemory();
    case JpegStop::TooMuchWork:
        return picture_failure::tooMuchWork(size);
    case JpegStop::None:
    case JpegStop::Damaged:
        break;
    }
    return picture_failure::incompleteOrDamaged();
}

// A buffer the decoder may write: the candidate itself when it fits and no
// one else holds it, otherwise a new one. A candidate still held elsewhere
// (the picture on screen) would be copied by Qt before the first write, a
// copy of pixels about to be overwritten; fresh memory costs less.
QImage writableImage(QImage& candidate, QSize size, QImage::Format format)
{
    if (!candidate.isNull() && candidate.size() == size && candidate.format() == format &&
        candidate.isDetached()) {
        return std::exchange(candidate, QImage());
    }
    // Let go of an unfit candidate before taking new memory for the picture.
    candidate = QImage();
    return QImage(size, format);
}

// The part of an upright picture of the given size that the view shows; never
// less than a pixel, since the file is decoded and judged all the same.
QRect shownPart(QSize shownSize, const std::optional<QRect>& view)
{
    const QRect whole({0, 0}, shownSize);
    if (!view) {
        return whole;
    }
    const QRect part = *view & whole;
    return part.isEmpty() ? QRect(0, 0, 1, 1) : part;
}

} // namespace

PictureLoad JpegDecoder::decode(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                                QImage& spare, const std::optional<QRect>& view)
{
    JpegDecompressor jpeg(bytes, kScansAtThePixelLimit * limits.maxPixels);
    const JpegStop headerStop = jpeg.readHeader(limits.maxPixels);
    const JpegHeader& header = jpeg.header();
    const QSize storedSize(header.width, header.height);
    m_lastScansBegun = 0;
    if (headerStop != JpegStop::None) {
        return {{}, failureFor(headerStop, storedSize)};
    }

    const QImage::Format format = formatFor(header.pixels);
    const ExifOrientation orientation = header.orientation;
    const bool direct = orientation == ExifOrientation::Normal;
    const QSize shownSize = orientedSize(storedSize, orientation);
    const QRect part = shownPart(shownSize, view);
    const QRect storedPart = storedRectOf(part, storedSize, orientation);
    QImage picture = writableImage(spare, part.size(), format);
    if (picture.isNull()) {
        return {{}, picture_failure::outOfMemory(part.size())};
    }
    if (!direct) {
        m_scratch = writableImage(m_scratch, storedPart.size(), format);
        if (m_scratch.isNull()) {
            spare = std::move(picture);
            return {{}, picture_failure::outOfMemory(storedPart.size())};
        }
    }
    QImage& stored = direct ? picture : m_scratch;
    prefill(picture, limits.prefill);
    if (!direct) {
        prefill(m_scratch, limits.prefill);
    }
    const JpegRegion region{storedPart.x(), storedPart.y(), storedPart.width(),
                            storedPart.height()};
    const JpegStop stop = jpeg.decodeInto(region, stored.bits(), stored.bytesPerLine());
    m_lastScansBegun = jpeg.scansBegun();
    if (stop != JpegStop::None) {
        // The half-written buffer was not on screen; it can hold a later frame.
        spare = std::move(picture);
        return {{}, failureFor(stop, storedSize)};
    }
    if (header.pixels == JpegPixels::Cmyk32) {
        cmykToRgbInPlace(stored, header.adobeMarker);
    }
    if (!direct) {
        orientInto(m_scratch, orientation, picture);
    }
    return {std::move(picture), {}, shownSize, part.topLeft()};
}

} // namespace flipbook
