/*
 * Builds the JPEG XL rows: each joins a name and a function making the file to either the picture
 * expected or the text of the refusal. Lossless files are held against the very picture they were
 * made from, the lossy one against libjxl's own decode. Cut, damaged and oversized files make up
 * the refusals, and a last loop adds the orientations.
 */
#include "support/pictures/JpegFixtures.h"
#include "support/pictures/JxlWriter.h"
#include "support/pictures/NewerFormatRows.h"
#include "support/pictures/RowMaking.h"

namespace flipbook::fixtures {
namespace {

// The sides differ, so a quarter turn that forgot to swap them would show: 37 x 23 must become 23
// x 37.
constexpr QSize kJxlSize(37, 23);

// Bytes in the middle of the coded data overwritten: the entropy coder's
// final state no longer checks out.
QByteArray withMiddleOverwritten(const QByteArray& file)
{
    // Eight bytes replace eight, so the length stays the same and the file is wrong in content,
    // not cut short.
    QByteArray damaged = file;
    damaged.replace(damaged.size() / 2, 8, QByteArray(8, '\x55'));
    return damaged;
}

} // namespace

std::vector<FrameFileRow> jxlRows()
{
    const QImage opaque = noisePicture(kJxlSize, 12);
    const QImage translucent = translucentNoisePicture(kJxlSize, 13);
    const QImage photo = quadrantPicture(kFrameSize);
    // The lambdas hold their pictures by value because they outlive this function's locals; a
    // QImage copy shares its pixels, so this costs little.
    const auto lossless = [opaque] { return encodeJxl({opaque}); };
    const auto lossy = [photo] { return encodeJxl({photo}, {.lossless = false}); };
    // The second frame is the first mirrored both ways, so showing the wrong frame cannot pass for
    // the right one.
    const auto animation = [opaque] { return encodeJxl({opaque, opaque.mirrored(true, true)}); };
    std::vector<FrameFileRow> rows = {
        showsExactly("JxlLossless", lossless, [opaque] { return opaque; }),
        showsExactly(
            "JxlLosslessWithAlpha",
            [translucent] { return encodeJxl({translucent}, {.alpha = true}); },
            [translucent] { return translucent; }),
        showsExactly(
            "JxlLossless16Bit", [opaque] { return encodeJxl({opaque}, {.deep = true}); },
            [opaque] { return opaque; }),
        showsExactly(
            "JxlInItsContainer", [opaque] { return encodeJxl({opaque}, {.container = true}); },
            [opaque] { return opaque; }),
        showsExactly("JxlLossy", lossy, [lossy] { return decodeJxlWithLibjxl(lossy()); }),
        showsExactly(
            "JxlBytesAfterItsCodestream", [lossless] { return lossless() + QByteArray(6, '\0'); },
            [opaque] { return opaque; }),
        showsExactly("JxlAnimationShowsItsFirstFrame", animation, [opaque] { return opaque; }),
        refuses(
            "JxlCut", [lossless] { return lossless().left(lossless().size() * 6 / 10); }, kDamaged),
        refuses(
            "JxlLossyCut", [lossy] { return lossy().left(lossy().size() * 6 / 10); }, kDamaged),
        refuses(
            "JxlInItsContainerCut",
            [opaque] { return withoutItsLast(encodeJxl({opaque}, {.container = true}), 30); },
            kDamaged),
        refuses(
            "JxlDataDamaged", [lossless] { return withMiddleOverwritten(lossless()); }, kDamaged),
        refuses(
            "JxlHeaderClaimingTooMuch",
            [] {
                // 120 million pixels claimed, against 56 million in the row below.
                return jxlHeaderClaiming({12000, 10000});
            },
            "too large (12000 x 10000 pixels)"),
        // Within the pixel limit, but the library's working planes and the
        // picture would pass the frame's memory.
        refuses(
            "JxlHeaderClaimingMoreThanItsMemory",
            [] {
                return jxlHeaderClaiming({8000, 7000});
            },
            "too large (8000 x 7000 pixels)"),
    };
    for (const auto& [name, orientationHere] : {std::pair{"JxlTurned90", 6},
                                                {"JxlTurned270", 8},
                                                {"JxlMirrored", 2},
                                                {"JxlTransposed", 5}}) {
        // Copies: a lambda cannot capture a structured binding in every compiler.
        const int orientation = orientationHere;
        // The encoding is lossless, so the expected picture is the source turned by Qt, with no
        // decode by libjxl needed.
        rows.push_back(showsExactly(
            name,
            [opaque, orientation] { return encodeJxl({opaque}, {.orientation = orientation}); },
            [opaque, orientation] { return uprightFor(opaque, orientation); }));
    }
    return rows;
}

} // namespace flipbook::fixtures
