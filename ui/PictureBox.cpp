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

QRect PictureBox::view() const
{
    const QWidget* top = window();
    return top->rect().translated(-mapTo(top, contentsRect().topLeft()));
}

PictureLoad PictureBox::replacePicture(PictureLoad frame)
{
    if (frame.size.isEmpty()) {
        frame.size = frame.image.size();
    }
    PictureLoad previous = std::exchange(m_frame, std::move(frame));
    ++m_frameNumber;
    // A picture without transparency covers the inside and the sunken border
    // covers the rest, so the window's background beneath need not be painted
    // first. An empty box or a see-through picture lets it show.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 !m_frame.image.isNull() && !m_frame.image.hasAlphaChannel());
    const int border = 2 * frameWidth();
    const QSize fitted = m_frame.size + QSize(border, border);
    if (fitted != size()) {
        // A resize repaints the whole box, border and all.
        resize(fitted);
    } else {
        // Only the picture changed; the border is as it was.
        update(contentsRect());
    }
    return previous;
}

std::optional<PictureBox::MissingPart> PictureBox::missingPart() const
{
    if (m_frame.image.isNull() || m_frame.bytes.isEmpty()) {
        return std::nullopt;
    }
    const QRect inView = view();
    const QRect needed = inView & QRect({0, 0}, m_frame.size);
    if (needed.isEmpty() || m_frame.part().contains(needed)) {
        return std::nullopt;
    }
    return MissingPart{m_frame.bytes, inView, m_frameNumber};
}

void PictureBox::addPart(std::uint64_t frame, PictureLoad more)
{
    // The bytes were judged whole when they were read; only memory can fail here.
    if (frame != m_frameNumber || !more.succeeded()) {
        return;
    }
    const QRect before = m_frame.part();
    m_frame.image = std::move(more.image);
    m_frame.origin = more.origin;
    const QRegion added = QRegion(m_frame.part()).subtracted(before);
    update(added.translated(contentsRect().topLeft()) & contentsRect());
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (m_frame.image.isNull()) {
        painter.fillRect(inside, palette().button());
    } else {
        const QRect held(inside.topLeft() + m_frame.origin, m_frame.image.size());
        // Controls lying over the picture make the area to paint a region of
        // many rectangles. Qt copies a picture straight into the window only
        // within a single rectangle; in a region it falls back to a general
        // fill, split over worker threads, that costs many times as much. So
        // the picture goes up one rectangle at a time.
        for (const QRect& part : event->region()) {
            const QRect shown = part & inside;
            if (shown.isEmpty()) {
                continue;
            }
            painter.setClipRect(shown);
            painter.drawImage(held.topLeft(), m_frame.image);
            if (!held.contains(shown)) {
                // Pixels not decoded (out of sight, or memory ran out for
                // them) show the box's own background, never an older frame.
                for (const QRect& bare : QRegion(shown).subtracted(held)) {
                    painter.fillRect(bare, palette().button());
                }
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
        // The border's rectangles are filled one by one: after the picture's
        // own clips, a clip region here would not hold, and the fill would
        // cover the frame.
        for (const QRect& border : QRegion(rect()).subtracted(inside)) {
            painter.fillRect(border, palette().highlight());
        }
        return;
    }
    painter.end();
    QFrame::paintEvent(event);
}

} // namespace flipbook
