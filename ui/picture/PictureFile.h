#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace flipbook {

// A picture, or the reason in plain words why there is none.
struct PictureLoad {
    QImage image;
    QString failure;

    bool succeeded() const { return failure.isEmpty(); }
};

// Decodes a whole file's bytes, the format told by the content and not by any
// name. Never throws and never returns a partly decoded picture as a success.
PictureLoad decodePicture(QByteArrayView bytes);

// Reads the file at path afresh from disk (no cache) and decodes it. Refuses,
// before opening it, anything that is not a regular file, since reading a pipe
// or a device could block forever.
PictureLoad readPictureFile(const QString& path);

} // namespace flipbook
