/*
 * Paints and saves four JPEG test frames that are costly to decode. Each frame gets a gradient,
 * then many random shapes, then noise over the whole image, and is compressed and written under
 * the name framePath gives. The random generators are seeded from the frame number, so the four
 * frames differ from each other while their seeds stay the same from run to run.
 */
#include "DetailedFrames.h"

#include "support/pictures/FixtureFolder.h"
#include "support/pictures/JpegFixtures.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace flipbook::bench {
namespace {

constexpr int kJpegQuality = 90;
constexpr int kGrainAmplitude = 10;

QColor randomColour(std::mt19937& random)
{
    std::uniform_int_distribution<int> channel(0, 255);
    return QColor(channel(random), channel(random), channel(random));
}

void paintScene(QImage& image, int frame)
{
    std::mt19937 random(static_cast<std::mt19937::result_type>(1000 + frame));
    const QSize size = image.size();
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, w, h);
    // Hues step by 70 degrees a frame and wrap at 360: frame 4 starts at 280 and ends at 70, from
    // 430.
    sky.setColorAt(0.0, QColor::fromHsv((frame * 70) % 360, 120, 230));
    sky.setColorAt(1.0, QColor::fromHsv((frame * 70 + 150) % 360, 200, 90));
    painter.fillRect(image.rect(), sky);

    // As many shapes as a busy photograph has edges: scaled with the area so
    // every size has the same density of detail.
    const int shapes = std::max(40, int(w * h / 4000));
    std::uniform_real_distribution<qreal> along(0.0, 1.0);
    // A 4000 by 3000 frame gets 3000 shapes; 297 by 185 would get 13 by area, so the minimum of 40
    // applies.
    for (int i = 0; i < shapes; ++i) {
        const QPointF centre(along(random) * w, along(random) * h);
        // Multiplying two draws favours small shapes. The radius lies between 0.5 and 5.5 percent
        // of width plus height, so 35 to 385 pixels at 4000 by 3000.
        const qreal radius = (0.005 + 0.05 * along(random) * along(random)) * (w + h);
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0.0, randomColour(random));
        QColor rim = randomColour(random);
        rim.setAlpha(int(along(random) * 200));
        glow.setColorAt(1.0, rim);
        painter.setBrush(glow);
        painter.setPen(QPen(randomColour(random), 1 + along(random) * radius / 20));
        if (i % 3 == 0) {
            painter.drawRect(QRectF(centre, QSizeF(radius, radius * 0.6)));
        } else {
            painter.drawEllipse(centre, radius, radius * (0.3 + along(random)));
        }
    }
}

// Sensor-like grain: small independent changes to every channel of every pixel.
void addGrain(QImage& image, int frame)
{
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(7 + frame));
    for (int y = 0; y < image.height(); ++y) {
        // Treating the row as QRgb values relies on the 32-bit format the image was created with.
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One draw serves all three channels, each taking its noise from a different bit
            // position.
            const std::uint32_t noise = random();
            auto shifted = [&](int channel, int bits) {
                // The remainder is 0 to 20, so the offset is -10 to 10. A channel of 250 moved by
                // 10 is held at 255 instead of wrapping to a dark value.
                const int offset =
                    int((noise >> bits) % (2 * kGrainAmplitude + 1)) - kGrainAmplitude;
                return std::clamp(channel + offset, 0, 255);
            };
            const QRgb was = pixel[x];
            pixel[x] =
                qRgb(shifted(qRed(was), 0), shifted(qGreen(was), 8), shifted(qBlue(was), 16));
        }
    }
}

} // namespace

QString framePath(const QString& folder, int frame)
{
    // Frame 3 in folder /tmp/a is /tmp/a/GCL/M133.jpg.
    return QStringLiteral("%1/GCL/M13%2.jpg").arg(folder).arg(frame);
}

void writeDetailedFrames(const QString& folder, QSize size)
{
    if (!QDir(folder).mkpath(QStringLiteral("GCL"))) {
        throw std::runtime_error("cannot make the frame folder");
    }
    for (int frame = 1; frame <= 4; ++frame) {
        QImage image(size, QImage::Format_RGB32);
        paintScene(image, frame);
        addGrain(image, frame);
        const QString path = framePath(folder, frame);
        if (!fixtures::writeFile(path, fixtures::compressJpeg(image, {.quality = kJpegQuality}))) {
            throw std::runtime_error("cannot write " + path.toStdString());
        }
    }
}

} // namespace flipbook::bench
