#pragma once

#include <QRectF>

class QPainter;

// Draws a decimal digit as a seven-segment figure filling box, so the frames
// carry their number without depending on any installed font.
void drawSevenSegmentDigit(QPainter& painter, int digit, const QRectF& box);
