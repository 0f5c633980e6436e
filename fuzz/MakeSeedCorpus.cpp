// Writes the fuzzer's seed corpus: one small file of each kind the decoder
// knows, so the fuzzer starts from every path (sampling, progressive and
// arithmetic coding, restart markers, CMYK, Exif, scan scripts of their own,
// files without their end marker), and every layout of the other formats in
// the frame-file table, good and bad alike. Each file comes after the view
// the fuzzer decodes it for: a part off the corner, crossing block edges.
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/GifWriter.h"
#include "support/pictures/JpegEdits.h"
#include "support/pictures/JpegFixtures.h"
#include "support/pictures/OtherFormatRows.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace flipbook::fixtures;

namespace {

// The fuzzer reads no more than this of a file; a larger seed would be cut.
constexpr qint64 kLargestSeedBytes = 262144;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());

    const QImage small = quadrantPicture({19, 13});
    const QByteArray baseline = compressJpeg(small);
    const std::vector<std::pair<const char*, QByteArray>> seeds = {
        {"baseline-420.jpg", baseline},
        {"baseline-422.jpg", compressJpeg(small, {.sampling = Sampling::S422})},
        {"baseline-444.jpg", compressJpeg(small, {.sampling = Sampling::S444})},
        {"gray.jpg", compressJpeg(small, {.sampling = Sampling::Gray})},
        {"progressive.jpg", compressJpeg(small, {.progressive = true})},
        {"arithmetic.jpg", compressJpeg(small, {.arithmetic = true})},
        {"arithmetic-progressive.jpg",
         compressJpeg(small, {.progressive = true, .arithmetic = true})},
        {"restart.jpg", compressJpeg(quadrantPicture({40, 40}), {.restartRows = 1})},
        {"cmyk.jpg", compressAdobeCmykJpeg(small)},
        {"exif-6.jpg", withExifOrientation(baseline, 6)},
        {"exif-8-big-endian.jpg", withExifOrientation(baseline, 8, true)},
        {"exif-6-long.jpg", withExifOrientation(baseline, 6, false, true)},
        {"non-interleaved.jpg", compressWithScans(small, false, {{{0}}, {{1}}, {{2}}})},
        {"one-coefficient-scans.jpg", compressWithScans(small, true, oneCoefficientScans(2))},
        {"progressive-dc-only.jpg", compressWithScans(small, false, {{{0, 1, 2}, 0, 0, 0, 0}})},
        {"same-component-ids.jpg", withSameComponentIds(baseline, 1)},
        {"progressive-no-end-marker.jpg",
         withoutEndMarker(compressJpeg(small, {.progressive = true}))},
        {"no-end-marker.jpg", withoutEndMarker(baseline)},
        {"stray-bytes.jpg", withStrayBytesBetweenSegments(baseline)},
        {"jfif-3.jpg", withJfifMajorVersion(baseline, 3)},
        {"png.png", encodeWithQt(small, "PNG")},
        {"bmp.bmp", encodeWithQt(small, "BMP")},
        {"gif.gif", encodeQuadrantGif(small)},
    };
    std::vector<std::pair<std::string, QByteArray>> files(seeds.begin(), seeds.end());
    // The other formats' rows, good and bad alike, as their tests write them.
    const FixtureFolder scratch;
    for (const FrameFileRow& row : otherFormatRows()) {
        QFile made(row.make(scratch, QString::fromLatin1(row.name)));
        if (made.size() <= kLargestSeedBytes && made.open(QIODevice::ReadOnly)) {
            files.emplace_back(std::string("row-") + row.name, made.readAll());
        }
    }
    // Left 3, top 2, 9 by 7 pixels, as the fuzzer reads its first four bytes.
    const QByteArray view("\x03\x02\x09\x07", 4);
    for (const auto& [name, bytes] : files) {
        if (!writeFile(folder.filePath(QString::fromStdString(name)), view + bytes)) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    std::printf("%zu seeds in %s\n", files.size(), argv[1]);
    return 0;
}
