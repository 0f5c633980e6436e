#include "support/pictures/HeifWriter.h"
#include "support/pictures/JpegFixtures.h"
#include "support/pictures/NewerFormatRows.h"
#include "support/pictures/RowMaking.h"

namespace flipbook::fixtures {
namespace {

constexpr QSize kHeifSize(38, 24);

// The length before the first unit of the coded HEVC data overwritten, so
// the unit runs past the data. Damage inside a unit need not be seen: HEVC
// has no checksum over its pixels.
QByteArray withCodedDataSpoilt(const QByteArray& file)
{
    QByteArray damaged = file;
    damaged.replace(damaged.indexOf("mdat") + 4, 4, QByteArray(4, '\x7F'));
    return damaged;
}

FrameFileRow showsAsLibheif(const char* name, std::function<QByteArray()> heif)
{
    return showsExactly(name, heif, [heif] { return decodeHeifWithLibheif(heif()); });
}

} // namespace

std::vector<FrameFileRow> heifRows()
{
    const QImage photo = quadrantPicture(kFrameSize);
    const QImage translucent = translucentNoisePicture(kHeifSize, 10);
    const auto still = [photo] { return encodeHeic(photo); };
    std::vector<FrameFileRow> rows = {
        showsAsLibheif("Heic8Bit", still),
        showsAsLibheif("Heic10Bit", [photo] { return encodeHeic(photo, {.deep = true}); }),
        showsAsLibheif("HeicWithAlpha",
                       [translucent] { return encodeHeic(translucent, {.alpha = true}); }),
        showsAsLibheif("HeicBytesAfterItsBoxes", [still] { return still() + QByteArray(5, '\0'); }),
        refuses(
            "HeicCut", [still] { return still().left(still().size() * 6 / 10); }, kDamaged),
        refuses(
            "HeicCutByOneByte", [still] { return withoutItsLast(still(), 1); }, kDamaged),
        refuses(
            "HeicCodedDataDamaged", [still] { return withCodedDataSpoilt(still()); }, kDamaged),
        refuses(
            "HeicClaimingTooMuch",
            [still] {
                return withClaimedExtents(still(), {12000, 10000});
            },
            "too large (12000 x 10000 pixels)"),
        // Found by the fuzzer: AV1-coded HEIF whose data dav1d refuses, on
        // which libheif's AV1 path loses a few bytes (a known libheif bug, its
        // leak suppressed for the library alone).
        refuses(
            "HeifAv1DataTheDecoderRefuses",
            [] {
                return QByteArray::fromHex(
                    "00000020667479706966617601000000000000206d696631686569734d413141000000fc"
                    "6d657461000000000000002868646c720000000000000000706963740000004b07000030"
                    "610000006c696261766966000000000e7069746d0000000000010000001e696c6f630000"
                    "0000440000010001000000000100012400000dde0000002869696e660000000000010000"
                    "001a696e6665020000000001000061763031436f6c6f7200000000746970727000000054"
                    "6970636f0000001469737065000000000000002500000017000000107069786900000000"
                    "030808080000000c617631438120000000000013636f6c726e636c780002000200028000"
                    "00000969726f74020000001869706d6100000000000000010001050102830485");
            },
            kDamaged),
        // Within the pixel limit, but the library's planes and the picture
        // would pass the frame's memory.
        refuses(
            "HeicClaimingMoreThanItsMemory",
            [still] {
                return withClaimedExtents(still(), {10000, 9000});
            },
            "too large (10000 x 9000 pixels)"),
    };
    const QImage stored = noisePicture(kHeifSize, 11);
    for (const auto& [name, orientationHere] : {std::pair{"HeicTurned90", 6},
                                                {"HeicTurned270", 8},
                                                {"HeicMirrored", 2},
                                                {"HeicTransverse", 7}}) {
        // Copies: a lambda cannot capture a structured binding in every compiler.
        const int orientation = orientationHere;
        rows.push_back(showsExactly(
            name,
            [stored, orientation] { return encodeHeic(stored, {.orientation = orientation}); },
            [stored, orientation] {
                return uprightFor(
                    decodeHeifWithLibheif(encodeHeic(stored, {.orientation = orientation}), true),
                    orientation);
            }));
    }
    return rows;
}

} // namespace flipbook::fixtures
