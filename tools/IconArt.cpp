#include "IconArt.h"

#include <QPainter>
#include <QPainterPath>

namespace flipbook {
namespace {

constexpr int kDotsPerMeter = 3780;

} // namespace

QImage drawProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // 96 dots per inch, as the files have always said, whatever the machine
    // that draws them.
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);

    // Three pages fanned out behind each other, the back ones paler.
    const QColor pageEdge(40, 70, 90);
    const QColor pages[] = {QColor(200, 230, 240), QColor(225, 245, 250), QColor(255, 255, 255)};
    for (int i = 0; i < 3; ++i) {
        const qreal shift = (2 - i) * 5.0;
        painter.setPen(QPen(pageEdge, 2.0));
        painter.setBrush(pages[i]);
        painter.drawRoundedRect(QRectF(6 + shift, 4 + shift * 0.6, 44, 50), 4, 4);
    }

    // On the top page: the ball's path, faint copies where it was, the ball now.
    const QRectF top(6, 4, 44, 50);
    QPainterPath arc;
    arc.moveTo(top.left() + 6, top.bottom() - 8);
    arc.quadTo(top.center().x(), top.top() - 10, top.right() - 6, top.bottom() - 8);
    painter.setPen(QPen(QColor(150, 180, 200), 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arc);

    const QColor ball(230, 80, 40);
    for (int step = 0; step < 3; ++step) {
        QColor faded = ball;
        faded.setAlpha(70 + step * 60);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded);
        const QPointF at = arc.pointAtPercent(0.15 + step * 0.2);
        painter.drawEllipse(at, 3.5 + step, 3.5 + step);
    }
    painter.setBrush(ball);
    painter.setPen(QPen(ball.darker(140), 1.5));
    painter.drawEllipse(arc.pointAtPercent(0.78), 7, 7);
    painter.end();
    return image;
}

} // namespace flipbook
