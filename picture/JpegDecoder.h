#pragma once

#include "picture/DecoderSettings.h"
#include "picture/PictureLoad.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>

namespace flipbook {

class CheckedFiles;

// Decodes JPEG with libjpeg-turbo straight into the memory of the picture it
// returns, and says why not when it cannot: every verdict on the file comes
// from what the library reported while decoding it. Qt's own JPEG reader is
// never used: it hands back a cut file as a success with its lower part grey.
class JpegDecoder {
public:
    // With checked files, bytes found sound when they were read whole before
    // are trusted for what the view does not show, and bytes found sound now
    // are added; without, every file is checked whole at every decode.
    explicit JpegDecoder(std::shared_ptr<CheckedFiles> checked = {});

    // Decodes into spare when it has the right size and format and nobody
    // else holds it, so a picture still on screen is never written over.
    // Spare is kept for later if this picture could not use it.
    // With a view (a rectangle in the upright picture's pixels, which may
    // reach beyond it), only the part of the picture inside it is decoded;
    // the file is read and judged whole all the same, unless these very
    // bytes were found sound before (see CheckedFiles). The library writes
    // every pixel of the part, so a buffer is filled first only when the
    // settings carry a prefill byte. Once stop is asked for, the decode ends at
    // the library's next report of progress.
    PictureLoad decode(std::span<const std::uint8_t> bytes, const DecoderSettings& settings,
                       QImage& spare, const std::optional<QRect>& view = std::nullopt,
                       const std::stop_token& stop = {});

    // The scans a file may have, as libjpeg-turbo's own TurboJPEG API allows
    // when it limits them.
    static constexpr int kMostScans = 500;

    // The work a picture may take, in 8 x 8 blocks its scans visit, each scan
    // every block of the components it carries however little it holds: this
    // many for each pixel of the limit, 64 passes of one channel over a
    // picture at the limit. A file of empty or nearly empty scans is stopped
    // there after 1 to 2.5 s of one core of a 2020s desktop; a 48-megapixel
    // photo in 45 scans visits under 20 million blocks.
    static constexpr std::int64_t kBlocksPerPixelOfTheLimit = 1;

    // The memory a frame's decode may take: the file's bytes, the part of
    // the picture decoded and the library's own buffers, which a progressive
    // file, or one of several scans, needs for all of its coefficients (two
    // bytes for each pixel of each channel). The library is held to what is
    // left, so that the whole program stays under 1 GB.
    static constexpr std::int64_t kFrameMemoryBytes = 800LL * 1024 * 1024;

private:
    std::shared_ptr<CheckedFiles> m_checked;
    // A band of rows of the picture as stored, for those that must be
    // turned before they are shown.
    QImage m_band;
};

} // namespace flipbook
