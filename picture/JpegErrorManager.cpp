#include "picture/JpegErrorManager.h"

#include <cstddef>
#include <jerror.h>

namespace flipbook {
namespace {

JpegErrorManager& managerOf(j_common_ptr info)
{
    return *reinterpret_cast<JpegErrorManager*>(info->err);
}

JpegStop stopForError(int code, bool ranOut)
{
    switch (code) {
    case JERR_OUT_OF_MEMORY:
        return JpegStop::OutOfMemory;
    case JERR_IMAGE_TOO_BIG:
        return JpegStop::TooLarge;
    default:
        break;
    }
    // Whatever went wrong once the bytes had run out is the cut's doing.
    if (ranOut) {
        return JpegStop::Damaged;
    }
    switch (code) {
    case JERR_NO_IMAGE:
        return JpegStop::NoPicture;
    case JERR_SOF_UNSUPPORTED:
    case JERR_BAD_PRECISION:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_COMPONENT_COUNT:
    case JERR_EMPTY_IMAGE:
        return JpegStop::Unsupported;
    default:
        return JpegStop::Damaged;
    }
}

bool scanBandsAllZero(j_common_ptr info)
{
    if (!info->is_decompressor) {
        return false;
    }
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    return decompress->Ss == 0 && decompress->Se == 0 && decompress->Ah == 0 && decompress->Al == 0;
}

[[noreturn]] void errorExit(j_common_ptr info)
{
    JpegErrorManager& errors = managerOf(info);
    errors.stopDecoding(stopForError(errors.manager.msg_code, errors.ranOut));
}

void emitMessage(j_common_ptr info, int level)
{
    // Levels 0 and up are trace messages; only -1 is a warning.
    if (level >= 0) {
        return;
    }
    JpegErrorManager& errors = managerOf(info);
    switch (errors.manager.msg_code) {
    case JWRN_JPEG_EOF:
        errors.ranOut = true;
        return;
    // Header fields the decoder reads past, deciding as the standard says:
    // an unknown JFIF revision or Adobe transform. The picture itself is
    // untouched by them.
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
        return;
    // A sequential scan that names a band: the library warns rather than
    // fails for the baseline files that leave those bytes all zero. Any
    // other value is a scan header gone astray (a byte slipped into it puts
    // the data a byte late, which may still decode without a word).
    case JWRN_NOT_SEQUENTIAL:
        if (scanBandsAllZero(info)) {
            return;
        }
        [[fallthrough]];
    default:
        // Corrupt data of any kind: a bad Huffman or arithmetic code, a
        // marker hit inside a scan, a lost restart, an impossible progression,
        // and bytes that belong to no segment. Those are part of the picture
        // gone astray (a scan whose marker was overwritten, a table shifted
        // by inserted bytes); the few bytes of padding an encoder may leave
        // after its last scan the decoder reads with the scan and never
        // reports.
        errors.stopDecoding(JpegStop::Damaged);
    }
}

void outputMessage(j_common_ptr) {}

} // namespace

void JpegErrorManager::attach(j_decompress_ptr info)
{
    static_assert(offsetof(JpegErrorManager, manager) == 0,
                  "libjpeg's error pointer must also point at the whole manager");
    jpeg_std_error(&manager);
    manager.error_exit = errorExit;
    manager.emit_message = emitMessage;
    manager.output_message = outputMessage;
    info->err = &manager;
}

void JpegErrorManager::stopDecoding(JpegStop why)
{
    stop = why;
    std::longjmp(jump, 1);
}

} // namespace flipbook
