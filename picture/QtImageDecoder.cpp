#include "picture/QtImageDecoder.h"

#include "picture/PictureFailures.h"
#include "picture/PictureLoad.h"
#include "picture/WholeFileCheck.h"

#include <QBuffer>
#include <QImageReader>

namespace flipbook {
namespace {

// The widest pixels Qt decodes to (16 bits a channel, RGBA64).
constexpr qint64 kMaxBytesPerPixel = 8;
constexpr qint64 kMegabyte = 1024 * 1024;

// The formats besides JPEG a frame may come in. Qt's other readers (icons,
// pixmaps, text bitmaps) are left out: no frame needs them, and each would be
// one more parser open to whatever a file holds.
bool acceptedFormat(const QByteArray& format)
{
    return format == "png" || format == "gif" || format == "bmp";
}

int allocationLimitMegabytes(const PictureLimits& limits)
{
    return static_cast<int>((limits.maxPixels * kMaxBytesPerPixel + kMegabyte - 1) / kMegabyte);
}

} // namespace

PictureLoad decodeWithQt(QByteArrayView bytes, const PictureLimits& limits)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Qt's default limit (128 MB) refuses an 8000 x 8000 picture; the pixel
    // limit is what decides here.
    reader.setAllocationLimit(allocationLimitMegabytes(limits));
    if (!reader.canRead()) {
        return {{}, picture_failure::notAPicture()};
    }
    // JPEG never gets here (libjpeg-turbo decodes it; Qt's reader shows a cut
    // file as whole), and is not among the accepted formats either.
    const QByteArray format = reader.format();
    if (!acceptedFormat(format)) {
        return {{}, picture_failure::notAPicture()};
    }
    const QSize size = reader.size();
    if (!size.isEmpty() && !limits.fits(size)) {
        return {{}, picture_failure::tooLarge(size)};
    }
    switch (checkWholePicture(bytes, format)) {
    case WholeFile::Whole:
        break;
    case WholeFile::Incomplete:
        return {{}, picture_failure::incompleteOrDamaged()};
    case WholeFile::UnsupportedLayout:
        return {{}, picture_failure::notAPicture()};
    }
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError) {
            return {{}, picture_failure::notAPicture()};
        }
        // Qt's PNG reader fails on a cut file; say so in the same words as
        // for every other cut format.
        if (reader.error() == QImageReader::InvalidDataError) {
            return {{}, picture_failure::incompleteOrDamaged()};
        }
        return {{}, reader.errorString()};
    }
    return {std::move(picture), {}};
}

} // namespace flipbook
