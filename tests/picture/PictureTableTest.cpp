// Every kind of thing that can sit at a frame's path, run through the real
// reading path.
#include "picture/JpegDecoder.h"
#include "picture/PictureReader.h"
#include "support/SamePixels.h"
#include "support/pictures/DecodePicture.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/FrameFileRows.h"
#include "support/pictures/GifEncoding.h"
#include "support/pictures/GifWriter.h"
#include "support/pictures/JpegEdits.h"
#include "support/pictures/JpegFixtures.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <vector>

namespace flipbook {
namespace {

using namespace fixtures;

class PictureTableTest : public ::testing::TestWithParam<FrameFileRow> {};

TEST_P(PictureTableTest, ShowsOrFailsAsTheTableSays)
{
    const FrameFileRow& row = GetParam();
    const FixtureFolder folder;
    const QString path = row.make(folder, QStringLiteral("M131.jpg"));
    PictureReader reader;
    const PictureLoad load = reader.read(path);
    if (!row.shown) {
        EXPECT_FALSE(load.succeeded());
        EXPECT_EQ(load.failure.toStdString(), row.failure.toStdString());
        EXPECT_TRUE(load.image.isNull());
        return;
    }
    ASSERT_TRUE(load.succeeded()) << load.failure.toStdString();
    EXPECT_EQ(load.image.size(), row.shown->size);
    if (row.shown->colours) {
        EXPECT_TRUE(quadrantsMatch(sampleQuadrants(load.image), *row.shown->colours));
    }
    if (row.shown->exactly) {
        EXPECT_TRUE(samePixels(load.image, row.shown->exactly()));
    }
}

// A pixel a decoder never writes shows whatever its buffer held before:
// decoded into buffers filled with 0x00 and with 0xFF, every accepted file
// must come out the same, whole and for a part crossing its corner.
class PictureDeterminismTest : public ::testing::TestWithParam<FrameFileRow> {};

// Off the top-left corner and across the first block edges.
constexpr QRect kCornerView(-3, 5, 29, 22);

TEST_P(PictureDeterminismTest, ShowsTheSameWhateverItsBufferHeldBefore)
{
    const FrameFileRow& row = GetParam();
    const FixtureFolder folder;
    QFile file(row.make(folder, QStringLiteral("M131.jpg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const std::optional<QRect>& view : {std::optional<QRect>(), std::optional(kCornerView)}) {
        SCOPED_TRACE(view ? "part" : "whole");
        std::vector<QImage> shown;
        for (const std::uint8_t fill : {0x00, 0xFF}) {
            PictureDecoder decoder(DecoderSettings{.limits = {}, .prefill = fill});
            const PictureLoad load = decoder.decode(bytes, view);
            ASSERT_TRUE(load.succeeded()) << load.failure.toStdString();
            shown.push_back(load.image);
        }
        EXPECT_TRUE(samePixels(shown[1], shown[0]));
    }
}

std::string rowName(const ::testing::TestParamInfo<FrameFileRow>& info)
{
    return info.param.name;
}

std::vector<FrameFileRow> shownRows()
{
    std::vector<FrameFileRow> rows = frameFileRows();
    std::erase_if(rows, [](const FrameFileRow& row) { return !row.shown; });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(FrameFiles, PictureTableTest, ::testing::ValuesIn(frameFileRows()),
                         rowName);
INSTANTIATE_TEST_SUITE_P(LargeFrameFiles, PictureTableTest,
                         ::testing::ValuesIn(largeFrameFileRows()), rowName);
INSTANTIATE_TEST_SUITE_P(ShownFrameFiles, PictureDeterminismTest, ::testing::ValuesIn(shownRows()),
                         rowName);

// Found by the fuzzer: a decoder kept from one file to the next used the
// previous file's Huffman tables for a file that has none of its own, so a
// frame's picture depended on the frame before it.
TEST(PictureSequenceTest, AFrameDecodesAloneWhateverCameBefore)
{
    const FixtureFolder folder;
    const QString fitted =
        folder.write("M131.jpg", compressJpeg(quadrantPicture(kFrameSize).mirrored(true, true),
                                              {.optimizedTables = true}));
    const QByteArray tableless = withoutHuffmanTables(goodJpeg());
    const QString second = folder.write("M132.jpg", tableless);
    PictureReader reader;

    ASSERT_TRUE(reader.read(fitted).succeeded());
    const PictureLoad load = reader.read(second);

    ASSERT_TRUE(load.succeeded()) << load.failure.toStdString();
    EXPECT_EQ(load.image, decodePicture(tableless).image);
}

// A file of hundreds of nearly empty scans costs a pass over the whole
// picture for each; the decoder must give up once the budget is spent, not
// after decoding them all. Seen through the verdict on the file cut where a
// scan's data would begin: a decoder that stops as that scan begins says
// "too many scans" before it gets to the cut; one that goes on finds the cut.
// The limit is the picture's own size, so the budget runs out well before
// the file's own scans.
TEST(PictureWorkBudgetTest, StopsAManyScanFileOnceItsBudgetIsSpent)
{
    const QByteArray jpeg = manyScanJpeg();
    const std::int64_t pixels = std::int64_t{kManyScanSize.width()} * kManyScanSize.height();
    const PictureLimits limits{.maxPixels = pixels};
    // Every scan carries the one gray component: each visits all its blocks.
    const std::int64_t blocksPerScan = pixels / 64;
    const int scansInFile = 1 + 63 * kManyScanBitLevels;
    const auto scansAllowed =
        static_cast<int>(JpegDecoder::kBlocksPerPixelOfTheLimit * limits.maxPixels / blocksPerScan);
    ASSERT_LT(scansAllowed, scansInFile) << "the fixture must overrun the budget";

    const PictureLoad lastAllowed = decodePicture(cutAfterHeaderOfScan(jpeg, scansAllowed), limits);
    const PictureLoad firstRefused =
        decodePicture(cutAfterHeaderOfScan(jpeg, scansAllowed + 1), limits);

    EXPECT_EQ(lastAllowed.failure.toStdString(), "the file is incomplete or damaged");
    EXPECT_EQ(firstRefused.failure.toStdString(),
              "too large (too many scans for a picture of 4096 x 2048 pixels)");
}

// The largest pictures the program promises to show, at the edge of the
// limit: a 100-megapixel JPEG, and a PNG that Qt's default allocation limit
// (128 MB) would refuse.
TEST(PictureLimitTest, ShowsPicturesUpTo100Megapixels)
{
    const FixtureFolder folder;
    PictureReader reader;

    const QSize largestJpeg(10000, 10000);
    QImage plain(largestJpeg, QImage::Format_Grayscale8);
    plain.fill(128);
    const QString jpegPath =
        folder.write("M131.jpg", compressJpeg(plain, {.quality = 50, .sampling = Sampling::Gray}));
    const PictureLoad jpeg = reader.read(jpegPath);
    ASSERT_TRUE(jpeg.succeeded()) << jpeg.failure.toStdString();
    EXPECT_EQ(jpeg.image.size(), largestJpeg);

    const QSize bigPng(8000, 8000);
    QImage colour(bigPng, QImage::Format_RGB32);
    colour.fill(qRgb(10, 200, 30));
    const QString pngPath = folder.write("M132.jpg", encodeWithQt(colour, "PNG"));
    const PictureLoad png = reader.read(pngPath);
    ASSERT_TRUE(png.succeeded()) << png.failure.toStdString();
    EXPECT_EQ(png.image.size(), bigPng);
    EXPECT_EQ(png.image.pixel(4000, 4000), qRgb(10, 200, 30));
}

// A GIF's blocks are decoded whole wherever they lie, so together they may
// hold no more pixels than the limit; the block that would pass it is
// refused before it is decoded.
TEST(PictureLimitTest, GifBlocksHoldNoMorePixelsThanTheLimit)
{
    const PictureLimits limits{.maxPixels = 1000};
    const QSize screen(20, 25);
    for (const auto& [blocks, shown] : {std::pair{2, true}, {3, false}}) {
        SCOPED_TRACE(blocks);
        GifPicture gif{screen, gifTable(2), {}};
        for (int i = 0; i < blocks; ++i) {
            gif.blocks.push_back(patternBlock(QRect(QPoint(), screen), 2));
        }
        const PictureLoad load = decodePicture(writeGif(gif), limits);
        EXPECT_EQ(load.succeeded(), shown);
        EXPECT_EQ(load.failure.toStdString(),
                  shown ? "" : "too large (too much image data for a picture of 20 x 25 pixels)");
    }
}

} // namespace
} // namespace flipbook
