// Feeds arbitrary bytes to the decoder. Besides the sanitizers' findings it
// checks the promises the window relies on: a success has a picture, a
// failure has words, a picture decoded into recycled memory is the same as
// one decoded afresh, and a picture decoded into buffers filled with other
// bytes is the same too (no pixel is left unwritten).
#include "picture/PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Smaller than the program's limit so that inputs claiming huge pictures run
// fast; the checks against the limit are the same code either way.
constexpr flipbook::PictureLimits kFuzzLimits{.maxPixels = 4'000'000,
                                              .maxFileBytes = 64 * 1024 * 1024};

void require(bool promise)
{
    if (!promise) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    flipbook::PictureDecoder decoder(kFuzzLimits);
    flipbook::PictureLoad first = decoder.decode(bytes);
    require(first.succeeded() != first.image.isNull());
    require(first.succeeded() || !first.failure.isEmpty());
    if (!first.succeeded()) {
        return 0;
    }
    const QImage kept = first.image.copy();
    decoder.recycle(std::move(first.image));
    const flipbook::PictureLoad second = decoder.decode(bytes);
    require(second.succeeded());
    require(second.image == kept);

    flipbook::PictureDecoder otherFill(kFuzzLimits);
    otherFill.setPrefill(0xFF);
    const flipbook::PictureLoad third = otherFill.decode(bytes);
    require(third.succeeded());
    require(third.image == kept);
    return 0;
}
