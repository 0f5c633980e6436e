#include "ui/PictureBox.h"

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
    const int border = 2 * frameWidth();
    const QSize fitted = m_picture.size() + QSize(border, border);
    if (fitted != size()) {
        resize(fitted);
    }
    update();
    return previous;
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (m_picture.isNull()) {
        painter.fillRect(inside, palette().button());
    } else {
        painter.drawImage(inside.topLeft(), m_picture);
    }
    painter.end();
    QFrame::paintEvent(event);
}

} // namespace flipbook
