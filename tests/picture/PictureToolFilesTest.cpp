// Files written by each format's own command-line encoder, as people make
// them, shown with the pixels of that format's own command-line decoder (or
// the source picture, for TIFF, which is lossless), and refused once cut.
#include "picture/PictureDecoder.h"
#include "support/SamePixels.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/JpegFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

using namespace fixtures;

constexpr QSize kToolPictureSize(600, 500);

// Smooth ramps, bands and waves, as a photograph has, so lossy encoders
// have something real to do.
QImage toolPicture()
{
    QImage picture(kToolPictureSize, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int red = (x * 255 / picture.width()) ^ ((y / 20) % 2 * 60);
            const int green = y * 255 / picture.height();
            const int blue = static_cast<int>(128 + 100 * std::sin(x / 17.0 + y / 23.0));
            picture.setPixel(x, y, qRgb(red & 0xFF, green, blue));
        }
    }
    return picture;
}

// The picture as a binary PPM, at 8 bits a sample or widened to 16.
QByteArray ppmOf(const QImage& picture, bool deep)
{
    QByteArray ppm = QStringLiteral("P6\n%1 %2\n%3\n")
                         .arg(picture.width())
                         .arg(picture.height())
                         .arg(deep ? 65535 : 255)
                         .toLatin1();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            for (const int value : {qRed(pixel), qGreen(pixel), qBlue(pixel)}) {
                if (deep) {
                    ppm.append(static_cast<char>(value)); // value * 257, big-endian
                }
                ppm.append(static_cast<char>(value));
            }
        }
    }
    return ppm;
}

struct ToolRow {
    const char* name;
    // The encoder and its arguments; "IN" and "OUT" stand for the files.
    QStringList encode;
    // The decoder writing a PNG the same way, or none to compare with the source.
    QStringList reference;
    // The source handed to the encoder: PNG, or PPM at 8 or 16 bits.
    enum class Source { Png, Ppm, DeepPpm } source = Source::Png;
};

std::vector<ToolRow> toolRows()
{
    using enum ToolRow::Source;
    return {
        {"WebpLossyByCwebp",
         {"cwebp", "-quiet", "-q", "80", "IN", "-o", "OUT"},
         {"dwebp", "-quiet", "IN", "-o", "OUT"}},
        {"WebpLosslessByCwebp",
         {"cwebp", "-quiet", "-lossless", "IN", "-o", "OUT"},
         {"dwebp", "-quiet", "IN", "-o", "OUT"}},
        {"Avif8BitByAvifenc",
         {"avifenc", "-d", "8", "IN", "OUT"},
         {"avifdec", "-d", "8", "IN", "OUT"}},
        {"Avif10BitByAvifenc",
         {"avifenc", "-d", "10", "IN", "OUT"},
         {"avifdec", "-d", "8", "IN", "OUT"}},
        {"HeicByHeifEnc",
         {"heif-enc", "-q", "80", "IN", "-o", "OUT"},
         {"heif-convert", "IN", "OUT"}},
        {"JxlByCjxl", {"cjxl", "IN", "OUT"}, {"djxl", "IN", "OUT"}},
        {"Tiff8BitLzwByPpm2tiff", {"ppm2tiff", "-c", "lzw", "IN", "OUT"}, {}, Ppm},
        {"Tiff16BitDeflateByPpm2tiff", {"ppm2tiff", "-c", "zip", "IN", "OUT"}, {}, DeepPpm},
    };
}

// Runs the command with IN and OUT put in; whether it succeeded.
bool run(QStringList command, const QString& in, const QString& out)
{
    command.replaceInStrings(QStringLiteral("IN"), in);
    command.replaceInStrings(QStringLiteral("OUT"), out);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(command.takeFirst(), command);
    return tool.waitForFinished(120'000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

class PictureToolFilesTest : public ::testing::TestWithParam<ToolRow> {};

TEST_P(PictureToolFilesTest, ShowsTheReferencePixelsAndRefusesItsCutCopy)
{
    const ToolRow& row = GetParam();
    for (const QStringList& command : {row.encode, row.reference}) {
        if (!command.isEmpty() && QStandardPaths::findExecutable(command.front()).isEmpty()) {
            GTEST_SKIP() << command.front().toStdString() << " is not installed";
        }
    }
    const FixtureFolder folder;
    const QImage source = toolPicture();
    const QString in =
        row.source == ToolRow::Source::Png
            ? folder.write("source.png", encodeWithQt(source, "PNG"))
            : folder.write("source.ppm", ppmOf(source, row.source == ToolRow::Source::DeepPpm));
    const QString file = folder.path(QStringLiteral("M131.jpg"));
    ASSERT_TRUE(run(row.encode, in, file));
    QImage expected = source;
    if (!row.reference.isEmpty()) {
        const QString reference = folder.path(QStringLiteral("reference.png"));
        ASSERT_TRUE(run(row.reference, file, reference));
        ASSERT_TRUE(expected.load(reference, "PNG"));
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();

    const PictureLoad load = PictureDecoder().decode(bytes);
    const PictureLoad cut = PictureDecoder().decode(bytes.left(bytes.size() * 6 / 10));

    ASSERT_TRUE(load.succeeded()) << load.failure.toStdString();
    EXPECT_TRUE(samePixels(load.image.convertToFormat(QImage::Format_RGB32),
                           expected.convertToFormat(QImage::Format_RGB32)));
    EXPECT_EQ(cut.failure.toStdString(), "the file is incomplete or damaged");
}

INSTANTIATE_TEST_SUITE_P(ToolFiles, PictureToolFilesTest, ::testing::ValuesIn(toolRows()),
                         [](const ::testing::TestParamInfo<ToolRow>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace flipbook
