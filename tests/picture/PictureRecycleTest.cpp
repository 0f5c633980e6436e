// The reader decodes into the memory of a picture handed back to it, but
// only when no one else still holds that picture: the one on screen must stay
// whole until the next one has fully decoded, and after a failed load too.
#include "picture/PictureReader.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/JpegEdits.h"
#include "support/pictures/JpegFixtures.h"

#include <gtest/gtest.h>

namespace flipbook {
namespace {

using namespace fixtures;

constexpr QSize kSize(64, 48);

QImage plainPicture(QRgb colour)
{
    QImage picture(kSize, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Overwrites a stretch in the middle of the coded picture data with bytes that
// hold no marker.
QByteArray withGarbledScanData(QByteArray jpeg)
{
    const qsizetype scan = findMarker(jpeg, 0xDA);
    const qsizetype from = scan + (jpeg.size() - scan) / 2;
    for (qsizetype i = from; i < from + 64 && i < jpeg.size() - 2; ++i) {
        jpeg[i] = static_cast<char>(0x5A + (i % 7));
    }
    return jpeg;
}

class PictureRecycleTest : public ::testing::Test {
protected:
    FixtureFolder folder;
    QString red = folder.write("red.jpg", compressJpeg(plainPicture(qRgb(255, 0, 0))));
    QString blue = folder.write("blue.jpg", compressJpeg(plainPicture(qRgb(0, 0, 255))));
    // Every marker in place, so the decoder itself runs into the damage midway.
    QString damaged =
        folder.write("damaged.jpg", withGarbledScanData(compressJpeg(quadrantPicture(kSize))));
};

// Without reuse every tick of a large frame pays for fresh memory.
TEST_F(PictureRecycleTest, DecodesIntoAPictureNoOneHolds)
{
    PictureReader reader;
    PictureLoad first = reader.read(red);
    ASSERT_TRUE(first.succeeded());
    const uchar* memory = first.image.constBits();
    reader.recycle(std::move(first));

    const PictureLoad second = reader.read(blue);
    ASSERT_TRUE(second.succeeded());
    EXPECT_EQ(second.image.constBits(), memory);
    EXPECT_TRUE(quadrantsMatch(sampleQuadrants(second.image), {qRgb(0, 0, 255), qRgb(0, 0, 255),
                                                               qRgb(0, 0, 255), qRgb(0, 0, 255)}));
}

// Whether the next file is good or damaged, a picture still shown while it
// was handed back keeps every pixel.
TEST_F(PictureRecycleTest, NeverWritesOverAPictureStillShown)
{
    for (const QString& next : {blue, damaged}) {
        SCOPED_TRACE(next.toStdString());
        PictureReader reader;
        PictureLoad first = reader.read(red);
        ASSERT_TRUE(first.succeeded());
        const QImage shown = first.image;
        const QImage before = shown.copy();
        reader.recycle(std::move(first));

        const PictureLoad second = reader.read(next);
        EXPECT_EQ(second.succeeded(), next == blue) << second.failure.toStdString();
        EXPECT_EQ(shown, before);
        if (second.succeeded()) {
            EXPECT_NE(second.image.constBits(), shown.constBits());
        }
    }
}

// A picture of another size cannot hold the next frame; it is let go, not
// written past its end.
TEST_F(PictureRecycleTest, ShowsAFrameOfAnotherSizeAfterRecycling)
{
    PictureReader reader;
    reader.recycle({plainPicture(qRgb(0, 255, 0)).scaled(8, 8)});
    const PictureLoad load =
        reader.read(folder.write("big.jpg", compressJpeg(quadrantPicture({200, 100}))));
    ASSERT_TRUE(load.succeeded());
    EXPECT_EQ(load.image.size(), QSize(200, 100));
    EXPECT_TRUE(quadrantsMatch(sampleQuadrants(load.image), quadrantColours()));
}

} // namespace
} // namespace flipbook
