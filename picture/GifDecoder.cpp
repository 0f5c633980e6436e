#include "picture/GifDecoder.h"

#include "picture/PictureFailures.h"
#include "picture/PrefilledImage.h"

#include <QRect>
#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <optional>
#include <vector>

namespace flipbook {
namespace {

struct GifInput {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// Hands giflib what is left of the bytes; fewer than asked for is how it
// learns that the file ends early.
int readInput(GifFileType* gif, GifByteType* out, int count)
{
    auto* input = static_cast<GifInput*>(gif->UserData);
    const std::size_t given =
        std::min(static_cast<std::size_t>(std::max(count, 0)), input->bytes.size() - input->at);
    std::memcpy(out, input->bytes.data() + input->at, given);
    input->at += given;
    return static_cast<int>(given);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// giflib's error codes in the words the window shows. A file that does not
// start as a GIF is no picture; every fault in one that does is damage.
QString failureFor(int error)
{
    switch (error) {
    case D_GIF_ERR_NOT_GIF_FILE:
        return picture_failure::notAPicture();
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return picture_failure::notEnoughMemory();
    default:
        return picture_failure::incompleteOrDamaged();
    }
}

// The rows of a block in the order its data holds them: interlaced blocks
// come in four passes, every eighth row from the top first.
std::vector<int> storedRowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
        return order;
    }
    constexpr int kStarts[] = {0, 4, 2, 1};
    constexpr int kSteps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStarts[pass]; y < height; y += kSteps[pass]) {
            order.push_back(y);
        }
    }
    return order;
}

// A colour index beyond the block's table (or a block with no table at all)
// has no colour of its own: it shows black, the same on every read.
QRgb colourOf(const ColorMapObject* table, GifPixelType index)
{
    if (table == nullptr || index >= table->ColorCount) {
        return qRgb(0, 0, 0);
    }
    const GifColorType& colour = table->Colors[index];
    return qRgb(colour.Red, colour.Green, colour.Blue);
}

// Not giflib's codes: the blocks would take more decoding than the budget
// allows; the read was given up.
constexpr int kTooMuchData = -1;
constexpr int kAbandoned = -2;

class GifComposer {
public:
    GifComposer(GifFileType* gif, QImage& screen, std::int64_t pixelBudget,
                const std::stop_token& stop)
        : m_gif(gif), m_screen(screen), m_pixelsLeft(pixelBudget), m_stop(stop)
    {}

    // Reads records up to the end of the first frame, drawing each of its
    // blocks onto the screen. Returns the error that stopped it, if any.
    std::optional<int> composeFirstFrame()
    {
        for (;;) {
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(m_gif, &record) == GIF_ERROR) {
                return endOrError();
            }
            switch (record) {
            case EXTENSION_RECORD_TYPE: {
                bool nextFrame = false;
                if (const auto error = readExtension(nextFrame)) {
                    return error;
                }
                if (nextFrame) {
                    return std::nullopt;
                }
                break;
            }
            case IMAGE_DESC_RECORD_TYPE:
                if (const auto error = drawBlock()) {
                    return error;
                }
                m_drewABlock = true;
                // A block with a control extension is a frame of its own.
                if (m_controlled) {
                    return std::nullopt;
                }
                break;
            case TERMINATE_RECORD_TYPE:
                return std::nullopt;
            default:
                return D_GIF_ERR_WRONG_RECORD;
            }
        }
    }

    bool drewABlock() const { return m_drewABlock; }

private:
    // Data that ends outside a block once a block is drawn ends the picture,
    // as the trailer would; anywhere else it is cut.
    std::optional<int> endOrError() const
    {
        if (m_drewABlock && m_gif->Error == D_GIF_ERR_READ_FAILED) {
            return std::nullopt;
        }
        return m_gif->Error;
    }

    // A control extension after a drawn block begins the next frame, which
    // is not read.
    std::optional<int> readExtension(bool& nextFrame)
    {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(m_gif, &code, &block) == GIF_ERROR) {
            return endOrError();
        }
        if (code == GRAPHICS_EXT_FUNC_CODE) {
            if (m_drewABlock) {
                nextFrame = true;
                return std::nullopt;
            }
            if (block != nullptr &&
                DGifExtensionToGCB(block[0], block + 1, &m_control) == GIF_ERROR) {
                return D_GIF_ERR_IMAGE_DEFECT;
            }
            m_controlled = true;
        }
        while (block != nullptr) {
            if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR) {
                return endOrError();
            }
        }
        return std::nullopt;
    }

    std::optional<int> drawBlock()
    {
        if (DGifGetImageHeader(m_gif) == GIF_ERROR) {
            return m_gif->Error;
        }
        const GifImageDesc& block = m_gif->Image;
        // Every pixel of a block is decoded, on the screen or not; a few
        // kilobytes of codes can stand for billions of them.
        const std::int64_t blockPixels = std::int64_t{block.Width} * block.Height;
        if (blockPixels > m_pixelsLeft) {
            return kTooMuchData;
        }
        m_pixelsLeft -= blockPixels;
        const ColorMapObject* table = block.ColorMap != nullptr ? block.ColorMap : m_gif->SColorMap;
        const QRect area(block.Left, block.Top, block.Width, block.Height);
        // What no block draws is transparent, so the picture box shows
        // through; a first block that covers the screen with no transparent
        // colour writes every pixel itself.
        if (!m_drewABlock && (!area.contains(m_screen.rect()) ||
                              m_control.TransparentColor != NO_TRANSPARENT_COLOR)) {
            m_screen.fill(Qt::transparent);
        }

        std::vector<GifPixelType> line(static_cast<std::size_t>(std::max(block.Width, 0)));
        for (const int row : storedRowOrder(block.Height, block.Interlace)) {
            if (m_stop.stop_requested()) {
                return kAbandoned;
            }
            if (DGifGetLine(m_gif, line.data(), block.Width) == GIF_ERROR) {
                return m_gif->Error;
            }
            drawLine(line, area.left(), area.top() + row, table);
        }
        return std::nullopt;
    }

    void drawLine(const std::vector<GifPixelType>& line, int left, int y,
                  const ColorMapObject* table)
    {
        // The parts of a block outside the logical screen are not shown.
        if (y < 0 || y >= m_screen.height()) {
            return;
        }
        auto* out = reinterpret_cast<QRgb*>(m_screen.scanLine(y));
        const int from = std::max(0, -left);
        const int to = std::min(static_cast<int>(line.size()), m_screen.width() - left);
        for (int x = from; x < to; ++x) {
            const GifPixelType index = line[static_cast<std::size_t>(x)];
            if (index != m_control.TransparentColor) {
                out[left + x] = colourOf(table, index);
            }
        }
    }

    GifFileType* m_gif;
    QImage& m_screen;
    std::int64_t m_pixelsLeft;
    const std::stop_token& m_stop;
    // The control extension of the first frame, if it has one.
    GraphicsControlBlock m_control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    bool m_controlled = false;
    bool m_drewABlock = false;
};

} // namespace

PictureLoad decodeGif(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                      std::stop_token stop)
{
    GifInput input{bytes};
    int openError = D_GIF_SUCCEEDED;
    const GifFile gif(DGifOpen(&input, readInput, &openError));
    if (!gif) {
        return {{}, failureFor(openError)};
    }
    const QSize size(gif->SWidth, gif->SHeight);
    if (size.isEmpty()) {
        return {{}, picture_failure::notAPicture()};
    }
    if (!settings.limits.fits(size)) {
        return {{}, picture_failure::tooLarge(size)};
    }
    QImage screen = prefilledImage(size, QImage::Format_ARGB32, settings.prefill);
    if (screen.isNull()) {
        return {{}, picture_failure::outOfMemory(size)};
    }

    // The blocks of the first frame may hold as many pixels as the largest
    // picture shown: no more decoding than a picture at the limit costs (a
    // still made of tiles holds no more than its screen).
    GifComposer composer(gif.get(), screen, settings.limits.maxPixels, stop);
    if (const auto error = composer.composeFirstFrame()) {
        switch (*error) {
        case kTooMuchData:
            return {{}, picture_failure::tooMuchImageData(size)};
        case kAbandoned:
            return {{}, picture_failure::stopped()};
        default:
            return {{}, failureFor(*error)};
        }
    }
    if (!composer.drewABlock()) {
        return {{}, picture_failure::notAPicture()};
    }
    return {std::move(screen), {}};
}

} // namespace flipbook
