// Decoding only the part of a picture the window shows: those pixels must be
// exactly the whole decode's, at every edge, and the file must be judged as
// a whole decode would judge it.
#include "picture/CheckedFiles.h"
#include "picture/PictureDecoder.h"
#include "picture/PictureReader.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/FrameFileRows.h"
#include "support/pictures/JpegEdits.h"
#include "support/pictures/JpegFixtures.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace flipbook {
namespace {

using namespace fixtures;

// Not a multiple of any block or iMCU size, so every kind of edge occurs.
constexpr QSize kDetailed(77, 53);

// Offsets at, just before and just after block and iMCU boundaries.
const int kOffsets[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 31, 32, 33, 40, 47, 48, 49};

struct EncodingRow {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const EncodingRow& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<EncodingRow> encodingRows()
{
    const QImage detailed = noisePicture(kDetailed);
    return {
        {"Baseline444", compressJpeg(detailed, {.sampling = Sampling::S444})},
        {"Baseline422", compressJpeg(detailed, {.sampling = Sampling::S422})},
        {"Baseline420", compressJpeg(detailed, {.sampling = Sampling::S420})},
        {"Grey", compressJpeg(detailed, {.sampling = Sampling::Gray})},
        {"Progressive420", compressJpeg(detailed, {.progressive = true})},
        {"Progressive422",
         compressJpeg(detailed, {.sampling = Sampling::S422, .progressive = true})},
        {"Restarts420", compressJpeg(detailed, {.restartRows = 1})},
        {"Arithmetic420", compressJpeg(detailed, {.arithmetic = true})},
        {"ArithmeticProgressive",
         compressJpeg(detailed, {.progressive = true, .arithmetic = true})},
        // Coefficients the scans never refine: the library smooths such
        // blocks from their neighbours, found by the fuzzer.
        {"ProgressiveDcOnly", compressWithScans(detailed, false, {{{0, 1, 2}, 0, 0, 0, 0}})},
        {"ProgressiveCoarseAc", compressWithScans(detailed, false,
                                                  {{{0, 1, 2}, 0, 0, 0, 0},
                                                   {{0}, 1, 63, 0, 2},
                                                   {{1}, 1, 63, 0, 2},
                                                   {{2}, 1, 63, 0, 2}})},
        {"AdobeCmyk", compressAdobeCmykJpeg(detailed)},
        {"Rotated90", withExifOrientation(compressJpeg(detailed), 6)},
        {"Rotated180", withExifOrientation(compressJpeg(detailed), 3)},
        {"Transverse", withExifOrientation(compressJpeg(detailed), 7)},
        {"Mirrored", withExifOrientation(compressJpeg(detailed), 2)},
    };
}

class PictureRegionTest : public ::testing::TestWithParam<EncodingRow> {};

// A crop that lets the library treat the end of a cropped row as the
// picture's edge blends the pixels there with the wrong chroma; a skip that
// loses the upsampler's context does the same to the rows. Every width from
// every offset near a boundary, and the same for rows.
TEST_P(PictureRegionTest, EveryViewShowsExactlyTheWholeDecodesPixels)
{
    const QByteArray& bytes = GetParam().bytes;
    PictureDecoder decoder;
    const PictureLoad whole = decoder.decode(bytes);
    ASSERT_TRUE(whole.succeeded()) << whole.failure.toStdString();
    const QSize size = whole.image.size();

    std::vector<QRect> views;
    for (const int offset : kOffsets) {
        for (int length = 1; offset + length <= size.width(); ++length) {
            views.emplace_back(offset, 0, length, size.height());
        }
        for (int length = 1; offset + length <= size.height(); ++length) {
            views.emplace_back(0, offset, size.width(), length);
        }
        views.emplace_back(offset, offset, 11, 13);
    }
    // As the program decodes: the first view checks the file whole, and every
    // later one trusts that verdict and decodes no further than the view.
    PictureDecoder keeping({}, std::make_shared<CheckedFiles>());
    for (PictureDecoder* const viewing : {&decoder, &keeping}) {
        SCOPED_TRACE(viewing == &keeping ? "keeping what it found sound" : "checking every time");
        std::vector<std::string> wrong;
        for (const QRect& view : views) {
            const PictureLoad part = viewing->decode(bytes, view);
            const QRect expected = view & QRect({0, 0}, size);
            if (!part.succeeded() || part.size != size || part.part() != expected ||
                part.image != whole.image.copy(expected)) {
                wrong.push_back(std::to_string(view.x()) + "," + std::to_string(view.y()) + " " +
                                std::to_string(view.width()) + "x" + std::to_string(view.height()));
            }
        }
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << views.size()
                                   << " views differ, the first at " << wrong.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, PictureRegionTest, ::testing::ValuesIn(encodingRows()),
                         [](const ::testing::TestParamInfo<EncodingRow>& info) {
                             return std::string(info.param.name);
                         });

// A view that reaches beyond the picture, or misses it altogether, still
// decodes only pixels that exist, and still reads the whole file.
TEST(PictureRegionEdgeTest, ViewsBeyondThePictureAreClippedToIt)
{
    const QByteArray bytes = compressJpeg(noisePicture(kDetailed));
    PictureDecoder decoder;
    const PictureLoad whole = decoder.decode(bytes);
    ASSERT_TRUE(whole.succeeded());

    // As a window shows a picture whose box starts 10 and 50 pixels in.
    const PictureLoad beyond = decoder.decode(bytes, QRect(-10, -50, 60, 80));
    ASSERT_TRUE(beyond.succeeded());
    EXPECT_EQ(beyond.part(), QRect(0, 0, 50, 30));
    EXPECT_EQ(beyond.image, whole.image.copy(beyond.part()));

    const PictureLoad missed = decoder.decode(bytes, QRect(500, 500, 10, 10));
    ASSERT_TRUE(missed.succeeded());
    EXPECT_EQ(missed.size, kDetailed);
    EXPECT_LE(missed.image.width() * missed.image.height(), 1);
}

struct DamageRow {
    const char* name;
    QByteArray bytes;
    QRect view = QRect(0, 0, 64, 24);
};

void PrintTo(const DamageRow& row, std::ostream* out)
{
    *out << row.name;
}

class PictureDamageBelowViewTest : public ::testing::TestWithParam<DamageRow> {};

// A decoder that stops once the rows in view are out, or lets a skip to the
// end pass for reading, shows a file damaged further down as if it were whole.
TEST_P(PictureDamageBelowViewTest, DamageBelowTheViewFailsTheLoadAsAWholeDecodeDoes)
{
    const QByteArray& bytes = GetParam().bytes;
    PictureDecoder decoder;
    const PictureLoad whole = decoder.decode(bytes);
    ASSERT_FALSE(whole.succeeded());

    const PictureLoad top = decoder.decode(bytes, GetParam().view);
    EXPECT_FALSE(top.succeeded());
    EXPECT_EQ(top.failure.toStdString(), whole.failure.toStdString());
    EXPECT_TRUE(top.image.isNull());

    // As the program reads it, keeping what it found sound: seen again, still refused.
    PictureDecoder checking({}, std::make_shared<CheckedFiles>());
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(checking.decode(bytes, GetParam().view).failure.toStdString(),
                  whole.failure.toStdString());
    }
}

std::vector<DamageRow> damageRows()
{
    // Tall, so the damage lies hundreds of rows below the view.
    const QImage tall = noisePicture({96, 640}, 3);
    const QByteArray baseline = compressJpeg(tall);
    const QByteArray grey = compressJpeg(tall, {.sampling = Sampling::Gray});
    return {
        {"CutAtThreeQuarters", cutInsideLastScan(baseline, 0.75)},
        {"CutJustBeforeTheEnd", cutInsideLastScan(baseline, 0.995)},
        {"StrayMarkerAtThreeQuarters", withStrayMarkerInLastScan(baseline, 0.75)},
        {"GreyCutAtThreeQuarters", cutInsideLastScan(grey, 0.75)},
        {"ArithmeticCutAtThreeQuarters",
         cutInsideLastScan(compressJpeg(tall, {.arithmetic = true}), 0.75)},
        {"ProgressiveCutInItsLastScan",
         cutInsideLastScan(compressJpeg(tall, {.progressive = true}), 0.5)},
        // Found by the fuzzer: an arithmetic-coded file, 34061 rows tall and cut
        // early, passed when the rows below the view were skipped in pieces
        // rather than at once.
        {"TallArithmeticCutEarly",
         QByteArray::fromHex("ffd8ffe000100300494600010100000100010000ffdb00430003020202020202"
                             "0203020303030304060404040404080606050609080a0a090809090a0c0f0c0a"
                             "0b0e0b09090d110d0e0f101011100a0c12131210130f101010ffc9000b08850d"
                             "001301011100ffc4001f00000105010101010101000000000000000001020304"
                             "05060708090a0bffc400b5100002010303020403050504040000017d01020300"
                             "041105122130410613516107227114328191a1082342b1c11552d1f024336272"
                             "82090a161718191a25262728292a343536373839030209074749463837614d5b"
                             "0400000000000c0000000000000000026100000800000060b00001006190001a"
                             "db9c424d00080000000000000000000000000000000000000000000000000000"
                             "2f4bd3d4d5f3d7d8d9dae1e2e3f4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda"
                             "0008010100003f00030209074749463734614d5b0400f73fe100000060b00000"
                             "16f800000000026100837ff92d37ff3f00115fa15f0bf41d571900081a250000"
                             "0060"),
         QRect(3, 2, 21, 19)},
    };
}

INSTANTIATE_TEST_SUITE_P(Damage, PictureDamageBelowViewTest, ::testing::ValuesIn(damageRows()),
                         [](const ::testing::TestParamInfo<DamageRow>& info) {
                             return std::string(info.param.name);
                         });

// Every row of the frame-file table that shows, now read for a part of it:
// the part must be the whole read's, turned and coloured the same way.
TEST(PictureRegionTableTest, EveryShownTableRowGivesTheWholeReadsPixelsForAPart)
{
    const QRect view(5, 3, 50, 40);
    for (const FrameFileRow& row : frameFileRows()) {
        if (!row.shown) {
            continue;
        }
        SCOPED_TRACE(row.name);
        const FixtureFolder folder;
        const QString path = row.make(folder, QStringLiteral("M131.jpg"));
        PictureReader reader;
        const PictureLoad whole = reader.read(path);
        ASSERT_TRUE(whole.succeeded()) << whole.failure.toStdString();
        const PictureLoad part = reader.read(path, view);
        ASSERT_TRUE(part.succeeded()) << part.failure.toStdString();
        EXPECT_EQ(part.size, whole.image.size());
        // A picture smaller than the view's corner has nothing in view.
        const QRect expected = view & QRect({0, 0}, whole.image.size());
        EXPECT_TRUE(expected.isEmpty() || part.part().contains(expected));
        EXPECT_EQ(part.image.copy(expected.translated(-part.origin)), whole.image.copy(expected));
        // The bytes travel with a part, for decoding more of it later; a
        // whole picture needs no second copy of its file.
        EXPECT_EQ(part.bytes.isEmpty(), part.part() == QRect({0, 0}, part.size));
        EXPECT_TRUE(whole.bytes.isEmpty());
    }
}

} // namespace
} // namespace flipbook
