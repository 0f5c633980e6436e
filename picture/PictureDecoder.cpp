#include "picture/PictureDecoder.h"

#include "picture/AvifDecoder.h"
#include "picture/BmpDecoder.h"
#include "picture/GifDecoder.h"
#include "picture/HeifDecoder.h"
#include "picture/JxlDecoder.h"
#include "picture/PictureFailures.h"
#include "picture/PngDecoder.h"
#include "picture/TiffDecoder.h"
#include "picture/WebpDecoder.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace flipbook {
namespace {

enum class Format { Jpeg, Png, Gif, Bmp, Webp, Tiff, Avif, Heif, Jxl, Unknown };

// Whether an ISO base media file (HEIF, AVIF) names the brand in its
// leading file-type box, as its major brand or a compatible one.
bool hasBrand(QByteArrayView bytes, QByteArrayView brand)
{
    if (bytes.size() < 16 || bytes.sliced(4, 4) != QByteArrayView("ftyp")) {
        return false;
    }
    const auto byte = [&bytes](qsizetype i) { return static_cast<std::uint8_t>(bytes[i]); };
    const qsizetype boxSize =
        qsizetype{byte(0)} << 24 | qsizetype{byte(1)} << 16 | qsizetype{byte(2)} << 8 | byte(3);
    const qsizetype end = std::min(boxSize, bytes.size());
    for (qsizetype at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        if (bytes.sliced(at, 4) == brand) {
            return true;
        }
    }
    return false;
}

// The formats a frame may come in, each told by the bytes it starts with.
Format formatOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xD8")) {
        return Format::Jpeg;
    }
    if (bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8))) {
        return Format::Png;
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        return Format::Gif;
    }
    // A bare JPEG XL codestream, or one in its container.
    if (bytes.startsWith("\xFF\x0A") ||
        bytes.startsWith(QByteArrayView("\0\0\0\x0CJXL \r\n\x87\n", 12))) {
        return Format::Jxl;
    }
    if (bytes.startsWith("BM")) {
        return Format::Bmp;
    }
    if (bytes.startsWith("RIFF") &&
        bytes.sliced(std::min<qsizetype>(8, bytes.size())).startsWith("WEBP")) {
        return Format::Webp;
    }
    if (bytes.startsWith(QByteArrayView("II*\0", 4)) ||
        bytes.startsWith(QByteArrayView("MM\0*", 4)) ||
        bytes.startsWith(QByteArrayView("II+\0", 4)) ||
        bytes.startsWith(QByteArrayView("MM\0+", 4))) {
        return Format::Tiff;
    }
    if (hasBrand(bytes, "avif") || hasBrand(bytes, "avis")) {
        return Format::Avif;
    }
    // Every brand of HEIF stills but AVIF's, which has its own decoder.
    for (const char* brand : {"heic", "heix", "heim", "heis", "mif1"}) {
        if (hasBrand(bytes, brand)) {
            return Format::Heif;
        }
    }
    return Format::Unknown;
}

// A decoder that always decodes all of the picture says so here once.
PictureLoad wholePicture(PictureLoad load)
{
    // A failed load passes through untouched. On success a 640 by 480 image reports that size and
    // a default origin, so a caller that asked for a view must read these fields to learn what it
    // got.
    if (load.succeeded()) {
        load.size = load.image.size();
        load.origin = {};
    }
    return load;
}

} // namespace

PictureLoad PictureDecoder::decode(QByteArrayView bytes, const std::optional<QRect>& view,
                                   const std::stop_token& stop)
{
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             static_cast<std::size_t>(bytes.size()));
    switch (formatOf(bytes)) {
    case Format::Jpeg:
        return m_jpeg.decode(data, m_settings, m_spare, view, stop);
    case Format::Png:
        return wholePicture(decodePng(data, m_settings, stop));
    case Format::Gif:
        return wholePicture(decodeGif(data, m_settings, stop));
    case Format::Bmp:
        return wholePicture(decodeBmp(data, m_settings, stop));
    case Format::Webp:
        return wholePicture(decodeWebp(data, m_settings, stop));
    case Format::Tiff:
        return wholePicture(decodeTiff(data, m_settings, stop));
    case Format::Avif:
        return wholePicture(decodeAvif(data, m_settings, stop));
    case Format::Heif:
        return wholePicture(decodeHeif(data, m_settings, stop));
    case Format::Jxl:
        return wholePicture(decodeJxl(data, m_settings, stop));
    case Format::Unknown:
        break;
    }
    return {{}, picture_failure::notAPicture()};
}

} // namespace flipbook
