// Every kind of thing that can sit at a frame's path, run through the real
// reading path: each row makes its file from small generated pictures and
// says whether it must show (at what size, in which colours) or fail (with
// which words).
#include "picture_fixtures/FixtureFolder.h"
#include "picture_fixtures/GifWriter.h"
#include "picture_fixtures/JpegEdits.h"
#include "picture_fixtures/JpegFixtures.h"
#include "ui/picture/PictureFile.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/stat.h>

namespace flipbook {
namespace {

using namespace fixtures;

constexpr QSize kFrameSize(96, 64);

struct Shown {
    QSize size;
    // The quadrant colours expected, or none where the content is not ours to check.
    std::optional<Quadrants> colours;
};

struct Row {
    const char* name;
    // Makes whatever the row needs in the folder and returns the path to read.
    std::function<QString(const FixtureFolder&)> make;
    std::optional<Shown> shown;
    QString failure;
};

QByteArray goodJpeg(const JpegOptions& options = {})
{
    return compressJpeg(quadrantPicture(kFrameSize), options);
}

std::function<QString(const FixtureFolder&)> file(std::function<QByteArray()> bytes)
{
    return [bytes](const FixtureFolder& folder) {
        return folder.write(QStringLiteral("M131.jpg"), bytes());
    };
}

Row shows(const char* name, std::function<QByteArray()> bytes,
          std::optional<Quadrants> colours = quadrantColours(), QSize size = kFrameSize)
{
    return {name, file(std::move(bytes)), Shown{size, colours}, {}};
}

Row fails(const char* name, std::function<QString(const FixtureFolder&)> make, const char* failure)
{
    return {name, std::move(make), std::nullopt, QString::fromUtf8(failure)};
}

Row fails(const char* name, std::function<QByteArray()> bytes, const char* failure)
{
    return fails(name, file(std::move(bytes)), failure);
}

QByteArray randomBytes()
{
    std::mt19937 generator(1234);
    QByteArray bytes(4096, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

QByteArray progressiveCutBetweenScans()
{
    // Cut where a later scan would begin: every scan so far is whole, but the
    // picture's finer detail never arrives.
    const QByteArray jpeg = goodJpeg({.progressive = true});
    const qsizetype lastScan = findMarker(jpeg, 0xDA, 4);
    return jpeg.left(lastScan);
}

// The luminance the compressor was given for each quadrant.
Quadrants grayQuadrants()
{
    return sampleQuadrants(quadrantPicture(kFrameSize).convertToFormat(QImage::Format_Grayscale8));
}

std::vector<Row> rows()
{
    const char* notAPicture = "not a picture this program can read";
    const char* damaged = "the file is incomplete or damaged";
    const char* notRegular = "not a regular file";
    return {
        fails(
            "Nothing", [](const FixtureFolder& f) { return f.path("M131.jpg"); }, "file not found"),
        fails(
            "NoFolder", [](const FixtureFolder& f) { return f.path("GCL/M131.jpg"); },
            "file not found"),
        fails(
            "ZeroBytes", [] { return QByteArray(); }, notAPicture),
        fails(
            "TextFile",
            [] { return QByteArray("These are not the frames you are looking for.\n"); },
            notAPicture),
        fails("RandomBytes", randomBytes, notAPicture),
        fails(
            "JpegCutAtHalf",
            [] {
                const QByteArray j = goodJpeg();
                return j.left(j.size() / 2);
            },
            damaged),
        fails(
            "JpegCutAfterScanHeader", [] { return cutAfterScanHeader(goodJpeg()); }, damaged),
        fails(
            "JpegCutBeforeFirstScan", [] { return cutBeforeFirstScan(goodJpeg()); }, damaged),
        fails(
            "JpegCutJustBeforeItsLastBytes",
            [] {
                const QByteArray j = goodJpeg();
                return j.left(j.size() - 6);
            },
            damaged),
        fails("ProgressiveCutBetweenScans", progressiveCutBetweenScans, damaged),
        fails(
            "ProgressiveCutAtHalf",
            [] {
                const QByteArray j = goodJpeg({.progressive = true});
                return j.left(j.size() / 2);
            },
            damaged),
        fails(
            "RestartMarkersCutAtHalf",
            [] {
                const QByteArray j = goodJpeg({.restartRows = 1});
                return j.left(j.size() / 2);
            },
            damaged),
        fails(
            "ArithmeticCutAtHalf",
            [] {
                const QByteArray j = goodJpeg({.arithmetic = true});
                return j.left(j.size() / 2);
            },
            damaged),
        // Arithmetic decoding reads past a cut without complaint, so without its
        // end marker such a file cannot be told from a cut one.
        fails(
            "ArithmeticWithoutEndMarker",
            [] { return withoutEndMarker(goodJpeg({.arithmetic = true})); }, damaged),
        shows("JpegWithoutEndMarker", [] { return withoutEndMarker(goodJpeg()); }),
        shows("ProgressiveWithoutEndMarker",
              [] { return withoutEndMarker(goodJpeg({.progressive = true})); }),
        shows("RestartMarkersWithoutEndMarker",
              [] { return withoutEndMarker(goodJpeg({.restartRows = 1})); }),
        shows("StrayBytesBetweenSegments",
              [] { return withStrayBytesBetweenSegments(goodJpeg()); }),
        shows("UnknownJfifVersion", [] { return withJfifMajorVersion(goodJpeg(), 3); }),
        fails(
            "HeaderClaims60000x60000", [] { return withClaimedSize(goodJpeg(), 60000, 60000); },
            "too large (60000 x 60000 pixels)"),
        fails(
            "HeaderClaimsJustOver100Megapixels",
            [] { return withClaimedSize(goodJpeg(), 10001, 10000); },
            "too large (10001 x 10000 pixels)"),
        fails(
            "PngHeaderClaims60000x60000",
            [] {
                return pngWithClaimedSize(encodeWithQt(quadrantPicture(kFrameSize), "PNG"), 60000,
                                          60000);
            },
            "too large (60000 x 60000 pixels)"),
        // Qt's own BMP and GIF readers show a cut file as a success.
        fails(
            "BmpCutAtHalf",
            [] {
                const QByteArray b = encodeWithQt(quadrantPicture(kFrameSize), "BMP");
                return b.left(b.size() / 2);
            },
            damaged),
        fails(
            "GifCutAtHalf",
            [] {
                const QByteArray g = encodeQuadrantGif(quadrantPicture(kFrameSize));
                return g.left(g.size() / 2);
            },
            damaged),
        fails(
            "PngCutAtHalf",
            [] {
                const QByteArray p = encodeWithQt(quadrantPicture(kFrameSize), "PNG");
                return p.left(p.size() / 2);
            },
            "Unable to read image data"),
        // Found by the fuzzer: Qt read such a header and returned memory it
        // never wrote, different on every read.
        fails(
            "BmpWithUnknownHeaderSize",
            [] {
                return bmpWithInfoHeaderSize(encodeWithQt(quadrantPicture(kFrameSize), "BMP"),
                                             0xFFFF0000u);
            },
            damaged),
        fails(
            "FormatNoFrameComesIn", [] { return encodeWithQt(quadrantPicture(kFrameSize), "XPM"); },
            notAPicture),
        // Refused by its size on disk before a byte of it is read (a sparse
        // file, so the test writes nothing of that size).
        fails(
            "FileOver512Megabytes",
            [](const FixtureFolder& f) {
                QFile file(f.write("M131.jpg", goodJpeg()));
                file.resize(600LL * 1024 * 1024);
                return file.fileName();
            },
            "too large (629145600 bytes)"),
        shows("PngNamedJpg", [] { return encodeWithQt(quadrantPicture(kFrameSize), "PNG"); }),
        shows("BmpNamedJpg", [] { return encodeWithQt(quadrantPicture(kFrameSize), "BMP"); }),
        shows("GifNamedJpg", [] { return encodeQuadrantGif(quadrantPicture(kFrameSize)); }),
        shows("Baseline420", [] { return goodJpeg({.sampling = Sampling::S420}); }),
        shows("Baseline422", [] { return goodJpeg({.sampling = Sampling::S422}); }),
        shows("Baseline444", [] { return goodJpeg({.sampling = Sampling::S444}); }),
        shows("Progressive", [] { return goodJpeg({.progressive = true}); }),
        shows(
            "Grayscale", [] { return goodJpeg({.sampling = Sampling::Gray}); }, grayQuadrants()),
        shows("AdobeCmyk", [] { return compressAdobeCmykJpeg(quadrantPicture(kFrameSize)); }),
        shows("ArithmeticCoded", [] { return goodJpeg({.arithmetic = true}); }),
        shows("ArithmeticProgressive",
              [] { return goodJpeg({.progressive = true, .arithmetic = true}); }),
        shows("WithoutHuffmanTables", [] { return withoutHuffmanTables(goodJpeg()); }),
        shows("RestartMarkers", [] { return goodJpeg({.restartRows = 1}); }),
        // Rotated a quarter clockwise: the left column (red over blue) becomes the top row.
        shows(
            "ExifOrientation6", [] { return withExifOrientation(goodJpeg(), 6); },
            Quadrants{qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(0, 255, 0)},
            kFrameSize.transposed()),
        fails(
            "Directory",
            [](const FixtureFolder& f) {
                QDir().mkpath(f.path("M131.jpg"));
                return f.path("M131.jpg");
            },
            notRegular),
        fails(
            "Fifo",
            [](const FixtureFolder& f) {
                const QString path = f.path("M131.jpg");
                ::mkfifo(QFile::encodeName(path).constData(), 0600);
                return path;
            },
            notRegular),
        fails(
            "LinkToCharacterDevice",
            [](const FixtureFolder& f) {
                const QString path = f.path("M131.jpg");
                QFile::link(QStringLiteral("/dev/zero"), path);
                return path;
            },
            notRegular),
        {"LinkToGoodJpeg",
         [](const FixtureFolder& f) {
             const QString target = f.write("real/frame.jpg", goodJpeg());
             QFile::link(target, f.path("M131.jpg"));
             return f.path("M131.jpg");
         },
         Shown{kFrameSize, quadrantColours()},
         {}},
        {"FolderWithSpacesAndNonAscii",
         [](const FixtureFolder& f) {
             return f.write(QString::fromUtf8("flip book/フレーム ü/GCL/M131.jpg"), goodJpeg());
         },
         Shown{kFrameSize, quadrantColours()},
         {}},
    };
}

// Rows print by name only; their bytes say nothing.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

class PictureTableTest : public ::testing::TestWithParam<Row> {};

TEST_P(PictureTableTest, ShowsOrFailsAsTheTableSays)
{
    const Row& row = GetParam();
    const FixtureFolder folder;
    const QString path = row.make(folder);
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
}

INSTANTIATE_TEST_SUITE_P(FrameFiles, PictureTableTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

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

} // namespace
} // namespace flipbook
