/*
 * Rows that the caller's callback fills one at a time pass through libjpeg into a memory buffer,
 * which is copied into a QByteArray at the end. One row is held uncompressed here, whatever the
 * height.
 */
#include "support/pictures/JpegRowWriter.h"

#include <cstdlib>
#include <vector>

namespace flipbook::fixtures {
namespace {

// libjpeg requires that error_exit does not return, so this prints its message and aborts.
[[noreturn]] void fixtureError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    std::fprintf(stderr, "libjpeg cannot write the fixture: %s\n", message);
    std::abort();
}

} // namespace

QByteArray compressRows(const RowCompression& c)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = fixtureError;
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(c.width);
    info.image_height = static_cast<JDIMENSION>(c.height);
    info.input_components = c.components;
    info.in_color_space = c.colourSpace;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // Comes after the defaults, which would overwrite its choices, and before the start, which
    // fixes them.
    if (c.setUp) {
        c.setUp(info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(c.width) *
                                   static_cast<std::size_t>(c.components));
    while (info.next_scanline < info.image_height) {
        c.fillRow(static_cast<int>(info.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    // jpeg_mem_dest allocated this buffer with malloc, and destroying the compressor does not free
    // it.
    std::free(out);
    return bytes;
}

} // namespace flipbook::fixtures
