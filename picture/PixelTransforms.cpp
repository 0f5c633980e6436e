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

template <typename Pixel>
void orientPixels(const QImage& source, const SourceMap& map, QImage& target)
{
    const uchar* sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    const qsizetype stepAlongX = map.ax * qsizetype(sizeof(Pixel)) + map.ay * sourceStride;
    const int width = target.width();
    const int height = target.height();
    for (int tileY = 0; tileY < height; tileY += kTile) {
        const int endY = std::min(tileY + kTile, height);
        for (int tileX = 0; tileX < width; tileX += kTile) {
            const int endX = std::min(tileX + kTile, width);
            for (int y = tileY; y < endY; ++y) {
                auto* out = reinterpret_cast<Pixel*>(target.scanLine(y)) + tileX;
                const int sx = map.ax * tileX + map.bx * y + map.cx;
                const int sy = map.ay * tileX + map.by * y + map.cy;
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

void orientInto(const QImage& source, ExifOrientation orientation, QImage& target)
{
    const SourceMap map = sourceMapFor(orientation, source.width(), source.height());
    if (source.depth() == 8) {
        orientPixels<std::uint8_t>(source, map, target);
    } else {
        orientPixels<std::uint32_t>(source, map, target);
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
