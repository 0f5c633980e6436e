#include "picture/PictureDecoder.h"

#include "picture/JpegDecoder.h"
#include "picture/OtherFormats.h"
#include "picture/PictureFailures.h"

#include <cstdint>
#include <span>

namespace flipbook {
namespace {

bool startsLikeJpeg(QByteArrayView bytes)
{
    return bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0xFF &&
           static_cast<std::uint8_t>(bytes[1]) == 0xD8;
}

// A decoder that always decodes all of the picture says so here once.
PictureLoad wholePicture(PictureLoad load)
{
    if (load.succeeded()) {
        load.size = load.image.size();
        load.origin = {};
    }
    return load;
}

} // namespace

PictureLoad decodePicture(QByteArrayView bytes, const PictureLimits& limits)
{
    return PictureDecoder(limits).decode(bytes);
}

PictureDecoder::PictureDecoder(const PictureLimits& limits)
    : m_limits(limits), m_jpeg(std::make_unique<JpegDecoder>())
{}

PictureDecoder::~PictureDecoder() = default;

PictureLoad PictureDecoder::decode(QByteArrayView bytes, const std::optional<QRect>& view,
                                   const std::stop_token& stop)
{
    if (bytes.isEmpty()) {
        return {{}, picture_failure::notAPicture()};
    }
    if (startsLikeJpeg(bytes)) {
        const std::span<const std::uint8_t> data(
            reinterpret_cast<const std::uint8_t*>(bytes.data()),
            static_cast<std::size_t>(bytes.size()));
        return m_jpeg->decode(data, m_limits, m_spare, view, m_prefill, stop);
    }
    return wholePicture(decodeOtherFormat(bytes, m_limits, m_prefill, stop));
}

} // namespace flipbook
