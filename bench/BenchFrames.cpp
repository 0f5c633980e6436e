/*
 * Paints a synthetic picture in memory and compresses it with TurboJPEG, returning the JPEG's
 * bytes. The seed fixes the grain, so a repeated call in one build starts from the same pixels. A
 * failed compression throws std::runtime_error.
 */
#include "BenchFrames.h"

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <turbojpeg.h>
#include <vector>

namespace flipbook::bench {
namespace {

constexpr int kQuality = 90;

struct TjCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// Clamps before rounding, so 300.2 gives 255 and -12 gives 0 instead of wrapping in the cast.
unsigned char clampByte(double value)
{
    return static_cast<unsigned char>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

} // namespace

QByteArray detailedJpeg(QSize size, unsigned seed)
{
    const int width = size.width();
    const int height = size.height();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    std::mt19937 random(seed);
    std::normal_distribution<double> grain(0.0, 14.0);
    // One full turn across the width, so the factor 3 below makes three waves; max keeps an empty
    // size from dividing by zero.
    const double fx = 6.2831853 / std::max(1, width);
    const double fy = 6.2831853 / std::max(1, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Smooth shapes, sharp bands and grain: every 8 x 8 block has
            // something to code.
            const double shapes = 90 * std::sin(x * fx * 3 + std::sin(y * fy * 5) * 2);
            // Whole-number division makes tiles 37 by 23 pixels: x = 40, y = 30 gives (1 + 1) % 3
            // = 2, so 60.
            const double bands = ((x / 37 + y / 23) % 3) * 30.0;
            const double ripple = 25 * std::sin((x * x + y * y) * 0.0007);
            unsigned char* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            pixel[0] = clampByte(128 + shapes + ripple + grain(random));
            pixel[1] = clampByte(100 + bands + ripple * 0.5 + grain(random));
            pixel[2] = clampByte(150 - shapes * 0.6 + bands * 0.4 + grain(random));
        }
    }
    const std::unique_ptr<void, TjCloser> handle(tjInitCompress());
    // Null lets TurboJPEG allocate the buffer, which tjFree must release once QByteArray has
    // copied it.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    if (tjCompress2(handle.get(), rgb.data(), width, width * 3, height, TJPF_RGB, &out, &outSize,
                    TJSAMP_420, kQuality, 0) != 0) {
        throw std::runtime_error(tjGetErrorStr2(handle.get()));
    }
    QByteArray jpeg(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    tjFree(out);
    return jpeg;
}

} // namespace flipbook::bench
