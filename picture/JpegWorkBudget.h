#pragma once

#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>

namespace flipbook {

struct JpegErrorManager;

// The decoder's progress monitor. It counts the scans the decoder has begun,
// each of which costs a pass over the whole picture whatever it holds, and
// stops the decode once scans times pixels would pass the budget, so a small
// file of hundreds of nearly empty scans cannot hold the window for seconds.
// It also notes which components the scans have carried, for the verdict on
// a file whose bytes end early.
struct JpegWorkBudget {
    jpeg_progress_mgr manager{};
    std::int64_t allowedPixelScans = 0;
    int scansBegun = 0;
    // One bit for each component (by its index in the frame) that a scan carried.
    std::uint32_t componentsScanned = 0;
    JpegErrorManager* errors = nullptr;

    // Chained to the decompressor; all three must stay where they are until
    // it is destroyed.
    void attach(j_decompress_ptr info, std::int64_t pixelScans, JpegErrorManager& stopper);
};

} // namespace flipbook
