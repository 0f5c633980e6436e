#pragma once

#include "picture/PictureLimits.h"

#include <QByteArrayView>

namespace flipbook {

struct PictureLoad;

// Decodes every format but JPEG with Qt's readers (PNG, GIF, BMP and the
// rest), the format told by the content. The size in the header is checked
// before any pixel memory is taken.
PictureLoad decodeWithQt(QByteArrayView bytes, const PictureLimits& limits);

} // namespace flipbook
