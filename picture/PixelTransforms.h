#pragma once

#include "picture/ExifOrientation.h"

#include <QImage>
#include <QRect>
#include <QSize>

namespace flipbook {

// The size a picture of the given stored size has once turned upright.
QSize orientedSize(QSize stored, ExifOrientation orientation);

// The rectangle of the stored picture that ends up as the given rectangle of
// the upright one: what must be decoded to show that part of it. Turning the
// stored rectangle's pixels upright gives exactly that part.
QRect storedRectOf(QRect upright, QSize stored, ExifOrientation orientation);

// Copies source into target turned upright. Target must already have the
// oriented size and the source's format (1 or 4 bytes a pixel); writing into a
// buffer kept from frame to frame spares a fresh allocation every tick.
void orientInto(const QImage& source, ExifOrientation orientation, QImage& target);

// Turns pixels decoded as C, M, Y, K bytes into RGB32 in place. Adobe's
// files store the inks inverted (255 meaning none), the others as they are.
void cmykToRgbInPlace(QImage& picture, bool inverted);

} // namespace flipbook
