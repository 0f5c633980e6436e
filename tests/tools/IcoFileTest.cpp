#include "IcoFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

struct ReadBack {
    QSize size;
    QColor centre;
    QColor corner;
};

// Reads every image of an icon file with Qt's own ico reader, a decoder
// independent of the packing under test.
std::vector<ReadBack> readIcoImages(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    std::vector<ReadBack> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (i > 0 && !reader.jumpToNextImage()) {
            break;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        images.push_back({image.size(), image.pixelColor(image.width() / 2, image.height() / 2),
                          image.pixelColor(0, 0)});
    }
    return images;
}

QImage solidWithClearCorner(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixelColor(0, 0, Qt::transparent);
    return image;
}

// A wrong offset or length in the directory shows as a missing, mis-sized or
// mis-coloured second image; a lost alpha channel as an opaque corner.
TEST(IcoFile, HoldsEveryImageInOrderWithItsTransparency)
{
    const std::optional<QByteArray> file =
        icoFileOf({solidWithClearCorner(16, QColor(200, 30, 30)),
                   solidWithClearCorner(32, QColor(20, 40, 220))});
    ASSERT_TRUE(file.has_value());

    const std::vector<ReadBack> images = readIcoImages(*file);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].size, QSize(16, 16));
    EXPECT_EQ(images[0].centre, QColor(200, 30, 30));
    EXPECT_EQ(images[0].corner.alpha(), 0);
    EXPECT_EQ(images[1].size, QSize(32, 32));
    EXPECT_EQ(images[1].centre, QColor(20, 40, 220));
    EXPECT_EQ(images[1].corner.alpha(), 0);
}

// The Windows build embeds this file as the executable's icon; the build here
// draws it too, so a wrong size list or an empty drawing is caught on Linux.
TEST(IcoFile, BuiltProgramIconHolds16And32PixelDrawings)
{
    QFile built(QStringLiteral(FLIPBOOK_ICO_FILE));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << FLIPBOOK_ICO_FILE;

    const std::vector<ReadBack> images = readIcoImages(built.readAll());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].size, QSize(16, 16));
    EXPECT_EQ(images[1].size, QSize(32, 32));
    for (const ReadBack& image : images) {
        EXPECT_GT(image.centre.alpha(), 0) << "the drawing is missing from the icon";
    }
}

} // namespace
} // namespace flipbook
