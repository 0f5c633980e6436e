#pragma once

#include "picture/PictureLimits.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace flipbook {

struct PictureLoad;

// Decodes JPEG with libjpeg-turbo straight into the memory of the picture it
// returns. Qt's own JPEG reader is never used: it hands back a cut file as a
// success with its lower part grey.
class TurboJpegDecoder {
public:
    TurboJpegDecoder();
    ~TurboJpegDecoder();
    TurboJpegDecoder(const TurboJpegDecoder&) = delete;
    TurboJpegDecoder& operator=(const TurboJpegDecoder&) = delete;

    // Decodes into spare when it has the right size and format and nobody
    // else holds it, so a picture still on screen is never written over.
    // Spare is kept for later if this picture could not use it.
    PictureLoad decode(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                       QImage& spare);

private:
    struct HandleCloser {
        void operator()(void* handle) const;
    };

    static QString decoderFailure(void* handle);

    // The bytes with harmless flaws repaired, for the few files that need it.
    std::vector<std::uint8_t> m_repaired;
    // The picture as stored, for those that must be turned or converted
    // before they are shown.
    QImage m_scratch;
};

} // namespace flipbook
