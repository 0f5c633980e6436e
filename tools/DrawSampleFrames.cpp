// Draws the four sample frames of the flip-book, a ball bouncing across a
// meadow with its frame number in the corner, as M131.jpg to M134.jpg.
//
//   draw_sample_frames OUTPUT_FOLDER

#include "SevenSegment.h"

#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kWidth = 297;
constexpr int kHeight = 185;
constexpr int kFrames = 4;
constexpr int kJpegQuality = 90;
constexpr int kDotsPerMeter = 3780;

QImage drawFrame(int frame)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // 96 dots per inch, as the files have always said, whatever the machine
    // that draws them.
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(110, 170, 235));
    sky.setColorAt(1.0, QColor(200, 230, 255));
    painter.fillRect(image.rect(), sky);

    const qreal groundY = kHeight - 40;
    painter.fillRect(QRectF(0, groundY, kWidth, kHeight - groundY), QColor(90, 160, 70));

    // One bounce across the picture: the ball rises and falls over the four
    // frames and squashes a little where it touches the ground.
    const qreal progress = (frame - 1) / qreal(kFrames - 1);
    const qreal radius = 18;
    const qreal x = 40 + progress * (kWidth - 80);
    const qreal height = std::sin(progress * std::numbers::pi) * 90;
    const qreal y = groundY - radius - height;
    const bool touching = height < 1.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    const qreal shadow = radius * (1.0 - height / 180.0);
    painter.drawEllipse(QPointF(x, groundY + 4), shadow, shadow / 4);

    painter.setBrush(QColor(225, 60, 40));
    painter.setPen(QPen(QColor(140, 30, 20), 2));
    const qreal squash = touching ? 0.8 : 1.0;
    painter.drawEllipse(QPointF(x, y + radius * (1 - squash)), radius / squash, radius * squash);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRoundedRect(QRectF(kWidth - 42, 8, 34, 50), 5, 5);
    painter.setBrush(QColor(30, 30, 30));
    drawSevenSegmentDigit(painter, frame, QRectF(kWidth - 36, 14, 22, 38));
    painter.end();
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    // Painting on an image needs no window system: no platform is started,
    // so the build's output carries none of its warnings.
    const QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_sample_frames OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int frame = 1; frame <= kFrames; ++frame) {
        const QString file = QStringLiteral("%1/M13%2.jpg").arg(folder).arg(frame);
        if (!drawFrame(frame).save(file, "JPG", kJpegQuality)) {
            std::fprintf(stderr, "draw_sample_frames: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
