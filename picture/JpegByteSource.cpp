#include "picture/JpegByteSource.h"

#include <algorithm>
#include <jerror.h>

namespace flipbook {
namespace {

// Below the 512 bytes a block may need, the fill libjpeg-turbo's fast
// Huffman decoder asks to find in the buffer before it runs.
constexpr std::size_t kChunkBytes = 500;

const JOCTET kFakeEndMarker[2] = {0xFF, JPEG_EOI};

JpegByteSource& sourceOf(j_decompress_ptr info)
{
    return *reinterpret_cast<JpegByteSource*>(info->src);
}

void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr info)
{
    JpegByteSource& source = sourceOf(info);
    if (source.position >= source.bytes.size()) {
        WARNMS(info, JWRN_JPEG_EOF);
        source.manager.next_input_byte = kFakeEndMarker;
        source.manager.bytes_in_buffer = sizeof kFakeEndMarker;
        return TRUE;
    }
    const std::size_t chunk = std::min(kChunkBytes, source.bytes.size() - source.position);
    source.manager.next_input_byte = source.bytes.data() + source.position;
    source.manager.bytes_in_buffer = chunk;
    source.position += chunk;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0) {
        return;
    }
    JpegByteSource& source = sourceOf(info);
    auto remaining = static_cast<std::size_t>(count);
    if (remaining <= source.manager.bytes_in_buffer) {
        source.manager.next_input_byte += remaining;
        source.manager.bytes_in_buffer -= remaining;
        return;
    }
    // Past the chunk at hand: go on from the file's bytes, or from its end,
    // where the next fill reports that they ran out.
    remaining -= source.manager.bytes_in_buffer;
    source.manager.bytes_in_buffer = 0;
    source.position += std::min(remaining, source.bytes.size() - source.position);
}

void termSource(j_decompress_ptr) {}

} // namespace

void JpegByteSource::attach(j_decompress_ptr info, std::span<const std::uint8_t> fileBytes)
{
    static_assert(offsetof(JpegByteSource, manager) == 0,
                  "libjpeg's source pointer must also point at the whole source");
    bytes = fileBytes;
    position = 0;
    manager.init_source = initSource;
    manager.fill_input_buffer = fillInputBuffer;
    manager.skip_input_data = skipInputData;
    manager.resync_to_restart = jpeg_resync_to_restart;
    manager.term_source = termSource;
    manager.next_input_byte = nullptr;
    manager.bytes_in_buffer = 0;
    info->src = &manager;
}

} // namespace flipbook
