#pragma once

#include "picture/PictureDecoder.h"
#include "picture/PictureLimits.h"
#include "picture/PictureLoad.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <stop_token>

namespace flipbook {

// Reads frame files afresh from disk on every call (nothing is cached by path)
// and decodes them. Holds its buffers from one read to the next so that a loop
// of same-sized frames does not allocate anew on every tick.
class PictureReader {
public:
    // Checked files are shared with the decoder; see PictureDecoder.
    explicit PictureReader(const PictureLimits& limits = {},
                           std::shared_ptr<CheckedFiles> checked = {});

    // Refuses, before reading it, anything that is not a regular file, since
    // reading a pipe or a device could block forever. With a view, only the
    // part of the picture inside it may be decoded (see PictureDecoder); the
    // load then carries the file's bytes. Once stop is asked for, the read
    // ends at the decoder's next look at it and fails with a reason of its
    // own. The reader may move from thread to thread between reads, but is
    // used by one at a time.
    PictureLoad read(const QString& path, const std::optional<QRect>& view = std::nullopt,
                     std::stop_token stop = {});

    // Hands back a picture that is no longer shown, so its memory and its
    // file's can hold a later frame. Memory is written only once no copy of
    // it is left, so handing back a picture that is still on screen is harmless.
    void recycle(PictureLoad shown);

private:
    PictureDecoder m_decoder;
    QByteArray m_fileBytes;
};

} // namespace flipbook
