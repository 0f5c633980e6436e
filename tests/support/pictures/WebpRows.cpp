#include "support/pictures/JpegEdits.h"
#include "support/pictures/JpegFixtures.h"
#include "support/pictures/NewerFormatRows.h"
#include "support/pictures/RowMaking.h"
#include "support/pictures/WebpWriter.h"

namespace flipbook::fixtures {
namespace {

constexpr QSize kWebpSize(37, 23);

// The first bytes of a lossless bitstream's header after its signature:
// 14 bits of width - 1 and 14 of height - 1, from the lowest bit up.
QByteArray losslessWebpClaiming(const QByteArray& webp, int width, int height)
{
    QByteArray claimed = webp;
    const qsizetype header = claimed.indexOf("VP8L") + 8 + 1;
    const std::uint32_t bits = static_cast<std::uint32_t>(width - 1) |
                               (static_cast<std::uint32_t>(height - 1) << 14) |
                               (static_cast<std::uint8_t>(claimed[header + 3]) & 0xF0U) << 24;
    for (int i = 0; i < 4; ++i) {
        claimed[header + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return claimed;
}

// The code lengths at the start of a lossless bitstream overwritten with
// ones: Huffman codes that cannot be built, which libwebp reports. Damage
// further on need not be seen: the format has no checksum over its pixels.
QByteArray withLosslessCodesSpoilt(const QByteArray& webp)
{
    QByteArray damaged = webp;
    const qsizetype afterHeader = damaged.indexOf("VP8L") + 8 + 5;
    damaged.replace(afterHeader, 8, QByteArray(8, '\xFF'));
    return damaged;
}

QByteArray cutAt60Percent(const QByteArray& file)
{
    return file.left(file.size() * 6 / 10);
}

// A row shown with the pixels libwebp's own decoder makes of the file.
FrameFileRow showsAsLibwebp(const char* name, std::function<QByteArray()> webp)
{
    return showsExactly(name, webp, [webp] { return decodeWebpWithLibwebp(webp()); });
}

} // namespace

std::vector<FrameFileRow> webpRows()
{
    const QImage opaque = noisePicture(kWebpSize);
    const QImage translucent = translucentNoisePicture(kWebpSize);
    const QImage photo = quadrantPicture(kFrameSize);
    const auto lossless = [opaque] { return encodeLosslessWebp(opaque); };
    const auto lossy = [photo] { return encodeLossyWebp(photo); };

    const QImage first = noisePicture({20, 16}, 2);
    const QSize canvas(40, 30);
    const auto animation = [first, canvas] {
        return encodeWebpAnimation(canvas, {{first, {4, 2}}, {noisePicture(canvas, 3), {0, 0}}});
    };
    std::vector<FrameFileRow> rows = {
        showsExactly("WebpLossless", lossless, [opaque] { return opaque; }),
        showsExactly(
            "WebpLosslessWithAlpha", [translucent] { return encodeLosslessWebp(translucent); },
            [translucent] { return translucent; }),
        showsAsLibwebp("WebpLossy", lossy),
        showsAsLibwebp("WebpLossyWithAlpha",
                       [translucent] { return encodeLossyWebp(translucent, 90); }),
        // Bytes after the RIFF chunk, which its size does not count, are not read.
        showsExactly(
            "WebpBytesAfterItsRiffChunk", [lossless] { return lossless() + QByteArray(9, '\0'); },
            [opaque] { return opaque; }),
        refuses(
            "WebpLosslessCut", [lossless] { return cutAt60Percent(lossless()); }, kDamaged),
        refuses(
            "WebpLossyCut", [lossy] { return cutAt60Percent(lossy()); }, kDamaged),
        refuses(
            "WebpLosslessCutByOneByte", [lossless] { return withoutItsLast(lossless(), 1); },
            kDamaged),
        refuses(
            "WebpLosslessDataDamaged", [lossless] { return withLosslessCodesSpoilt(lossless()); },
            kDamaged),
        refuses(
            "WebpHeaderClaimingTooMuch",
            [lossless] { return losslessWebpClaiming(lossless(), 16384, 16384); },
            "too large (16384 x 16384 pixels)"),
        // The first frame at its place; the rest of the canvas see-through.
        showsExactly("WebpAnimationShowsItsFirstFrame", animation,
                     [first, canvas] {
                         QImage expected(canvas, QImage::Format_ARGB32);
                         expected.fill(Qt::transparent);
                         for (int y = 0; y < first.height(); ++y) {
                             for (int x = 0; x < first.width(); ++x) {
                                 expected.setPixel(x + 4, y + 2, first.pixel(x, y));
                             }
                         }
                         return expected;
                     }),
        refuses(
            "WebpAnimationCut", [animation] { return cutAt60Percent(animation()); }, kDamaged),
    };
    for (const auto& [name, orientationHere, bigEndianHere] :
         {std::tuple{"WebpExifTurned90", 6, false},
          {"WebpExifTurned270BigEndian", 8, true},
          {"WebpExifMirrored", 2, false},
          {"WebpExifTransverse", 7, false}}) {
        // Copies: a lambda cannot capture a structured binding in every compiler.
        const int orientation = orientationHere;
        const bool bigEndian = bigEndianHere;
        rows.push_back(showsExactly(
            name,
            [lossless, orientation, bigEndian] {
                return webpWithExif(lossless(), tiffWithOrientation(orientation, bigEndian));
            },
            [opaque, orientation] { return uprightFor(opaque, orientation); }));
    }
    return rows;
}

} // namespace flipbook::fixtures
