#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <optional>

namespace flipbook {

// The bytes of one Windows icon file holding every image given, in order, so
// the program's executable can carry its icon at more than one size. Empty
// when there is no image or one cannot be encoded (wider than 256 pixels, or
// no ico writer in this Qt).
std::optional<QByteArray> icoFileOf(const QList<QImage>& images);

} // namespace flipbook
