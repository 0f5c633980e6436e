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

// Copies rows firstRow to firstRow + rows - 1 of a stored picture of
// storedSize, held from band's top row on, into their place in target, the
// whole stored picture's upright form: turning a picture band by band needs
// no second copy of it. Band has the stored width and target's format.
void orientBandInto(const QImage& band, int firstRow, int rows, QSize storedSize,
                    ExifOrientation orientation, QImage& target);

// Turns pixels decoded as C, M, Y, K bytes into RGB32 in place. Adobe's
// files store the inks inverted (255 meaning none), the others as they are.
void cmykToRgbInPlace(QImage& picture, bool inverted);

} // namespace flipbook
