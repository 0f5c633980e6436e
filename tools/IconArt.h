#pragma once

#include <QImage>

namespace flipbook {

// The program's icon, a small stack of flip-book pages with a ball in flight on
// the top page, drawn at size x size pixels on a transparent background.
// packaging/icon.svg is the same drawing by hand, for desktops that scale.
QImage drawProgramIcon(int size);

} // namespace flipbook
