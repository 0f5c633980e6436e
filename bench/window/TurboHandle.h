#pragma once

#include <bit>
#include <memory>
#include <turbojpeg.h>

namespace flipbook::bench {

struct TurboHandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
// A TurboJPEG compressor or decompressor, destroyed with its owner.
using TurboHandle = std::unique_ptr<void, TurboHandleDeleter>;

// TurboJPEG's pixel order that matches QImage::Format_RGB32 in memory, which
// holds each pixel as one 32-bit 0xffRRGGBB word.
inline constexpr int kQImageRgb32PixelFormat =
    std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;

} // namespace flipbook::bench
