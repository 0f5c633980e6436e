/*
 * Builds the table of AVIF test files, each row pairing a way to make a file with the picture it
 * must show or the reason it must be refused. Files are encoded on the spot, and the refused ones
 * are sound files cut, overwritten or given a false size. Expected pixels come from libavif's own
 * decode of the same bytes rather than from the source picture, because the colour conversion and
 * coding change its values. Turned and mirrored files take one more step, since that decode leaves
 * the stored orientation alone: Qt applies it afterwards.
 */
#include "support/pictures/AvifWriter.h"
#include "support/pictures/JpegFixtures.h"
#include "support/pictures/NewerFormatRows.h"
#include "support/pictures/RowMaking.h"

#include <QTransform>

namespace flipbook::fixtures {
namespace {

// The sides differ, so a forgotten quarter turn already shows in the size: 37 x 23 must become 23
// x 37.
constexpr QSize kAvifSize(37, 23);

// The first bytes of the coded data, an AV1 header, overwritten with ones:
// its forbidden bit set, which the AV1 decoder refuses.
QByteArray withCodedDataSpoilt(const QByteArray& file)
{
    QByteArray damaged = file;
    // The 4 skips the box's name itself. Four bytes replace four, so the file keeps its length and
    // the container's offsets still point at the coded data.
    damaged.replace(damaged.indexOf("mdat") + 4, 4, QByteArray(4, '\xFF'));
    return damaged;
}

// The stored picture turned anti-clockwise by quarter turns, then mirrored
// as the container's mode says.
QImage turnedThenMirrored(const QImage& stored, int quarterTurns, int mirrorMode)
{
    // QTransform turns clockwise for positive angles, hence the minus: one quarter turn is -90
    // degrees.
    const QImage turned = stored.transformed(QTransform().rotate(-90 * quarterTurns));
    switch (mirrorMode) {
    case 0:
        return turned.mirrored(false, true);
    case 1:
        return turned.mirrored(true, false);
    default:
        return turned;
    }
}

// The file is made once more for the expected picture, so avif must give the same bytes at each
// call.
FrameFileRow showsAsLibavif(const char* name, std::function<QByteArray()> avif)
{
    return showsExactly(name, avif, [avif] { return decodeAvifWithLibavif(avif()); });
}

} // namespace

std::vector<FrameFileRow> avifRows()
{
    const QImage photo = quadrantPicture(kFrameSize);
    const QImage translucent = translucentNoisePicture(kAvifSize, 8);
    // The lambdas are returned inside the rows and outlive this function, so they hold their
    // pictures by value; copying a QImage only shares its pixels.
    const auto still = [photo] { return encodeAvif(photo); };
    const auto sequence = [photo] {
        return encodeAvifSequence({photo, photo.mirrored(true, true)});
    };
    std::vector<FrameFileRow> rows = {
        showsAsLibavif("Avif8Bit420", still),
        showsAsLibavif("Avif10Bit420", [photo] { return encodeAvif(photo, {.depth = 10}); }),
        showsAsLibavif("Avif12Bit444",
                       [photo] { return encodeAvif(photo, {.depth = 12, .fullChroma = true}); }),
        showsAsLibavif(
            "Avif8BitWithAlpha",
            [translucent] { return encodeAvif(translucent, {.fullChroma = true, .alpha = true}); }),
        showsAsLibavif("AvifBytesAfterItsBoxes", [still] { return still() + QByteArray(5, '\0'); }),
        refuses(
            "AvifCut", [still] { return still().left(still().size() * 6 / 10); }, kDamaged),
        refuses(
            "AvifCutByOneByte", [still] { return withoutItsLast(still(), 1); }, kDamaged),
        refuses(
            "AvifCodedDataDamaged", [still] { return withCodedDataSpoilt(still()); }, kDamaged),
        refuses(
            "AvifClaimingTooMuch",
            [still] {
                // The coded picture stays small; only the size the container claims changes, and
                // the message must quote that claim.
                return withClaimedExtents(still(), {12000, 10000});
            },
            "too large (12000 x 10000 pixels)"),
        // Within the pixel limit, but twelve bits of full chroma and the
        // picture would pass the frame's memory.
        refuses(
            "AvifClaimingMoreThanItsMemory",
            [photo] {
                // At 9000 x 6000, three planes of two bytes a sample take 324 MB, and a picture of
                // four bytes a pixel adds 216 MB.
                return withClaimedExtents(encodeAvif(photo, {.depth = 12, .fullChroma = true}),
                                          {9000, 6000});
            },
            "too large (9000 x 6000 pixels)"),
        // The first frame, not the second, which is the first turned round.
        {"AvifSequenceShowsItsFirstFrame",
         [sequence](const FixtureFolder& folder, const QString& file) {
             // The quadrant colours catch a reader that shows the second frame, as half a turn
             // swaps opposite corners.
             return folder.write(file, sequence());
         },
         Shown{kFrameSize, quadrantColours(),
               [sequence] { return decodeAvifWithLibavif(sequence()); }},
         {}},
        refuses(
            "AvifSequenceCut", [sequence] { return sequence().left(sequence().size() * 6 / 10); },
            kDamaged),
    };
    const QImage stored = noisePicture(kAvifSize, 9);
    // A mirror of -1 means none, since 0 is a real mode. The last two rows combine both steps,
    // where mirroring before turning would give another picture.
    for (const auto& [name, turnsHere, mirrorHere] : {std::tuple{"AvifTurnedAntiClockwise", 1, -1},
                                                      {"AvifTurnedHalfway", 2, -1},
                                                      {"AvifTurnedClockwise", 3, -1},
                                                      {"AvifMirroredLeftRight", 0, 1},
                                                      {"AvifMirroredTopBottom", 0, 0},
                                                      {"AvifTurnedThenMirrored", 1, 1},
                                                      {"AvifTurnedClockwiseThenFlipped", 3, 0}}) {
        // Copies: a lambda cannot capture a structured binding in every compiler.
        const int turns = turnsHere;
        const int mirror = mirrorHere;
        const AvifOptions options{.fullChroma = true, .quarterTurns = turns, .mirrorMode = mirror};
        rows.push_back(showsExactly(
            name, [stored, options] { return encodeAvif(stored, options); },
            [stored, options, turns, mirror] {
                // The same options go into the file and into the Qt steps, so a reader passes only
                // if it applies both tags in this order.
                return turnedThenMirrored(decodeAvifWithLibavif(encodeAvif(stored, options)), turns,
                                          mirror);
            }));
    }
    return rows;
}

} // namespace flipbook::fixtures
