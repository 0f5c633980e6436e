// Camera pictures carry the way up in their Exif data; the reader shows
// them upright, and reads that data without trusting any offset in it.
#include "picture/ExifOrientation.h"
#include "picture/PictureReader.h"
#include "support/SamePixels.h"
#include "support/pictures/DecodePicture.h"
#include "support/pictures/JpegEdits.h"
#include "support/pictures/JpegFixtures.h"
#include "support/pictures/NewerFormatRows.h"

#include <functional>
#include <gtest/gtest.h>
#include <span>

namespace flipbook {
namespace {

using namespace fixtures;

constexpr QRgb R = 0xFFFF0000;
constexpr QRgb G = 0xFF00FF00;
constexpr QRgb B = 0xFF0000FF;
constexpr QRgb W = 0xFFFFFFFF;
constexpr QSize kStored(96, 64);

struct OrientationRow {
    int orientation;
    bool bigEndian;
    // Where the stored quadrants (red green / blue white) end up.
    Quadrants upright;
};

class PictureOrientationTest : public ::testing::TestWithParam<OrientationRow> {};

// A picture turned the wrong way, mirrored when it should be turned, or left
// with the stored width and height would each put a colour in the wrong corner.
TEST_P(PictureOrientationTest, ShowsThePictureUpright)
{
    const OrientationRow& row = GetParam();
    const QByteArray jpeg =
        withExifOrientation(compressJpeg(quadrantPicture(kStored), {.sampling = Sampling::S444}),
                            row.orientation, row.bigEndian);
    const PictureLoad load = decodePicture(jpeg);
    ASSERT_TRUE(load.succeeded()) << load.failure.toStdString();
    EXPECT_EQ(load.image.size(), row.orientation >= 5 ? kStored.transposed() : kStored);
    EXPECT_TRUE(quadrantsMatch(sampleQuadrants(load.image), row.upright));
}

INSTANTIATE_TEST_SUITE_P(AllEight, PictureOrientationTest,
                         ::testing::Values(OrientationRow{1, false, {R, G, B, W}},
                                           OrientationRow{2, false, {G, R, W, B}},
                                           OrientationRow{3, false, {W, B, G, R}},
                                           OrientationRow{4, false, {B, W, R, G}},
                                           OrientationRow{5, false, {R, B, G, W}},
                                           OrientationRow{6, false, {B, R, W, G}},
                                           OrientationRow{6, true, {B, R, W, G}},
                                           OrientationRow{7, false, {W, G, B, R}},
                                           OrientationRow{8, true, {G, W, R, B}}));

// Some cameras store the tag as a LONG; the picture must turn all the same.
TEST(PictureOrientationLongTest, TurnsThePictureStoredAsLong)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const QByteArray jpeg = withExifOrientation(
            compressJpeg(quadrantPicture(kStored), {.sampling = Sampling::S444}), 8, bigEndian,
            true);
        const PictureLoad load = decodePicture(jpeg);
        ASSERT_TRUE(load.succeeded()) << load.failure.toStdString();
        EXPECT_EQ(load.image.size(), kStored.transposed());
        EXPECT_TRUE(quadrantsMatch(sampleQuadrants(load.image), {G, W, R, B}));
    }
}

struct ExifRow {
    const char* name;
    QByteArray tiff;
    ExifOrientation expected;
};

QByteArray edited(QByteArray bytes, qsizetype at, QByteArray replacement)
{
    bytes.replace(at, replacement.size(), replacement);
    return bytes;
}

// Offsets in the little-endian TIFF block of tiffWithOrientation(): IFD0 at 8,
// its count at 8, the orientation entry at 22 (type at 24, value at 30).
std::vector<ExifRow> exifRows()
{
    const QByteArray good = tiffWithOrientation(6, false);
    return {
        {"Intact", good, ExifOrientation::Rotate90},
        {"BigEndian", tiffWithOrientation(8, true), ExifOrientation::Rotate270},
        {"Empty", QByteArray(), ExifOrientation::Normal},
        {"CutInsideTheHeader", good.left(6), ExifOrientation::Normal},
        {"CutInsideTheEntry", good.left(28), ExifOrientation::Normal},
        {"UnknownByteOrder", edited(good, 0, "XX"), ExifOrientation::Normal},
        {"WrongMagicNumber", edited(good, 2, QByteArray("\x2B\x00", 2)), ExifOrientation::Normal},
        {"IfdOffsetPastTheEnd", edited(good, 4, QByteArray("\xF0\xFF\xFF\xFF", 4)),
         ExifOrientation::Normal},
        {"EntryCountPastTheEnd", edited(good.left(34), 8, QByteArray("\xFF\xFF", 2)),
         ExifOrientation::Rotate90},
        {"Long", tiffWithOrientation(6, false, true), ExifOrientation::Rotate90},
        {"LongBigEndian", tiffWithOrientation(8, true, true), ExifOrientation::Rotate270},
        // The high half of a LONG must be zero too: 6 + 65536 is no orientation.
        {"LongOutOfRange",
         edited(tiffWithOrientation(6, false, true), 32, QByteArray("\x01\x00", 2)),
         ExifOrientation::Normal},
        {"NeitherShortNorLong", edited(good, 24, QByteArray("\x05\x00", 2)),
         ExifOrientation::Normal},
        {"ValueZero", edited(good, 30, QByteArray("\x00\x00", 2)), ExifOrientation::Normal},
        {"ValueNine", edited(good, 30, QByteArray("\x09\x00", 2)), ExifOrientation::Normal},
    };
}

void PrintTo(const ExifRow& row, std::ostream* out)
{
    *out << row.name;
}

class ExifOrientationTest : public ::testing::TestWithParam<ExifRow> {};

// The tag's value is used only when every byte it stands on is inside the
// segment; anything else reads as "as stored" rather than a failure.
TEST_P(ExifOrientationTest, ReadsOnlyWhatIsThere)
{
    const ExifRow& row = GetParam();
    QByteArray payload("Exif\0\0", 6);
    payload.append(row.tiff);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(payload.data()),
                                              static_cast<std::size_t>(payload.size()));
    EXPECT_EQ(readExifOrientation(bytes), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Payloads, ExifOrientationTest, ::testing::ValuesIn(exifRows()),
                         [](const ::testing::TestParamInfo<ExifRow>& info) {
                             return std::string(info.param.name);
                         });

// A broken Exif block must not cost the picture itself.
TEST(PictureExifTest, ShowsThePictureDespiteBrokenExif)
{
    const QByteArray jpeg = withApp1Exif(compressJpeg(quadrantPicture(kStored)),
                                         QByteArray("MM\x00\x2A\xFF\xFF\xFF\xFF", 8));
    const PictureLoad load = decodePicture(jpeg);
    ASSERT_TRUE(load.succeeded()) << load.failure.toStdString();
    EXPECT_EQ(load.image.size(), kStored);
}

struct TurnedRow {
    const char* name;
    std::function<QByteArray()> jpeg;
};

class PictureTurnedTest : public ::testing::TestWithParam<TurnedRow> {};

// A picture taller than the bands it is turned in, and not a whole number of
// them, in every orientation: each pixel must land where Qt's own transform
// of the picture as stored puts it, whole and for a part of it that crosses
// bands and edges.
TEST_P(PictureTurnedTest, EveryPixelLandsWhereTheTurnPutsIt)
{
    const QByteArray jpeg = GetParam().jpeg();
    const PictureLoad stored = decodePicture(jpeg);
    ASSERT_TRUE(stored.succeeded()) << stored.failure.toStdString();
    for (int orientation = 2; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QImage expected = uprightFor(stored.image, orientation);
        const QByteArray turned = withExifOrientation(jpeg, orientation);
        PictureDecoder decoder;

        const PictureLoad whole = decoder.decode(turned);
        const QRect view(5, 61, 90, 140);
        const PictureLoad part = decoder.decode(turned, view);

        ASSERT_TRUE(whole.succeeded()) << whole.failure.toStdString();
        EXPECT_TRUE(samePixels(whole.image, expected));
        ASSERT_TRUE(part.succeeded()) << part.failure.toStdString();
        EXPECT_TRUE(samePixels(part.image, expected.copy(view & expected.rect())));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PictureTurnedTest,
    ::testing::Values(
        TurnedRow{"Rgb",
                  [] {
                      return compressJpeg(noisePicture({150, 203}));
                  }},
        TurnedRow{"Gray",
                  [] {
                      return compressJpeg(noisePicture({203, 150}), {.sampling = Sampling::Gray});
                  }},
        TurnedRow{"AdobeCmyk",
                  [] {
                      return compressAdobeCmykJpeg(noisePicture({150, 203}));
                  }}),
    [](const ::testing::TestParamInfo<TurnedRow>& info) { return info.param.name; });

} // namespace
} // namespace flipbook
