#include "SevenSegment.h"

#include <QPainter>
#include <array>

namespace {

// Segments a to g, clockwise from the top, then the middle bar.
constexpr std::array<unsigned char, 10> kSegmentsOfDigit = {
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
    0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111};

} // namespace

void drawSevenSegmentDigit(QPainter& painter, int digit, const QRectF& box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal t = w * 0.18; // bar thickness
    const qreal x = box.left();
    const qreal y = box.top();
    const std::array<QRectF, 7> segments = {
        QRectF(x + t, y, w - 2 * t, t),                             // a: top
        QRectF(x + w - t, y + t, t, h / 2 - 1.5 * t),               // b: upper right
        QRectF(x + w - t, y + h / 2 + 0.5 * t, t, h / 2 - 1.5 * t), // c: lower right
        QRectF(x + t, y + h - t, w - 2 * t, t),                     // d: bottom
        QRectF(x, y + h / 2 + 0.5 * t, t, h / 2 - 1.5 * t),         // e: lower left
        QRectF(x, y + t, t, h / 2 - 1.5 * t),                       // f: upper left
        QRectF(x + t, y + h / 2 - t / 2, w - 2 * t, t),             // g: middle
    };
    const unsigned char lit = kSegmentsOfDigit.at(static_cast<std::size_t>(digit % 10));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (lit & (1u << i)) {
            painter.drawRect(segments[i]);
        }
    }
}
