// For a 12-megapixel photograph-like frame in each of WebP, AVIF, HEIC,
// JPEG XL and TIFF, made by the format's own encoder, the time the picture
// reader takes to read and decode it against the time the format's own
// command-line decoder takes on the same file, at its own settings, writing
// to a null sink, whole
// process included; medians of several runs taking turns, so both see the
// same machine. Prints decode_ms_<format>, tool_ms_<format> and
// decode_vs_tool_<format>.
//
//   flipbook_format_decode [runs (default 7)]
//
// The tools must be on the PATH (scripts/setup-debian installs them). The
// null sink takes the tool's cheapest full decode: raw PPM from dwebp and
// djxl, Y4M (the decoded planes, with no conversion to RGB at all) from
// avifdec and heif-convert; tiffinfo -D decodes every strip and prints
// only the directory.

#include "DetailedFrames.h"
#include "picture/PictureDecoder.h"
#include "picture/PictureReader.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/JpegFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace flipbook;
using Clock = std::chrono::steady_clock;

constexpr QSize kFrameSize(4000, 3000);

struct Format {
    const char* name;
    // The encoder and its arguments; IN and OUT stand for the files.
    QStringList encode;
    // The file's name, whose extension the tools go by.
    const char* file;
    QStringList decode;
    // The null sink's name, linked to /dev/null: the tools choose their
    // output by its extension.
    const char* sink;
    // ppm2tiff reads PPM, the other encoders PNG.
    bool fromPpm = false;
};

std::vector<Format> formats()
{
    return {
        {"webp",
         {"cwebp", "-quiet", "-q", "80", "IN", "-o", "OUT"},
         "frame.webp",
         {"dwebp", "-quiet", "IN", "-ppm", "-o", "OUT"},
         "webp-sink.ppm"},
        {"avif",
         {"avifenc", "-s", "8", "IN", "OUT"},
         "frame.avif",
         {"avifdec", "IN", "OUT"},
         "avif-sink.y4m"},
        {"heic",
         {"heif-enc", "-q", "80", "IN", "-o", "OUT"},
         "frame.heic",
         {"heif-convert", "IN", "OUT"},
         "heic-sink.y4m"},
        {"jxl", {"cjxl", "IN", "OUT"}, "frame.jxl", {"djxl", "IN", "OUT"}, "jxl-sink.ppm"},
        // tiffinfo -D decodes every strip and shows nothing of them.
        {"tiff",
         {"ppm2tiff", "-c", "lzw", "IN", "OUT"},
         "frame.tif",
         {"tiffinfo", "-D", "IN"},
         "tiff-sink",
         true},
    };
}

bool run(QStringList command, const QString& in, const QString& out)
{
    command.replaceInStrings(QStringLiteral("IN"), in);
    command.replaceInStrings(QStringLiteral("OUT"), out);
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(command.takeFirst(), command);
    return tool.waitForFinished(600'000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work> double elapsedMs(Work&& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QByteArray ppmOf(const QImage& picture)
{
    QByteArray ppm =
        QStringLiteral("P6\n%1 %2\n255\n").arg(picture.width()).arg(picture.height()).toLatin1();
    ppm.reserve(ppm.size() + qsizetype{3} * picture.width() * picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            ppm.append(static_cast<char>(qRed(line[x])));
            ppm.append(static_cast<char>(qGreen(line[x])));
            ppm.append(static_cast<char>(qBlue(line[x])));
        }
    }
    return ppm;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const fixtures::FixtureFolder folder;
    bench::writeDetailedFrames(folder.root(), kFrameSize);
    const PictureLoad photo = PictureReader().read(bench::framePath(folder.root(), 1));
    if (!photo.succeeded()) {
        std::fprintf(stderr, "cannot make the source picture: %s\n", qPrintable(photo.failure));
        return 1;
    }
    const QString png = folder.write("source.png", fixtures::encodeWithQt(photo.image, "PNG"));
    const QString ppm = folder.write("source.ppm", ppmOf(photo.image));

    int failures = 0;
    for (const Format& format : formats()) {
        const bool present = !QStandardPaths::findExecutable(format.encode.front()).isEmpty() &&
                             !QStandardPaths::findExecutable(format.decode.front()).isEmpty();
        const QString file = folder.path(QString::fromLatin1(format.file));
        const QString sink = folder.path(QString::fromLatin1(format.sink));
        if (!present) {
            std::fprintf(stderr, "%s: its tools are not installed\n", format.name);
            ++failures;
            continue;
        }
        if (!run(format.encode, format.fromPpm ? ppm : png, file) ||
            !QFile::link(QStringLiteral("/dev/null"), sink)) {
            std::fprintf(stderr, "%s: cannot make its frame\n", format.name);
            ++failures;
            continue;
        }
        PictureReader reader;
        std::vector<double> ours;
        std::vector<double> tool;
        bool ok = true;
        for (int i = 0; i < runs; ++i) {
            ours.push_back(elapsedMs([&] { ok = ok && reader.read(file).succeeded(); }));
            tool.push_back(elapsedMs([&] { ok = ok && run(format.decode, file, sink); }));
        }
        if (!ok) {
            std::fprintf(stderr, "%s: a decode failed: %s\n", format.name,
                         qPrintable(reader.read(file).failure));
            ++failures;
            continue;
        }
        const double oursMs = median(ours);
        const double toolMs = median(tool);
        std::printf("decode_ms_%s %.1f ms\n", format.name, oursMs);
        std::printf("tool_ms_%s %.1f ms\n", format.name, toolMs);
        std::printf("decode_vs_tool_%s %.3f ratio\n", format.name, oursMs / toolMs);
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
