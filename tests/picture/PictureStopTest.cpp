// A read whose picture is no longer wanted is stopped from outside; the
// decoders of our own formats must then give up between rows, not finish.
#include "picture/BmpDecoder.h"
#include "picture/GifDecoder.h"
#include "picture/fixtures/BmpWriter.h"
#include "picture/fixtures/FrameFileRows.h"
#include "picture/fixtures/GifWriter.h"
#include "picture/fixtures/JpegFixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <stop_token>

namespace flipbook {
namespace {

using namespace fixtures;
using Decode = std::function<PictureLoad(std::span<const std::uint8_t>, std::stop_token)>;

// A 4 x 2 picture coded in runs, each row ended by its own code.
QByteArray runLengthBmp()
{
    BmpPicture picture;
    picture.width = 4;
    picture.height = 2;
    picture.bitsPerPixel = 8;
    picture.compression = 1;
    picture.table = {qRgb(1, 2, 3), qRgb(200, 100, 50)};
    picture.codedPixels = QByteArray::fromHex("0401000004000001");
    return writeBmp(picture);
}

TEST(PictureStopTest, GifAndBmpGiveUpOnceAStopIsRequested)
{
    const Decode gif = [](auto bytes, auto stop) { return decodeGif(bytes, {}, stop); };
    const Decode bmp = [](auto bytes, auto stop) { return decodeBmp(bytes, {}, stop); };
    const struct {
        const char* name;
        QByteArray file;
        Decode decode;
    } cases[] = {
        {"gif", encodeQuadrantGif(quadrantPicture(kFrameSize)), gif},
        {"bmp", encodeWithQt(quadrantPicture(kFrameSize), "BMP"), bmp},
        {"run-length bmp", runLengthBmp(), bmp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(c.file.data()),
            static_cast<std::size_t>(c.file.size()));
        EXPECT_TRUE(c.decode(bytes, {}).succeeded());
        std::stop_source stop;
        stop.request_stop();
        const PictureLoad load = c.decode(bytes, stop.get_token());
        EXPECT_EQ(load.failure.toStdString(), "the read was abandoned");
        EXPECT_TRUE(load.image.isNull());
    }
}

} // namespace
} // namespace flipbook
