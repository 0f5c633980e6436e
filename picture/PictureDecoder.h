#pragma once

#include "picture/DecoderSettings.h"
#include "picture/JpegDecoder.h"
#include "picture/PictureLoad.h"

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <memory>
#include <optional>
#include <stop_token>

namespace flipbook {

class CheckedFiles;

// Turns a frame file's bytes into a picture, or into the words that say why
// it cannot be one. The format is told by the first bytes, never by the
// file's name: JPEG by libjpeg-turbo, PNG by libpng, GIF by giflib, WebP by
// libwebp, TIFF by libtiff, AVIF by libavif, HEIF by libheif, JPEG XL by
// libjxl, BMP by a reader of our own. Qt's image readers are never used: they
// hand back pixels they never wrote, and size a GIF by its first block
// instead of its screen.
//
// One rule for every format decides what is shown:
// - a file is shown when its picture data is complete and consistent;
// - bytes after the complete picture, which no decoder reads, do not make it
//   damaged: a PNG's after the end of its compressed data, a BMP's after its
//   pixels whether or not its file size counts them, a GIF's missing trailer
//   or later frames cut short, a JPEG's after its end marker or a few bytes
//   of padding the library reads with the last scan;
// - data that is cut, a checksum over picture data that does not match, or a
//   structure the library reports as broken makes it "incomplete or damaged".
// JPEG differs in one place: bytes between its segments (a longer run of
// padding before the end marker among them) are damage, though no segment
// holds them. libjpeg itself warns of them as extraneous data, and that one
// warning is the only sign of a table shifted by bytes slipped into it,
// which decodes to wrong colours without another word.
//
// A failure is never a partly decoded picture.
//
// The decoder and its buffers are held from one picture to the next.
class PictureDecoder {
public:
    // With checked files, what a JPEG view does not show is checked only the
    // first time those very bytes are decoded (see CheckedFiles).
    explicit PictureDecoder(const DecoderSettings& settings = {},
                            std::shared_ptr<CheckedFiles> checked = {})
        : m_settings(settings), m_jpeg(std::move(checked))
    {}
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // With a view, a rectangle in the upright picture's pixels that may reach
    // beyond it, the image may hold only the part of the picture inside it
    // (JPEG decodes no more; the other formats decode whole). The file is
    // judged whole either way. Once stop is asked for, the decode ends at its
    // decoder's next look at it, with picture_failure::stopped() as the reason.
    PictureLoad decode(QByteArrayView bytes, const std::optional<QRect>& view = std::nullopt,
                       const std::stop_token& stop = {});

    // See PictureReader::recycle.
    void recycle(QImage picture) { m_spare = std::move(picture); }

    const PictureLimits& limits() const { return m_settings.limits; }

private:
    DecoderSettings m_settings;
    JpegDecoder m_jpeg;
    QImage m_spare;
};

} // namespace flipbook
