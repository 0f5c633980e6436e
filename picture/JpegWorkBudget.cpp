/*
 * Charges a decode for its scans from libjpeg's progress callback; past the budget the callback
 * leaves by the error manager's long jump, so it may run only while a guarded call has set that
 * jump.
 */
#include "picture/JpegWorkBudget.h"

#include "picture/JpegErrorManager.h"

#include <cstddef>

namespace flipbook {
namespace {

void monitorProgress(j_common_ptr common)
{
    auto& budget = *reinterpret_cast<JpegWorkBudget*>(common->progress);
    const auto info = reinterpret_cast<j_decompress_ptr>(common);
    budget.scansBegun = info->input_scan_number;
    for (int i = 0; i < info->comps_in_scan; ++i) {
        budget.componentsScanned |= std::uint32_t{1} << info->cur_comp_info[i]->component_index;
    }
    const std::int64_t pixels = std::int64_t{info->image_width} * std::int64_t{info->image_height};
    // Dividing the budget avoids overflowing scans times pixels: 100 allowed over 30 pixels gives
    // 3, so the fourth scan stops. Zero pixels must not reach the division.
    if (pixels > 0 && budget.scansBegun > budget.allowedPixelScans / pixels) {
        budget.errors->stopDecoding(JpegStop::TooMuchWork);
    }
}

} // namespace

void JpegWorkBudget::attach(j_decompress_ptr info, std::int64_t pixelScans,
                            JpegErrorManager& stopper)
{
    static_assert(offsetof(JpegWorkBudget, manager) == 0,
                  "libjpeg's progress pointer must also point at the whole monitor");
    allowedPixelScans = pixelScans;
    scansBegun = 0;
    componentsScanned = 0;
    errors = &stopper;
    manager.progress_monitor = monitorProgress;
    info->progress = &manager;
}

} // namespace flipbook
