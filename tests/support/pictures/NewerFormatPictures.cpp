/*
 * Helpers shared by the rows of several formats: one makes a noise picture with alpha, one
 * rewrites the size an AVIF or HEIF file claims, and one turns a stored picture upright. Each
 * returns a new or shared picture or array and leaves its argument as it was.
 */
#include "support/pictures/NewerFormatRows.h"

#include <QTransform>
#include <cstdint>
#include <random>

namespace flipbook::fixtures {
namespace {

// Overwrites four bytes that must already exist: 12000 becomes 00 00 2E E0.
void putBigEndian32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    }
}

} // namespace

// The file must contain an ispe box; the first one found is changed and the length stays the same.
QByteArray withClaimedExtents(const QByteArray& file, QSize size)
{
    QByteArray claimed = file;
    // After the box type: version and flags, then width and height.
    const qsizetype at = claimed.indexOf("ispe") + 4 + 4;
    putBigEndian32(claimed, at, static_cast<std::uint32_t>(size.width()));
    putBigEndian32(claimed, at + 4, static_cast<std::uint32_t>(size.height()));
    return claimed;
}

QImage translucentNoisePicture(QSize size, unsigned seed)
{
    QImage picture(size, QImage::Format_ARGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_int_distribution<int> opacity(1, 255);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Drawn in separate statements because C++ leaves the order of argument evaluation
            // open, and the channels could otherwise swap between compilers.
            const int red = channel(random);
            const int green = channel(random);
            const int blue = channel(random);
            picture.setPixel(x, y, qRgba(red, green, blue, opacity(random)));
        }
    }
    return picture;
}

QImage uprightFor(const QImage& stored, int orientation)
{
    // Qt's y axis points down, so a positive angle turns clockwise.
    const auto turned = [&stored](int degrees) {
        return stored.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return turned(180);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        // The turn takes (x, y) to (height - 1 - y, x) and the mirroring then gives (y, x), a
        // plain transpose.
        return turned(90).mirrored(true, false);
    case 6:
        return turned(90);
    case 7:
        return turned(270).mirrored(true, false);
    case 8:
        return turned(270);
    // Covers 1, already upright, and numbers outside Exif's range.
    default:
        return stored;
    }
}

} // namespace flipbook::fixtures
