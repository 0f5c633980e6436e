#include "picture/BmpDecoder.h"

#include "picture/BmpLayout.h"
#include "picture/PictureFailures.h"
#include "picture/PrefilledImage.h"

#include <algorithm>
#include <optional>
#include <variant>

namespace flipbook {
namespace {

QSize sizeOf(const BmpLayout& layout)
{
    return {static_cast<int>(layout.width), static_cast<int>(layout.rows)};
}

// The picture row that the file's n-th stored row is.
int pictureRow(const BmpLayout& layout, std::int64_t stored)
{
    return static_cast<int>(layout.topDown ? stored : layout.rows - 1 - stored);
}

std::uint32_t indexAt(const std::uint8_t* row, std::int64_t x, int bits)
{
    const std::int64_t bit = x * bits;
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

QRgb maskedColour(const BmpLayout& layout, std::uint32_t pixel)
{
    const auto& [red, green, blue, alpha] = layout.channels;
    return qRgba(red.of(pixel), green.of(pixel), blue.of(pixel),
                 layout.hasAlpha() ? alpha.of(pixel) : 255);
}

void decodeRow(const BmpLayout& layout, const std::uint8_t* in, QRgb* out)
{
    const int bits = layout.bitsPerPixel;
    for (std::int64_t x = 0; x < layout.width; ++x) {
        const std::uint8_t* p = in + x * bits / 8;
        switch (bits) {
        case 16:
            out[x] = maskedColour(layout, p[0] | (std::uint32_t{p[1]} << 8));
            break;
        case 24:
            out[x] = qRgb(p[2], p[1], p[0]);
            break;
        case 32:
            out[x] =
                maskedColour(layout, p[0] | (std::uint32_t{p[1]} << 8) |
                                         (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
            break;
        default:
            out[x] = layout.palette[indexAt(in, x, bits)];
        }
    }
}

std::optional<QString> decodePlain(const BmpLayout& layout, std::span<const std::uint8_t> bytes,
                                   QImage& picture, const std::stop_token& stop)
{
    const auto rowBytes = static_cast<std::size_t>(layout.rowBytes());
    const auto rows = static_cast<std::size_t>(layout.rows);
    const std::size_t available = bytes.size() - layout.pixelsAt;
    if (rowBytes > available / rows) {
        return picture_failure::incompleteOrDamaged();
    }
    for (std::size_t stored = 0; stored < rows; ++stored) {
        if (stop.stop_requested()) {
            return picture_failure::stopped();
        }
        decodeRow(layout, bytes.data() + layout.pixelsAt + stored * rowBytes,
                  reinterpret_cast<QRgb*>(picture.scanLine(pictureRow(layout, stored))));
    }
    return std::nullopt;
}

// Run-length coded pixels: counted runs of one index (two alternating ones
// at 4 bits), literal stretches, and commands that end a row, end the
// picture or jump ahead. What a jump or an early row end skips stays as the
// picture was filled beforehand.
class RunLengthReader {
public:
    RunLengthReader(const BmpLayout& layout, std::span<const std::uint8_t> bytes, QImage& picture,
                    const std::stop_token& stop)
        : m_layout(layout), m_bytes(bytes), m_at(layout.pixelsAt), m_picture(picture), m_stop(stop)
    {}

    std::optional<QString> read()
    {
        for (;;) {
            if (!has(2)) {
                // Writers that leave out the end-of-picture code end the data
                // with the last row, full or ended by its end-of-row code;
                // data that stops anywhere before that is cut.
                return pastTheLastRow() ? std::nullopt
                                        : std::optional(picture_failure::incompleteOrDamaged());
            }
            const std::uint32_t count = take();
            const std::uint32_t value = take();
            if (count > 0) {
                if (!run(count, value)) {
                    return picture_failure::incompleteOrDamaged();
                }
                continue;
            }
            switch (value) {
            case 0: // end of row
                m_x = 0;
                ++m_row;
                if (m_stop.stop_requested()) {
                    return picture_failure::stopped();
                }
                break;
            case 1: // end of picture
                return std::nullopt;
            case 2: // jump right and up
                if (!has(2)) {
                    return picture_failure::incompleteOrDamaged();
                }
                m_x += take();
                m_row += take();
                break;
            default:
                if (!literal(value)) {
                    return picture_failure::incompleteOrDamaged();
                }
            }
        }
    }

private:
    bool pastTheLastRow() const
    {
        return m_row >= m_layout.rows || (m_row == m_layout.rows - 1 && m_x >= m_layout.width);
    }

    bool has(std::size_t count) const { return count <= m_bytes.size() - m_at; }
    std::uint32_t take() { return m_bytes[m_at++]; }
    bool nibbles() const { return m_layout.coding == BmpCoding::RunLength4; }

    // A pixel outside the picture means the data and the headers disagree.
    bool put(std::uint32_t index)
    {
        if (m_x >= m_layout.width || m_row >= m_layout.rows) {
            return false;
        }
        auto* out = reinterpret_cast<QRgb*>(m_picture.scanLine(pictureRow(m_layout, m_row)));
        out[m_x++] = m_layout.palette[index];
        return true;
    }

    // A run may reach into the row's padding to four bytes, wholly or in
    // part: writers that code each row with its padding (ImageMagick's does)
    // end every row so, and viewers drop the pixels beyond the picture's
    // width. Past the padding the data and the headers disagree.
    bool run(std::uint32_t count, std::uint32_t value)
    {
        const std::int64_t paddedWidth = m_layout.rowBytes() * 8 / m_layout.bitsPerPixel;
        if (m_x + count > paddedWidth) {
            return false;
        }
        const auto shown = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(m_layout.width - m_x, 0, std::int64_t{count}));
        for (std::uint32_t i = 0; i < shown; ++i) {
            const std::uint32_t index =
                nibbles() ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value;
            if (!put(index)) {
                return false;
            }
        }
        m_x += count - shown;
        return true;
    }

    // Literal pixels, padded to a whole number of 16-bit words.
    bool literal(std::uint32_t count)
    {
        const std::size_t dataBytes = nibbles() ? (count + 1) / 2 : count;
        const std::size_t paddedBytes = (dataBytes + 1) / 2 * 2;
        if (!has(paddedBytes)) {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t byte = m_bytes[m_at + (nibbles() ? i / 2 : i)];
            const std::uint32_t index = nibbles() ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte;
            if (!put(index)) {
                return false;
            }
        }
        m_at += paddedBytes;
        return true;
    }

    const BmpLayout& m_layout;
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at;
    QImage& m_picture;
    const std::stop_token& m_stop;
    std::int64_t m_x = 0;
    std::int64_t m_row = 0;
};

} // namespace

PictureLoad decodeBmp(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                      std::stop_token stop)
{
    auto read = readBmpLayout(bytes, settings.limits);
    if (auto* failure = std::get_if<QString>(&read)) {
        return {{}, std::move(*failure)};
    }
    const BmpLayout& layout = std::get<BmpLayout>(read);
    const bool runLength = layout.coding != BmpCoding::Plain;
    const QSize size = sizeOf(layout);
    QImage picture = prefilledImage(
        size, runLength || layout.hasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32,
        settings.prefill);
    if (picture.isNull()) {
        return {{}, picture_failure::outOfMemory(size)};
    }
    std::optional<QString> failure;
    if (runLength) {
        // The only BMP whose pixels may go unwritten: what the runs skip is
        // transparent, so the picture box shows there.
        picture.fill(Qt::transparent);
        failure = RunLengthReader(layout, bytes, picture, stop).read();
    } else {
        failure = decodePlain(layout, bytes, picture, stop);
    }
    if (failure) {
        return {{}, std::move(*failure)};
    }
    return {std::move(picture), {}};
}

} // namespace flipbook
