#include "ui/picture/PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace flipbook {

PictureLoad decodePicture(QByteArrayView bytes)
{
    QByteArray data = bytes.toByteArray();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError) {
            return {{}, QStringLiteral("not a picture this program can read")};
        }
        return {{}, reader.errorString()};
    }
    return {std::move(image), {}};
}

PictureLoad PictureReader::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return {{}, QStringLiteral("file not found")};
    }
    if (!info.isFile()) {
        return {{}, QStringLiteral("not a regular file")};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, file.errorString()};
    }
    m_fileBytes = file.readAll();
    return decodePicture(m_fileBytes);
}

void PictureReader::recycle(QImage picture)
{
    m_spare = std::move(picture);
}

} // namespace flipbook
