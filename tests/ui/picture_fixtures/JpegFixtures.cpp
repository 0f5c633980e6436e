/*
 * Makes the test pictures and encodes them, and samples pictures to compare their colours. A
 * quadrant picture has four flat colours, so a decoded copy can be checked by one pixel per
 * quadrant, within a tolerance for lossy coding. JPEGs go through TurboJPEG, with some options
 * passed by environment variables that are set for one call and then put back; other formats go
 * through Qt. Encoding errors throw.
 */
#include "picture_fixtures/JpegFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <turbojpeg.h>
#include <vector>

namespace flipbook::fixtures {
namespace {

// Lets unique_ptr close the library's untyped handle, also when an error throws.
struct TjCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

struct TjBufferFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// The compressor takes arithmetic coding and restart markers only from the
// environment; this sets one for the span of one compression.
class ScopedEnvironment {
public:
    // Without a value the variable is removed, so a setting inherited from the shell cannot change
    // a fixture. The environment belongs to the whole process, so compressions must not run side
    // by side.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the pointer from getenv may not stay valid once the
            // variable is set.
            m_old = old;
        }
        set(value);
    }
    ~ScopedEnvironment() { set(m_old); }
    // A copy would restore the old value a second time, perhaps over a newer one.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const std::optional<std::string>& value)
    {
        if (value) {
            setenv(m_name, value->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

    // Not a copy, so the name must outlive the object; the callers pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

int tjSampling(Sampling sampling)
{
    switch (sampling) {
    case Sampling::S444:
        return TJSAMP_444;
    case Sampling::S422:
        return TJSAMP_422;
    case Sampling::S420:
        return TJSAMP_420;
    case Sampling::Gray:
        return TJSAMP_GRAY;
    }
    return TJSAMP_420;
}

QByteArray compress(const unsigned char* pixels, int width, int pitch, int height, int pixelFormat,
                    int sampling, int quality, int flags)
{
    const std::unique_ptr<void, TjCloser> handle(tjInitCompress());
    // A null pointer and zero size tell the library to allocate the output itself.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(handle.get(), pixels, width, pitch, height, pixelFormat, &out,
                                   &size, sampling, quality, flags);
    // Takes the buffer before the result is checked, so it is freed on the error path too.
    const std::unique_ptr<unsigned char, TjBufferFree> owned(out);
    if (result != 0) {
        throw std::runtime_error(tjGetErrorStr2(handle.get()));
    }
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
}

int channel(QRgb colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

} // namespace

QImage quadrantPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    const Quadrants colours = quadrantColours();
    // Right and bottom quadrants take what is left of an odd size, 48 and 49 for a width of 97. A
    // new QImage is not cleared, so the four fills have to cover every pixel.
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    QPainter painter(&picture);
    painter.fillRect(0, 0, halfWidth, halfHeight, QColor::fromRgb(colours[0]));
    painter.fillRect(halfWidth, 0, size.width() - halfWidth, halfHeight,
                     QColor::fromRgb(colours[1]));
    painter.fillRect(0, halfHeight, halfWidth, size.height() - halfHeight,
                     QColor::fromRgb(colours[2]));
    painter.fillRect(halfWidth, halfHeight, size.width() - halfWidth, size.height() - halfHeight,
                     QColor::fromRgb(colours[3]));
    return picture;
}

Quadrants quadrantColours()
{
    // In order: top left, top right, bottom left, bottom right. The sampling and the expected
    // colours in the rows rely on it.
    return {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
}

Quadrants sampleQuadrants(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    // The middle of each quadrant, away from the edges where JPEG blurs colours together. For 96
    // by 64 that is x at 24 and 72, y at 16 and 48.
    return {rgb.pixel(w / 4, h / 4), rgb.pixel(3 * w / 4, h / 4), rgb.pixel(w / 4, 3 * h / 4),
            rgb.pixel(3 * w / 4, 3 * h / 4)};
}

bool quadrantsMatch(const Quadrants& actual, const Quadrants& expected, int tolerance)
{
    for (std::size_t i = 0; i < actual.size(); ++i) {
        for (const int shift : {16, 8, 0}) {
            // A channel may differ by exactly the tolerance. Alpha is not compared.
            if (std::abs(channel(actual[i], shift) - channel(expected[i], shift)) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

QByteArray compressJpeg(const QImage& picture, const JpegOptions& options)
{
    // These three objects stay alive until the function returns, so the compression below sees
    // their settings; as unnamed temporaries they would be undone at once.
    const ScopedEnvironment arithmetic(
        "TJ_ARITHMETIC", options.arithmetic ? std::optional<std::string>("1") : std::nullopt);
    const ScopedEnvironment restart(
        "TJ_RESTART", options.restartRows > 0
                          ? std::optional<std::string>(std::to_string(options.restartRows))
                          : std::nullopt);
    const ScopedEnvironment optimize(
        "TJ_OPTIMIZE", options.optimizedTables ? std::optional<std::string>("1") : std::nullopt);
    const int flags = options.progressive ? TJFLAG_PROGRESSIVE : 0;
    if (options.sampling == Sampling::Gray) {
        const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
        // Qt pads rows to a multiple of four bytes, so the real row length is passed and not the
        // width.
        return compress(gray.constBits(), gray.width(), static_cast<int>(gray.bytesPerLine()),
                        gray.height(), TJPF_GRAY, TJSAMP_GRAY, options.quality, flags);
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const QByteArray jpeg =
        compress(rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()), rgb.height(),
                 TJPF_RGB, tjSampling(options.sampling), options.quality, flags);
    // The compressor takes these two from the environment and could ignore
    // it; a fixture that is not what its row says would prove nothing.
    const char arithmeticFrame = options.progressive ? '\xCA' : '\xC9';
    // Looks for the frame marker of arithmetic coding, FF C9 or, when progressive, FF CA. In coded
    // picture data an FF byte is followed by a zero, so the pair does not arise there.
    if (options.arithmetic && !jpeg.contains(QByteArray("\xFF") + arithmeticFrame)) {
        throw std::runtime_error("the compressor did not code arithmetically");
    }
    // FF DD is the segment that sets the restart interval.
    if (options.restartRows > 0 && !jpeg.contains(QByteArray("\xFF\xDD", 2))) {
        throw std::runtime_error("the compressor wrote no restart interval");
    }
    return jpeg;
}

QByteArray compressAdobeCmykJpeg(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<unsigned char> inks;
    // Four bytes a pixel, 24576 for 96 by 64; widened first so that large pictures do not overflow
    // an int.
    inks.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height() * 4);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb colour = rgb.pixel(x, y);
            // Inverted inks: the stored cyan byte is the red light let through,
            // and no black at all is stored as 255.
            inks.push_back(static_cast<unsigned char>(qRed(colour)));
            inks.push_back(static_cast<unsigned char>(qGreen(colour)));
            inks.push_back(static_cast<unsigned char>(qBlue(colour)));
            inks.push_back(255);
        }
    }
    // The rows are packed without padding, so the row length is exactly four times the width. Full
    // colour resolution and high quality keep the inks close to what was put in.
    return compress(inks.data(), rgb.width(), rgb.width() * 4, rgb.height(), TJPF_CMYK, TJSAMP_444,
                    95, 0);
}

QByteArray encodeWithQt(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named outright because a buffer has no file suffix to tell it by.
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture)) {
        throw std::runtime_error(writer.errorString().toStdString());
    }
    return bytes;
}

} // namespace flipbook::fixtures
