// Feeds arbitrary bytes to the decoder, the first four of them a view (left
// and top as signed bytes, width and height as unsigned ones) and the rest
// the file. Besides the sanitizers' findings it checks the promises the window
// relies on: a success has a picture, a failure has words, a picture decoded
// into recycled memory is the same as one decoded afresh, one decoded into
// buffers filled first with either of two bytes is the same too (no pixel is
// left unwritten), and decoding only the part in view gives the same verdict
// as the whole decode and, on success, exactly the whole decode's pixels of
// that part. And bytes seen before, through a decoder that keeps what it
// found sound, get the verdict and the pixels they get seen fresh, for the
// view they were first seen in and for another one that comes into view later.
#include "picture/CheckedFiles.h"
#include "picture/PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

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

constexpr std::size_t kViewBytes = 4;

QRect viewFrom(const std::uint8_t* data)
{
    return QRect(static_cast<std::int8_t>(data[0]), static_cast<std::int8_t>(data[1]), data[2],
                 data[3]);
}

// What a part decode must give for the view: pixels of the picture exactly
// as the whole decode has them, covering all of the view that lies within
// the picture (formats decoded whole cover all of it; JPEG a single pixel
// when the view misses the picture).
bool partMatches(const flipbook::PictureLoad& part, const flipbook::PictureLoad& whole,
                 const QRect& view)
{
    const QRect picture({0, 0}, whole.image.size());
    const QRect inView = view & picture;
    return part.size == picture.size() && !part.image.isNull() && picture.contains(part.part()) &&
           (inView.isEmpty() || part.part().contains(inView)) &&
           part.image == whole.image.copy(part.part());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kViewBytes) {
        return 0;
    }
    const QRect view = viewFrom(data);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + kViewBytes),
                               static_cast<qsizetype>(size - kViewBytes));
    flipbook::PictureDecoder decoder(flipbook::DecoderSettings{kFuzzLimits});
    flipbook::PictureLoad first = decoder.decode(bytes);
    require(first.succeeded() != first.image.isNull());
    require(first.succeeded() || !first.failure.isEmpty());

    const flipbook::PictureLoad part = decoder.decode(bytes, view);
    require(part.failure == first.failure);

    // Fresh for each input, so that a finding reproduces alone.
    flipbook::PictureDecoder keeping(flipbook::DecoderSettings{kFuzzLimits},
                                     std::make_shared<flipbook::CheckedFiles>());
    const QRect below = view.translated(0, view.height() + 1);
    for (const QRect& seen : {view, view, below}) {
        const flipbook::PictureLoad again = keeping.decode(bytes, seen);
        require(again.failure == first.failure);
        require(!first.succeeded() || partMatches(again, first, seen));
    }
    if (!first.succeeded()) {
        return 0;
    }
    require(partMatches(part, first, view));

    const QImage kept = first.image.copy();
    decoder.recycle(std::move(first.image));
    const flipbook::PictureLoad second = decoder.decode(bytes);
    require(second.succeeded());
    require(second.image == kept);

    // The program fills no buffer first; filled with either byte, a buffer
    // must come out as it did.
    for (const std::uint8_t fill : {0x00, 0xFF}) {
        const flipbook::DecoderSettings filled{kFuzzLimits, fill};
        const flipbook::PictureLoad third = flipbook::PictureDecoder(filled).decode(bytes);
        require(third.succeeded());
        require(third.image == kept);
    }
    return 0;
}
