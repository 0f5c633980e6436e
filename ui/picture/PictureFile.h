#pragma once

#include <QByteArray>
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

// Reads frame files afresh from disk on every call (nothing is cached by path)
// and decodes them. Holds its buffers from one read to the next so that a loop
// of same-sized frames does not allocate anew on every tick.
class PictureReader {
public:
    // Refuses, before reading it, anything that is not a regular file, since
    // reading a pipe or a device could block forever.
    PictureLoad read(const QString& path);

    // Hands back a picture that is no longer shown, so its memory can hold a
    // later frame.
    void recycle(QImage picture);

private:
    QByteArray m_fileBytes;
    QImage m_spare;
};

} // namespace flipbook
