#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <span>

namespace flipbook {

// Hands a file's bytes to libjpeg a small chunk at a time. libjpeg-turbo's
// fast Huffman path runs only when a whole block's worth of bytes waits in the
// buffer, and that path drops an invalid code without a word; fed in chunks
// below that size, the decoder always takes the path that reports it.
// When the bytes run out it says so with the library's own warning and hands
// over an end marker, so a file that lacks only its end marker still decodes
// and the verdict is left to what the decoder saw on the way.
struct JpegByteSource {
    jpeg_source_mgr manager{};
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;

    // Chained to the decompressor; both must stay where they are until it is destroyed.
    void attach(j_decompress_ptr info, std::span<const std::uint8_t> fileBytes);
};

} // namespace flipbook
