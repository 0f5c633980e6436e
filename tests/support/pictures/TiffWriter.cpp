#include "support/pictures/TiffWriter.h"

#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <tiffio.h>
#include <vector>

namespace flipbook::fixtures {
namespace {

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// The samples of one row, interleaved or of one channel alone.
std::vector<std::uint16_t> rowSamples(const QImage& picture, int y, const TiffLayout& layout,
                                      int channel)
{
    std::vector<std::uint16_t> samples;
    for (int x = 0; x < picture.width(); ++x) {
        // Premultiplied already when the alpha is associated.
        const QRgb pixel = picture.pixel(x, y);
        std::vector<int> values;
        if (layout.gray) {
            values.push_back(qRed(pixel));
        } else {
            values = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
        }
        if (layout.alpha) {
            values.push_back(qAlpha(pixel));
        }
        for (int c = 0; c < static_cast<int>(values.size()); ++c) {
            if (channel >= 0 && c != channel) {
                continue;
            }
            const int v = values[static_cast<std::size_t>(c)];
            samples.push_back(layout.bitsPerSample == 16 ? static_cast<std::uint16_t>(v * 257)
                                                         : static_cast<std::uint16_t>(v));
        }
    }
    return samples;
}

QByteArray packed(const std::vector<std::uint16_t>& samples, int bits)
{
    QByteArray bytes;
    for (const std::uint16_t sample : samples) {
        if (bits == 16) {
            bytes.append(reinterpret_cast<const char*>(&sample), 2);
        } else {
            bytes.append(static_cast<char>(sample));
        }
    }
    return bytes;
}

void writePage(TIFF* tiff, const QImage& given, const TiffLayout& layout)
{
    const QImage picture =
        layout.associatedAlpha ? given.convertToFormat(QImage::Format_ARGB32_Premultiplied) : given;
    const int samplesPerPixel = (layout.gray ? 1 : 3) + (layout.alpha ? 1 : 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(picture.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(picture.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(layout.bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(samplesPerPixel));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 layout.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(layout.compression));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(layout.orientation));
    if (layout.alpha) {
        const std::uint16_t extra =
            layout.associatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    const int planes = layout.separatePlanes ? samplesPerPixel : 1;
    if (layout.tiled) {
        constexpr int kTile = 16;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(kTile));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(kTile));
        const int bytesPerSample = layout.bitsPerSample / 8;
        const int perPixel = (planes == 1 ? samplesPerPixel : 1) * bytesPerSample;
        for (int plane = 0; plane < planes; ++plane) {
            for (int ty = 0; ty < picture.height(); ty += kTile) {
                for (int tx = 0; tx < picture.width(); tx += kTile) {
                    QByteArray tile(kTile * kTile * perPixel, '\0');
                    for (int y = ty; y < std::min(ty + kTile, picture.height()); ++y) {
                        const QByteArray row =
                            packed(rowSamples(picture, y, layout, planes == 1 ? -1 : plane),
                                   layout.bitsPerSample);
                        const int from = tx * perPixel;
                        const int count = std::min(kTile, picture.width() - tx) * perPixel;
                        tile.replace((y - ty) * kTile * perPixel, count, row.mid(from, count));
                    }
                    TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(tx),
                                  static_cast<std::uint32_t>(ty), 0,
                                  static_cast<std::uint16_t>(plane));
                }
            }
        }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(layout.rowsPerStrip));
        for (int plane = 0; plane < planes; ++plane) {
            for (int y = 0; y < picture.height(); ++y) {
                QByteArray row = packed(rowSamples(picture, y, layout, planes == 1 ? -1 : plane),
                                        layout.bitsPerSample);
                TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y),
                                  static_cast<std::uint16_t>(plane));
            }
        }
    }
    TIFFWriteDirectory(tiff);
}

QByteArray written(const std::function<void(TIFF*)>& write, bool bigEndian)
{
    QTemporaryFile file;
    if (!file.open()) {
        return {};
    }
    {
        const TiffFile tiff(
            TIFFOpen(file.fileName().toLocal8Bit().constData(), bigEndian ? "wb" : "wl"));
        if (!tiff) {
            return {};
        }
        write(tiff.get());
    }
    file.seek(0);
    return file.readAll();
}

} // namespace

QByteArray writeTiff(const QImage& picture, const TiffLayout& layout,
                     const std::vector<QImage>& laterPages)
{
    return written(
        [&](TIFF* tiff) {
            writePage(tiff, picture, layout);
            for (const QImage& page : laterPages) {
                writePage(tiff, page, layout);
            }
        },
        layout.bigEndian);
}

QByteArray grayTiffDirectoryFirst(const QImage& picture, std::optional<QSize> claimed)
{
    QByteArray tiff("II*\0", 4);
    const auto u16 = [&tiff](int value) {
        tiff.append(static_cast<char>(value & 0xFF));
        tiff.append(static_cast<char>((value >> 8) & 0xFF));
    };
    const auto u32 = [&u16](std::uint32_t value) {
        u16(static_cast<int>(value & 0xFFFF));
        u16(static_cast<int>(value >> 16));
    };
    constexpr int kShort = 3;
    constexpr int kLong = 4;
    const QSize size = claimed.value_or(picture.size());
    const auto width = static_cast<std::uint32_t>(size.width());
    const auto height = static_cast<std::uint32_t>(size.height());
    const std::vector<std::array<std::uint32_t, 3>> entries = {
        {TIFFTAG_IMAGEWIDTH, kLong, width},
        {TIFFTAG_IMAGELENGTH, kLong, height},
        {TIFFTAG_BITSPERSAMPLE, kShort, 8},
        {TIFFTAG_COMPRESSION, kShort, COMPRESSION_NONE},
        {TIFFTAG_PHOTOMETRIC, kShort, PHOTOMETRIC_MINISBLACK},
        {TIFFTAG_STRIPOFFSETS, kLong, 0}, // filled in below
        {TIFFTAG_SAMPLESPERPIXEL, kShort, 1},
        {TIFFTAG_ROWSPERSTRIP, kLong, height},
        {TIFFTAG_STRIPBYTECOUNTS, kLong,
         static_cast<std::uint32_t>(picture.width() * picture.height())},
    };
    const auto pixelsAt = static_cast<std::uint32_t>(8 + 2 + entries.size() * 12 + 4);
    u32(8);
    u16(static_cast<int>(entries.size()));
    for (const auto& [tag, type, value] : entries) {
        u16(static_cast<int>(tag));
        u16(static_cast<int>(type));
        u32(1);
        const std::uint32_t stored = tag == TIFFTAG_STRIPOFFSETS ? pixelsAt : value;
        if (type == kShort) {
            u16(static_cast<int>(stored));
            u16(0);
        } else {
            u32(stored);
        }
    }
    u32(0);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            tiff.append(static_cast<char>(qGray(picture.pixel(x, y))));
        }
    }
    return tiff;
}

} // namespace flipbook::fixtures
