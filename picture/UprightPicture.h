#pragma once

#include "picture/ExifOrientation.h"
#include "picture/PictureLoad.h"

#include <QImage>

namespace flipbook {

// A picture decoded whole, as it is to be shown: itself when it stands as
// stored, otherwise a turned copy of it, or the want of memory for that copy.
PictureLoad uprightPicture(QImage stored, ExifOrientation orientation);

} // namespace flipbook
