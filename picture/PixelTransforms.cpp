#include "picture/PixelTransforms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace flipbook {
namespace {

// Square tiles keep both the rows read and the rows written in cache while
// a picture is turned by a quarter.
constexpr int kTile = 32;

// Where the target pixel (x, y) comes from: source x = ax x + bx y + cx, and
// likewise for y, for a source of width w and height h.
struct SourceMap {
    int ax, bx, cx;
    int ay, by, cy;
};

SourceMap sourceMapFor(ExifOrientation orientation, int w, int h)
{
    switch (orientation) {
    case ExifOrientation::Normal:
        return {1, 0, 0, 0, 1, 0};
    case ExifOrientation::MirrorHorizontal:
        return {-1, 0, w - 1, 0, 1, 0};
    case ExifOrientation::Rotate180:
        return {-1, 0, w - 1, 0, -1, h - 1};
    case ExifOrientation::MirrorVertical:
        return {1, 0, 0, 0, -1, h - 1};
    case ExifOrientation::Transpose:
        return {0, 1, 0, 1, 0, 0};
    case ExifOrientation::Rotate90:
        return {0, 1, 0, -1, 0, h - 1};
    case ExifOrientation::Transverse:
        return {0, -1, w - 1, -1, 0, h - 1};
    case ExifOrientation::Rotate270:
        return {0, -1, w - 1, 1, 0, 0};
    }
    return {1, 0, 0, 0, 1, 0};
}

ExifOrientation inverseOf(ExifOrientation orientation)
{
    switch (orientation) {
    case ExifOrientation::Rotate90:
        return ExifOrientation::Rotate270;
    case ExifOrientation::Rotate270:
        return ExifOrientation::Rotate90;
    default:
        // Every mirror, the half turn and the two diagonal flips undo themselves.
        return orientation;
    }
}

// Fills the part of target inside the rectangle from source, whose top row is
// row sourceTop of the picture the map reads from.
template <typename Pixel>
void orientPixels(const QImage& source, int sourceTop, const SourceMap& map, QImage& target,
                  QRect part)
{
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    const qsizetype stepAlongX = map.ax * qsizetype(sizeof(Pixel)) + map.ay * sourceStride;
    for (int tileY = part.top(); tileY <= part.bottom(); tileY += kTile) {
        const int endY = std::min(tileY + kTile, part.bottom() + 1);
        for (int tileX = part.left(); tileX <= part.right(); tileX += kTile) {
            const int endX = std::min(tileX + kTile, part.right() + 1);
            for (int y = tileY; y < endY; ++y) {
                auto* out = reinterpret_cast<Pixel*>(target.scanLine(y)) + tileX;
                const int sx = map.ax * tileX + map.bx * y + map.cx;
                const int sy = map.ay * tileX + map.by * y + map.cy - sourceTop;
                const uchar* in = sourceBits + sy * sourceStride + sx * qsizetype(sizeof(Pixel));
                for (int x = tileX; x < endX; ++x) {
                    std::memcpy(out++, in, sizeof(Pixel));
                    in += stepAlongX;
                }
            }
        }
    }
}

} // namespace

QSize orientedSize(QSize stored, ExifOrientation orientation)
{
    return swapsWidthAndHeight(orientation) ? stored.transposed() : stored;
}

QRect storedRectOf(QRect upright, QSize stored, ExifOrientation orientation)
{
    const SourceMap map = sourceMapFor(orientation, stored.width(), stored.height());
    auto storedPoint = [&map](QPoint p) {
        return QPoint(map.ax * p.x() + map.bx * p.y() + map.cx,
                      map.ay * p.x() + map.by * p.y() + map.cy);
    };
    // Opposite corners stay opposite under every turn and mirror.
    const QPoint a = storedPoint(upright.topLeft());
    const QPoint b = storedPoint(upright.bottomRight());
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

void orientBandInto(const QImage& band, int firstRow, int rows, QSize storedSize,
                    ExifOrientation orientation, QImage& target)
{
    const SourceMap map = sourceMapFor(orientation, storedSize.width(), storedSize.height());
    // Where the band's rows land: the stored rectangle taken the other way.
    const QRect part = storedRectOf(QRect(0, firstRow, storedSize.width(), rows),
                                    orientedSize(storedSize, orientation), inverseOf(orientation));
    if (band.depth() == 8) {
        orientPixels<std::uint8_t>(band, firstRow, map, target, part);
    } else {
        orientPixels<std::uint32_t>(band, firstRow, map, target, part);
    }
}

void cmykToRgbInPlace(QImage& picture, bool inverted)
{
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            uchar* pixel = line + x * 4;
            int c = pixel[0];
            int m = pixel[1];
            int ye = pixel[2];
            int k = pixel[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            // With inverted inks each byte is already the light let through.
            const QRgb rgb = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (ye * k + 127) / 255);
            std::memcpy(pixel, &rgb, sizeof rgb);
        }
    }
}

} // namespace flipbook
