#include "support/pictures/JpegFixtures.h"
#include "support/pictures/NewerFormatRows.h"
#include "support/pictures/RowMaking.h"
#include "support/pictures/TiffWriter.h"

#include <tiffio.h>

namespace flipbook::fixtures {
namespace {

constexpr QSize kTiffSize(37, 23);

struct TiffCase {
    const char* name;
    TiffLayout layout;
};

QImage grayNoise()
{
    return noisePicture(kTiffSize, 4)
        .convertToFormat(QImage::Format_Grayscale8)
        .convertToFormat(QImage::Format_RGB32);
}

QImage pictureFor(const TiffLayout& layout)
{
    if (!layout.alpha) {
        return layout.gray ? grayNoise() : noisePicture(kTiffSize, 6);
    }
    QImage picture = translucentNoisePicture(kTiffSize, 5);
    if (layout.gray) {
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                picture.setPixel(x, y, qRgba(qRed(pixel), qRed(pixel), qRed(pixel), qAlpha(pixel)));
            }
        }
    }
    return picture;
}

// Colours premultiplied by an unassociated alpha as libtiff's RGBA
// interface does it, rounding c x a / 255 half up.
QImage premultipliedAsLibtiff(const QImage& picture)
{
    QImage premultiplied(picture.size(), QImage::Format_ARGB32_Premultiplied);
    const auto times = [](int c, int a) { return (c * a + 127) / 255; };
    for (int y = 0; y < picture.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(premultiplied.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const int a = qAlpha(p);
            out[x] = qRgba(times(qRed(p), a), times(qGreen(p), a), times(qBlue(p), a), a);
        }
    }
    return premultiplied;
}

// The picture a layout's file must show: a colour page's alpha
// premultiplied, as libtiff hands it back; a grey page's as it is stored.
QImage expectedFor(const TiffLayout& layout)
{
    const QImage picture = pictureFor(layout);
    if (!layout.alpha || (layout.gray && !layout.associatedAlpha)) {
        return uprightFor(picture, layout.orientation);
    }
    return uprightFor(layout.associatedAlpha
                          ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                          : premultipliedAsLibtiff(picture),
                      layout.orientation);
}

// Bytes in the middle of the file, inside the compressed strips, overwritten.
QByteArray withMiddleOverwritten(const QByteArray& file)
{
    QByteArray damaged = file;
    damaged.replace(damaged.size() / 3, 6, QByteArray(6, '\x55'));
    return damaged;
}

} // namespace

std::vector<FrameFileRow> tiffRows()
{
    const TiffCase cases[] = {
        {"Tiff8BitLzwStrips", {}},
        {"Tiff16BitDeflate", {.bitsPerSample = 16, .compression = COMPRESSION_ADOBE_DEFLATE}},
        {"Tiff8BitUncompressedOneStrip",
         {.compression = COMPRESSION_NONE, .rowsPerStrip = kTiffSize.height()}},
        {"Tiff8BitPackBitsBigEndian", {.compression = COMPRESSION_PACKBITS, .bigEndian = true}},
        {"Tiff16BitBigEndian", {.bitsPerSample = 16, .bigEndian = true}},
        {"TiffTiled", {.tiled = true}},
        {"Tiff16BitTiledSeparatePlanes",
         {.bitsPerSample = 16, .separatePlanes = true, .tiled = true}},
        {"TiffSeparatePlanes", {.separatePlanes = true}},
        {"TiffGray8", {.gray = true}},
        {"TiffGray16", {.bitsPerSample = 16, .gray = true}},
        {"TiffUnassociatedAlpha", {.alpha = true}},
        {"TiffAssociatedAlpha16Bit", {.bitsPerSample = 16, .alpha = true, .associatedAlpha = true}},
        {"TiffGrayWithAlpha", {.gray = true, .alpha = true}},
        {"TiffOrientationTurned90", {.orientation = 6}},
        {"TiffOrientationTurned270Tiled", {.tiled = true, .orientation = 8}},
        {"TiffOrientationBottomUp", {.orientation = 4}},
        {"TiffOrientationTransposed", {.orientation = 5}},
    };
    std::vector<FrameFileRow> rows;
    for (const TiffCase& c : cases) {
        const TiffLayout layout = c.layout;
        rows.push_back(showsExactly(
            c.name, [layout] { return writeTiff(pictureFor(layout), layout); },
            [layout] { return expectedFor(layout); }));
    }
    const auto lzw = [] { return writeTiff(pictureFor({}), {}); };
    const auto deflate = [] {
        return writeTiff(pictureFor({}), {.compression = COMPRESSION_ADOBE_DEFLATE});
    };
    const QImage second = noisePicture(kTiffSize, 7);
    rows.push_back(showsExactly(
        "TiffTwoPagesShowsTheFirst", [second] { return writeTiff(pictureFor({}), {}, {second}); },
        [] { return pictureFor({}); }));
    rows.push_back(showsExactly(
        "TiffBytesAfterItsLastDirectory", [lzw] { return lzw() + QByteArray(7, '\0'); },
        [] { return pictureFor({}); }));
    rows.push_back(refuses(
        "TiffCut", [lzw] { return lzw().left(lzw().size() * 6 / 10); }, kDamaged));
    rows.push_back(showsExactly(
        "TiffDirectoryBeforeItsPixels", [] { return grayTiffDirectoryFirst(grayNoise()); },
        grayNoise));
    // The directory whole, the strip's last rows gone.
    rows.push_back(refuses(
        "TiffDirectoryBeforeItsPixelsCut",
        [] { return withoutItsLast(grayTiffDirectoryFirst(grayNoise()), 40); }, kDamaged));
    rows.push_back(refuses(
        "TiffDeflateDataDamaged", [deflate] { return withMiddleOverwritten(deflate()); },
        kDamaged));
    rows.push_back(refuses(
        "TiffClaimingTooMuch",
        [] { return grayTiffDirectoryFirst(grayNoise(), QSize(20000, 15000)); },
        "too large (20000 x 15000 pixels)"));
    return rows;
}

} // namespace flipbook::fixtures
