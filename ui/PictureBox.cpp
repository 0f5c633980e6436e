#include "ui/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <utility>

namespace flipbook {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

QImage PictureBox::replacePicture(QImage picture)
{
    QImage previous = std::exchange(m_picture, std::move(picture));
    // A picture without transparency covers the inside and the sunken border
    // covers the rest, so the window's background beneath need not be painted
    // first. An empty box or a see-through picture lets it show.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_picture.isNull() && !m_picture.hasAlphaChannel());
    const int border = 2 * frameWidth();
    const QSize fitted = m_picture.size() + QSize(border, border);
    if (fitted != size()) {
        // A resize repaints the whole box, border and all.
        resize(fitted);
    } else {
        // Only the picture changed; the border is as it was.
        update(contentsRect());
    }
    return previous;
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (m_picture.isNull()) {
        painter.fillRect(inside, palette().button());
    } else {
        // Controls lying over the picture make the area to paint a region of
        // many rectangles. Qt copies a picture straight into the window only
        // within a single rectangle; in a region it falls back to a general
        // fill, split over worker threads, that costs many times as much. So
        // the picture goes up one rectangle at a time.
        for (const QRect& part : event->region()) {
            const QRect shown = part & inside;
            if (!shown.isEmpty()) {
                painter.setClipRect(shown);
                painter.drawImage(inside.topLeft(), m_picture);
            }
        }
        painter.setClipping(false);
    }
    // A new frame repaints only the inside; drawing the border regardless
    // would cost a second painter, and its allocations, on every tick. A
    // change of focus repaints the whole box.
    if (inside.contains(event->rect())) {
        return;
    }
    if (hasFocus()) {
        // The box takes focus first; the highlight in place of the sunken
        // border shows a keyboard user where it is, without covering the picture.
        painter.setClipRegion(QRegion(rect()).subtracted(inside));
        painter.fillRect(rect(), palette().highlight());
        return;
    }
    painter.end();
    QFrame::paintEvent(event);
}

} // namespace flipbook
