#include "IcoFile.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

namespace flipbook {
namespace {

// An icon file is a header (reserved, type 1, image count: three 16-bit
// words), one 16-byte directory entry per image, then the images' bytes; an
// entry ends with the image's length and offset in the file.
constexpr qsizetype kHeaderBytes = 6;
constexpr qsizetype kEntryBytes = 16;
constexpr qsizetype kEntryLengthAt = 8;
constexpr qsizetype kEntryOffsetAt = 12;
constexpr quint16 kIconType = 1;
constexpr int kLargestSidePixels = 256;

// Qt's ico writer stores one image per file; its entry and bytes are taken
// from there, so each image is encoded the way Windows has always read it.
std::optional<QByteArray> singleImageIcoFile(const QImage& image)
{
    if (image.isNull() || image.width() > kLargestSidePixels ||
        image.height() > kLargestSidePixels) {
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(image) || bytes.size() < kHeaderBytes + kEntryBytes) {
        return std::nullopt;
    }
    return bytes;
}

void appendWord(QByteArray& bytes, quint16 word)
{
    char little[sizeof word];
    qToLittleEndian(word, little);
    bytes.append(little, sizeof little);
}

} // namespace

std::optional<QByteArray> icoFileOf(const QList<QImage>& images)
{
    if (images.isEmpty() || images.size() > 0xffff) {
        return std::nullopt;
    }
    const qsizetype firstImageAt = kHeaderBytes + kEntryBytes * images.size();
    QByteArray directory;
    QByteArray imageBytes;
    for (const QImage& image : images) {
        const std::optional<QByteArray> single = singleImageIcoFile(image);
        if (!single) {
            return std::nullopt;
        }
        QByteArray entry = single->mid(kHeaderBytes, kEntryBytes);
        const auto length = qFromLittleEndian<quint32>(entry.constData() + kEntryLengthAt);
        const auto offset = qFromLittleEndian<quint32>(entry.constData() + kEntryOffsetAt);
        if (qsizetype(offset) + qsizetype(length) > single->size()) {
            return std::nullopt;
        }
        qToLittleEndian(quint32(firstImageAt + imageBytes.size()), entry.data() + kEntryOffsetAt);
        directory += entry;
        imageBytes += single->mid(offset, length);
    }

    QByteArray file;
    appendWord(file, 0);
    appendWord(file, kIconType);
    appendWord(file, quint16(images.size()));
    return file + directory + imageBytes;
}

} // namespace flipbook
