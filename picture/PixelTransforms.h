#pragma once

#include "picture/ExifOrientation.h"

#include <QImage>
#include <QSize>

namespace flipbook {

// The size a picture of the given stored size has once turned upright.
QSize orientedSize(QSize stored, ExifOrientation orientation);

// Copies source into target turned upright. Target must already have the
// oriented size and the source's format (1 or 4 bytes a pixel); writing into a
// buffer kept from frame to frame spares a fresh allocation every tick.
void orientInto(const QImage& source, ExifOrientation orientation, QImage& target);

// Turns pixels decoded as C, M, Y, K bytes into RGB32 in place. Adobe's
// files store the inks inverted (255 meaning none), the others as they are.
void cmykToRgbInPlace(QImage& picture, bool inverted);

} // namespace flipbook
