/*
 * Returns the image it was given, pixels uncopied, when the orientation is Normal; otherwise turns
 * all its rows in a single band into a new image of the same format, so both are in memory until
 * it returns.
 */
#include "picture/UprightPicture.h"

#include "picture/PictureFailures.h"
#include "picture/PixelTransforms.h"
#include "picture/PrefilledImage.h"

#include <utility>

namespace flipbook {

PictureLoad uprightPicture(QImage stored, ExifOrientation orientation)
{
    if (orientation == ExifOrientation::Normal) {
        return {std::move(stored), {}};
    }
    const QSize storedSize = stored.size();
    QImage upright = prefilledImage(orientedSize(storedSize, orientation), stored.format(), {});
    if (upright.isNull()) {
        return {{}, picture_failure::outOfMemory(storedSize)};
    }
    orientBandInto(stored, 0, storedSize.height(), storedSize, orientation, upright);
    return {std::move(upright), {}};
}

} // namespace flipbook
