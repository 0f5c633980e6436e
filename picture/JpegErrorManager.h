#pragma once

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>

namespace flipbook {

// Why a decode ended before its picture was whole.
enum class JpegStop {
    None,
    // Cut, or damaged anywhere from its headers to its last scan.
    Damaged,
    // A part of the standard the library was built without (12-bit samples,
    // lossless frames, hierarchical ones).
    Unsupported,
    // Tables alone, without a frame.
    NoPicture,
    // More pixels than the limit, or than the library takes.
    TooLarge,
    OutOfMemory,
    // The work budget ran out (see JpegWorkBudget).
    TooMuchWork,
};

// The decoder's error manager. An error ends the decode by a long jump back to
// the guarded call that started it, where no C++ object with a destructor
// lives. Every warning is weighed by its message code as it comes: one that
// means damage ends the decode at once, as an error would; the bytes running
// out is noted for the verdict at the end; the rest are harmless.
struct JpegErrorManager {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    JpegStop stop = JpegStop::None;
    // The bytes ended before the end marker, which the source then supplied.
    bool ranOut = false;

    // Chained to the decompressor; both must stay where they are until it is destroyed.
    void attach(j_decompress_ptr info);

    // Records why and jumps back to the guarded call.
    [[noreturn]] void stopDecoding(JpegStop why);
};

} // namespace flipbook
