/*
 * Writes a one-picture GIF by hand: header, colour table, picture descriptor, then the pixels as
 * LZW codes. Each pixel becomes the index of its nearest quadrant colour and goes through a bit
 * packer as a literal code, with clear codes often enough that the code width never changes. The
 * packed bytes are then split into the length-prefixed blocks GIF asks for.
 */
#include "picture_fixtures/GifWriter.h"

#include "picture_fixtures/JpegFixtures.h"

#include <cstdint>

namespace flipbook::fixtures {
namespace {

constexpr int kMinimumCodeSize = 8;
// With 8-bit pixels the literals are 0 to 255, so clear is 256 and end is 257.
constexpr int kClearCode = 1 << kMinimumCodeSize;
constexpr int kEndCode = kClearCode + 1;
// The table's own entries start at 258, and the first literal after a clear adds none. 250
// literals therefore add 249 entries, up to 506, which stays below the 512 where a decoder would
// move to 10 bits.
constexpr int kCodeBits = kMinimumCodeSize + 1;
// Clearing the table this often keeps every code 9 bits wide, so the data
// needs no real compression at all.
constexpr int kLiteralsPerClear = 250;

class BitWriter {
public:
    void put(int code)
    {
        // GIF packs codes from the lowest bit up. At most 7 bits are left from the last call, so
        // with 9 new ones the buffer never holds more than 16.
        m_buffer |= static_cast<std::uint32_t>(code) << m_bits;
        m_bits += kCodeBits;
        while (m_bits >= 8) {
            m_bytes.append(static_cast<char>(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }

    // Call once, after the last code: it pads the last partial byte with zero bits but does not
    // reset the buffer.
    QByteArray finish()
    {
        if (m_bits > 0) {
            m_bytes.append(static_cast<char>(m_buffer & 0xFF));
        }
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    std::uint32_t m_buffer = 0;
    int m_bits = 0;
};

void appendU16(QByteArray& bytes, int value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
}

int nearestQuadrantColour(QRgb colour)
{
    const Quadrants palette = quadrantColours();
    int best = 0;
    // Above the largest possible distance, 3 x 255 x 255 = 195075, so the first colour is always
    // taken; on a tie the earlier one stays.
    int bestDistance = 1 << 30;
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        const int dr = qRed(colour) - qRed(palette[i]);
        const int dg = qGreen(colour) - qGreen(palette[i]);
        const int db = qBlue(colour) - qBlue(palette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace

QByteArray encodeQuadrantGif(const QImage& picture)
{
    QByteArray gif("GIF89a");
    appendU16(gif, picture.width());
    appendU16(gif, picture.height());
    gif.append(static_cast<char>(0xF7)); // a global table of 256 colours
    // Background colour index, then pixel aspect ratio, both unset.
    gif.append('\0');
    gif.append('\0');
    const Quadrants palette = quadrantColours();
    for (int i = 0; i < 256; ++i) {
        // The header promises 256 entries, so those after the quadrant colours are filled with
        // black.
        const QRgb colour = i < static_cast<int>(palette.size()) ? palette[i] : qRgb(0, 0, 0);
        gif.append(static_cast<char>(qRed(colour)));
        gif.append(static_cast<char>(qGreen(colour)));
        gif.append(static_cast<char>(qBlue(colour)));
    }
    gif.append(',');
    appendU16(gif, 0);
    appendU16(gif, 0);
    appendU16(gif, picture.width());
    appendU16(gif, picture.height());
    // No colour table of its own and no interlacing.
    gif.append('\0');
    gif.append(static_cast<char>(kMinimumCodeSize));

    BitWriter codes;
    int sinceClear = 0;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (sinceClear == 0) {
                codes.put(kClearCode);
            }
            codes.put(nearestQuadrantColour(rgb.pixel(x, y)));
            sinceClear = (sinceClear + 1) % kLiteralsPerClear;
        }
    }
    codes.put(kEndCode);
    const QByteArray data = codes.finish();
    // A block's length is one byte, hence 255 at most. A 96 by 64 picture gives 6942 bytes: 27
    // full blocks and one of 57.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(static_cast<char>(block.size()));
        gif.append(block);
    }
    // An empty block ends the picture data, and the semicolon ends the file.
    gif.append('\0');
    gif.append(';');
    return gif;
}

} // namespace flipbook::fixtures
