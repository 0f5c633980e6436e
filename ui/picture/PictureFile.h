#pragma once

#include "ui/picture/PictureLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <memory>

namespace flipbook {

class TurboJpegDecoder;

// A picture, or the reason in plain words why there is none.
struct PictureLoad {
    QImage image;
    QString failure;

    bool succeeded() const { return failure.isEmpty(); }
};

// Decodes a whole file's bytes, the format told by the content and not by any
// name. Never throws and never returns a partly decoded picture as a success.
PictureLoad decodePicture(QByteArrayView bytes, const PictureLimits& limits = {});

// Turns bytes into pictures, holding the decoder and its buffers from one
// picture to the next.
class PictureDecoder {
public:
    explicit PictureDecoder(const PictureLimits& limits = {});
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    PictureLoad decode(QByteArrayView bytes);

    // See PictureReader::recycle.
    void recycle(QImage picture) { m_spare = std::move(picture); }

    const PictureLimits& limits() const { return m_limits; }

private:
    PictureLimits m_limits;
    std::unique_ptr<TurboJpegDecoder> m_jpeg;
    QImage m_spare;
};

// Reads frame files afresh from disk on every call (nothing is cached by path)
// and decodes them. Holds its buffers from one read to the next so that a loop
// of same-sized frames does not allocate anew on every tick.
class PictureReader {
public:
    explicit PictureReader(const PictureLimits& limits = {});

    // Refuses, before reading it, anything that is not a regular file, since
    // reading a pipe or a device could block forever.
    PictureLoad read(const QString& path);

    // Hands back a picture that is no longer shown, so its memory can hold a
    // later frame. Its memory is written only once no copy of it is left, so
    // handing back a picture that is still on screen is harmless.
    void recycle(QImage picture);

private:
    PictureDecoder m_decoder;
    QByteArray m_fileBytes;
};

} // namespace flipbook
