// A read stopped by its caller, through the real reading path: the stop must
// reach each decoder's own progress hooks or row loop, and nothing else may
// change.
#include "picture/PictureDecoder.h"
#include "picture/PictureReader.h"
#include "support/pictures/AvifWriter.h"
#include "support/pictures/BmpWriter.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/FrameFileRows.h"
#include "support/pictures/GifWriter.h"
#include "support/pictures/HeifWriter.h"
#include "support/pictures/JpegFixtures.h"
#include "support/pictures/JxlWriter.h"
#include "support/pictures/PngWriter.h"
#include "support/pictures/TiffWriter.h"
#include "support/pictures/WebpWriter.h"

#include <functional>
#include <gtest/gtest.h>
#include <png.h>
#include <stop_token>
#include <vector>

namespace flipbook {
namespace {

using namespace fixtures;

// A 4 x 2 picture coded in runs, each row ended by its own code.
QByteArray runLengthBmp()
{
    // The picture is described field by field and written as it stands, with its pixels already
    // coded, so the size and depth here must agree with the codes.
    BmpPicture picture;
    picture.width = 4;
    picture.height = 2;
    picture.bitsPerPixel = 8;
    picture.compression = 1;
    picture.table = {qRgb(1, 2, 3), qRgb(200, 100, 50)};
    picture.codedPixels = QByteArray::fromHex("0401000004000001");
    return writeBmp(picture);
}

struct StopRow {
    const char* name;
    // Called inside each test, so listing the rows encodes nothing and a test pays only for its
    // own format.
    std::function<QByteArray()> bytes;
};

std::vector<StopRow> stopRows()
{
    return {
        {"Baseline", [] { return goodJpeg(); }},
        {"Progressive", [] { return goodJpeg({.progressive = true}); }},
        {"NonInterleaved",
         [] {
             // Three scans carry one component each, 0, 1 and 2, so the data of a block's
             // components lies in separate passes over the picture.
             return compressWithScans(quadrantPicture(kFrameSize), false, {{{0}}, {{1}}, {{2}}});
         }},
        {"Png",
         [] { return writePng(patternPng(PNG_COLOR_TYPE_RGB, 8, kFrameSize, false, false)); }},
        {"PngInterlaced",
         [] { return writePng(patternPng(PNG_COLOR_TYPE_RGB, 8, kFrameSize, true, false)); }},
        {"Gif", [] { return encodeQuadrantGif(quadrantPicture(kFrameSize)); }},
        {"Bmp", [] { return encodeWithQt(quadrantPicture(kFrameSize), "BMP"); }},
        {"BmpRunLength", [] { return runLengthBmp(); }},
        {"WebpLossless", [] { return encodeLosslessWebp(quadrantPicture(kFrameSize)); }},
        {"WebpLossy", [] { return encodeLossyWebp(quadrantPicture(kFrameSize)); }},
        {"Avif", [] { return encodeAvif(quadrantPicture(kFrameSize)); }},
        {"Heic", [] { return encodeHeic(quadrantPicture(kFrameSize)); }},
        {"Jxl", [] { return encodeJxl({quadrantPicture(kFrameSize)}); }},
        {"JxlLossy", [] { return encodeJxl({quadrantPicture(kFrameSize)}, {.lossless = false}); }},
        {"Tiff", [] { return writeTiff(quadrantPicture(kFrameSize)); }},
        {"TiffTiled", [] { return writeTiff(quadrantPicture(kFrameSize), {.tiled = true}); }},
    };
}

class PictureStopTest : public ::testing::TestWithParam<StopRow> {};

// A decoder that drops the stop on its way down shows the picture.
TEST_P(PictureStopTest, AStoppedDecodeFailsWithItsOwnReason)
{
    const QByteArray bytes = GetParam().bytes();
    // The stop is requested before decoding starts, so the outcome depends on no thread or timing:
    // the first check a decoder makes already finds it.
    std::stop_source source;
    source.request_stop();
    PictureDecoder decoder;

    const PictureLoad stopped = decoder.decode(bytes, std::nullopt, source.get_token());

    // The exact text matters: a stop reported as a damaged file would also fail to load, but must
    // not pass here.
    EXPECT_EQ(stopped.failure.toStdString(), "reading was stopped");
    EXPECT_TRUE(stopped.image.isNull());
}

// The same decoder and reader go on as if the stopped read never was.
TEST_P(PictureStopTest, AReadAfterAStoppedOneIsAsIfItNeverWas)
{
    const FixtureFolder folder;
    // Every format is written under the same .jpg name, so a successful read cannot rest on the
    // extension.
    const QString path = folder.write("M131.jpg", GetParam().bytes());
    PictureReader reader;
    // The reference comes from a separate, temporary reader, so the stopped read below is the
    // first thing the reader under test ever does. If this read fails, the test ends here, and the
    // fixture is not mistaken for a stop that left something behind.
    const PictureLoad unstopped = PictureReader().read(path);
    ASSERT_TRUE(unstopped.succeeded()) << unstopped.failure.toStdString();
    std::stop_source source;
    source.request_stop();

    const PictureLoad stopped = reader.read(path, std::nullopt, source.get_token());
    // The temporary source lives until read returns, so its token could be stopped but never is.
    // Reading the same path again would also show a failure remembered from the stopped read.
    const PictureLoad next = reader.read(path, std::nullopt, std::stop_source().get_token());

    EXPECT_EQ(stopped.failure.toStdString(), "reading was stopped");
    ASSERT_TRUE(next.succeeded()) << next.failure.toStdString();
    EXPECT_EQ(next.image, unstopped.image);
}

// Each row runs both tests above, so 16 rows give 32 tests. Row names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, PictureStopTest, ::testing::ValuesIn(stopRows()),
                         [](const ::testing::TestParamInfo<StopRow>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace flipbook
