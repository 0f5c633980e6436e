#include "ui/picture/QtImageDecoder.h"

#include "ui/picture/PictureFailures.h"
#include "ui/picture/PictureFile.h"

#include <QBuffer>
#include <QImageReader>

namespace flipbook {
namespace {

// The widest pixels Qt decodes to (16 bits a channel, RGBA64).
constexpr qint64 kMaxBytesPerPixel = 8;
constexpr qint64 kMegabyte = 1024 * 1024;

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
    const QByteArray format = reader.format();
    // JPEG goes through libjpeg-turbo only; Qt's reader shows a cut file as whole.
    if (format == "jpeg" || format == "jpg") {
        return {{}, picture_failure::notAPicture()};
    }
    const QSize size = reader.size();
    if (!size.isEmpty() && !limits.fits(size)) {
        return {{}, picture_failure::tooLarge(size)};
    }
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError) {
            return {{}, picture_failure::notAPicture()};
        }
        return {{}, reader.errorString()};
    }
    return {std::move(picture), {}};
}

} // namespace flipbook
