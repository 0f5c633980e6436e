#pragma once

#include "picture/PictureLoad.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace flipbook {

// The slow half of showing a frame: everything that touches the disk or a
// decoder. Only a frame worker calls it, on its own thread, one call at a
// time, so a source needs no locking of its own.
class FramePictureSource {
public:
    virtual ~FramePictureSource() = default;

    // See PictureReader::read.
    virtual PictureLoad read(const QString& path, const std::optional<QRect>& view,
                             std::stop_token stop) = 0;
    // More of a frame already shown, decoded from its kept bytes for a view
    // that has grown; the file on disk may hold another picture by now. Stops,
    // as a read does, once stop is asked for.
    virtual PictureLoad decodeMore(const QByteArray& bytes, const QRect& view,
                                   std::stop_token stop) = 0;
    // See PictureReader::recycle.
    virtual void recycle(PictureLoad shown) = 0;
};

// Makes the source for each new worker. A worker left behind with a read that
// no longer matters keeps its own source, so the next one needs a fresh one.
using FramePictureSources = std::function<std::unique_ptr<FramePictureSource>()>;

// The frame files on disk, through the program's picture reader.
std::unique_ptr<FramePictureSource> diskPictureSource();

} // namespace flipbook
