#include "picture/TurboJpegDecoder.h"

#include "picture/JpegStructure.h"
#include "picture/PictureFailures.h"
#include "picture/PictureLoad.h"
#include "picture/PixelTransforms.h"

#include <QSysInfo>
#include <turbojpeg.h>

namespace flipbook {
namespace {

// Warnings stop the decoder at once: after the structure's repairs every
// warning left means damage, and nothing is gained decoding further. The scan
// limit keeps a hostile progressive file from taking minutes.
constexpr int kDecodeFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

constexpr std::size_t kKeptSlackBytes = 16 * 1024 * 1024;

// Format_RGB32 is 0xffRRGGBB in native order; the A variants guarantee the
// 0xff byte that Qt expects.
constexpr int kRgb32PixelFormat =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRA : TJPF_ARGB;

struct DecodePlan {
    int pixelFormat;
    QImage::Format storedFormat;
    bool cmyk;
};

DecodePlan planFor(int colorspace)
{
    switch (colorspace) {
    case TJCS_GRAY:
        return {TJPF_GRAY, QImage::Format_Grayscale8, false};
    case TJCS_CMYK:
    case TJCS_YCCK:
        // Qt has no CMYK format of its own here: the four inks go into the
        // bytes of an RGB32 picture and are converted there.
        return {TJPF_CMYK, QImage::Format_RGB32, true};
    default:
        return {kRgb32PixelFormat, QImage::Format_RGB32, false};
    }
}

// A buffer the decoder may write: the candidate itself when it fits and no
// one else holds it, otherwise a new one. A candidate still held elsewhere
// (the picture on screen) would be copied by Qt before the first write, a
// copy of pixels about to be overwritten; fresh memory costs less.
QImage writableImage(QImage& candidate, QSize size, QImage::Format format)
{
    if (!candidate.isNull() && candidate.size() == size && candidate.format() == format &&
        candidate.isDetached()) {
        return std::exchange(candidate, QImage());
    }
    // Let go of an unfit candidate before taking new memory for the picture.
    candidate = QImage();
    return QImage(size, format);
}

} // namespace

void TurboJpegDecoder::HandleCloser::operator()(void* handle) const
{
    tjDestroy(handle);
}

TurboJpegDecoder::TurboJpegDecoder() = default;

TurboJpegDecoder::~TurboJpegDecoder() = default;

QString TurboJpegDecoder::decoderFailure(void* handle)
{
    if (tjGetErrorCode(handle) == TJERR_WARNING) {
        return picture_failure::incompleteOrDamaged();
    }
    return QString::fromLocal8Bit(tjGetErrorStr2(handle));
}

PictureLoad TurboJpegDecoder::decode(std::span<const std::uint8_t> bytes,
                                     const PictureLimits& limits, QImage& spare)
{
    const JpegStructure structure = inspectJpeg(bytes);
    if (structure.verdict == JpegStructure::Verdict::Incomplete) {
        return {{}, picture_failure::incompleteOrDamaged()};
    }
    // Refused on the walk's word already, before the decoder sets up anything
    // for a picture of that size.
    const QSize claimedSize(structure.frame.width, structure.frame.height);
    if (structure.frame.found && !claimedSize.isEmpty() && !limits.fits(claimedSize)) {
        return {{}, picture_failure::tooLarge(claimedSize)};
    }
    std::span<const std::uint8_t> data = bytes;
    if (structure.verdict == JpegStructure::Verdict::Decodable && structure.needsRepair()) {
        // One huge repaired file must not keep its memory for ever after.
        if (m_repaired.capacity() > 2 * bytes.size() + kKeptSlackBytes) {
            std::vector<std::uint8_t>().swap(m_repaired);
        }
        repairJpeg(bytes, structure, m_repaired);
        data = m_repaired;
    }

    // A decompressor keeps the tables of the last file it read and uses them
    // for a later file that lacks its own, so each picture gets a fresh one:
    // what a frame shows must depend on its file alone.
    const std::unique_ptr<void, HandleCloser> handle(tjInitDecompress());
    if (!handle) {
        return {{}, QString::fromLocal8Bit(tjGetErrorStr2(nullptr))};
    }
    int width = 0;
    int height = 0;
    int subsampling = -1;
    int colorspace = -1;
    tjDecompressHeader3(handle.get(), data.data(), data.size(), &width, &height, &subsampling,
                        &colorspace);
    // A header the decoder could read sets all of these; a sampling it has no
    // name for is no obstacle to decoding it.
    if (width <= 0 || height <= 0 || colorspace < 0) {
        // A stream of tables alone, with no frame, reads as a header of size 0
        // and no error at all.
        if (!structure.frame.found) {
            return {{}, picture_failure::notAPicture()};
        }
        return {{}, decoderFailure(handle.get())};
    }
    const QSize storedSize(width, height);
    if (!limits.fits(storedSize)) {
        return {{}, picture_failure::tooLarge(storedSize)};
    }
    if (structure.frame.found &&
        (structure.frame.width != width || structure.frame.height != height)) {
        // The walk and the decoder read different frames: the structure is not
        // what it seems, and nothing it concluded about completeness holds.
        return {{}, picture_failure::incompleteOrDamaged()};
    }

    const DecodePlan plan = planFor(colorspace);
    const ExifOrientation orientation = structure.orientation;
    const bool direct = orientation == ExifOrientation::Normal;
    const QSize shownSize = orientedSize(storedSize, orientation);
    QImage picture = writableImage(spare, shownSize, plan.storedFormat);
    if (picture.isNull()) {
        return {{}, picture_failure::outOfMemory(shownSize)};
    }
    if (!direct) {
        m_scratch = writableImage(m_scratch, storedSize, plan.storedFormat);
        if (m_scratch.isNull()) {
            spare = std::move(picture);
            return {{}, picture_failure::outOfMemory(storedSize)};
        }
    }
    QImage& stored = direct ? picture : m_scratch;
    if (tjDecompress2(handle.get(), data.data(), data.size(), stored.bits(), width,
                      static_cast<int>(stored.bytesPerLine()), height, plan.pixelFormat,
                      kDecodeFlags) != 0) {
        // The half-written buffer was not on screen; it can hold a later frame.
        spare = std::move(picture);
        return {{}, decoderFailure(handle.get())};
    }
    if (plan.cmyk) {
        cmykToRgbInPlace(stored, structure.adobeMarker);
    }
    if (!direct) {
        orientInto(m_scratch, orientation, picture);
    }
    return {std::move(picture), {}};
}

} // namespace flipbook
