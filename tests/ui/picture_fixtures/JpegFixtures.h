#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <array>

namespace flipbook::fixtures {

// Four solid quadrants, so a test can tell every turn and mirror apart and
// check colours after any chroma subsampling.
//   red   | green
//   ------+------
//   blue  | white
QImage quadrantPicture(QSize size);

// The colours of the four quadrants in reading order, as quadrantPicture makes them.
using Quadrants = std::array<QRgb, 4>;
Quadrants quadrantColours();

// The colours at the centre of each quadrant of a shown picture.
Quadrants sampleQuadrants(const QImage& picture);

// Whether every quadrant is within tolerance of the expected colour, per channel.
bool quadrantsMatch(const Quadrants& actual, const Quadrants& expected, int tolerance = 24);

enum class Sampling { S444, S422, S420, Gray };

struct JpegOptions {
    int quality = 92;
    Sampling sampling = Sampling::S420;
    bool progressive = false;
    bool arithmetic = false;
    // Restart markers every that many MCU rows; 0 for none.
    int restartRows = 0;
    // Huffman tables fitted to this picture instead of the standard ones.
    bool optimizedTables = false;
};

// Compresses with libjpeg-turbo's compressor. Gray sampling stores the
// picture's luminance only.
QByteArray compressJpeg(const QImage& picture, const JpegOptions& options = {});

// A four-component JPEG in Adobe's inverted CMYK, as Photoshop writes it,
// whose inks reproduce the picture's colours.
QByteArray compressAdobeCmykJpeg(const QImage& picture);

// Encodes with Qt's writers ("PNG", "BMP", "GIF").
QByteArray encodeWithQt(const QImage& picture, const char* format);

} // namespace flipbook::fixtures
