#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

namespace flipbook {

// A picture, or the reason in plain words why there is none. The image may
// hold only part of the picture: the part that can be seen, when the decode
// was asked for no more.
struct PictureLoad {
    QImage image;
    QString failure = {};
    // The whole picture's size, upright; what the picture box fits itself to.
    QSize size = {};
    // Where the image's top-left pixel lies in the whole picture.
    QPoint origin = {};
    // The file's bytes the picture came from, when the reader read them and
    // the image holds only part of the picture: more of the same picture can
    // be decoded from them without reading the file again, which by then may
    // hold another version.
    QByteArray bytes = {};

    bool succeeded() const { return failure.isEmpty(); }
    // The part of the whole picture the image holds.
    QRect part() const { return {origin, image.size()}; }
};

} // namespace flipbook
