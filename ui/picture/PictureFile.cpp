#include "ui/picture/PictureFile.h"

#include "ui/picture/PictureFailures.h"
#include "ui/picture/QtImageDecoder.h"
#include "ui/picture/RegularFile.h"
#include "ui/picture/TurboJpegDecoder.h"

#include <cstdint>
#include <new>
#include <span>

namespace flipbook {
namespace {

bool startsLikeJpeg(QByteArrayView bytes)
{
    return bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0xFF &&
           static_cast<std::uint8_t>(bytes[1]) == 0xD8;
}

} // namespace

PictureLoad decodePicture(QByteArrayView bytes, const PictureLimits& limits)
{
    return PictureDecoder(limits).decode(bytes);
}

PictureDecoder::PictureDecoder(const PictureLimits& limits)
    : m_limits(limits), m_jpeg(std::make_unique<TurboJpegDecoder>())
{}

PictureDecoder::~PictureDecoder() = default;

PictureLoad PictureDecoder::decode(QByteArrayView bytes)
{
    if (bytes.isEmpty()) {
        return {{}, picture_failure::notAPicture()};
    }
    if (startsLikeJpeg(bytes)) {
        const std::span<const std::uint8_t> data(
            reinterpret_cast<const std::uint8_t*>(bytes.data()),
            static_cast<std::size_t>(bytes.size()));
        return m_jpeg->decode(data, m_limits, m_spare);
    }
    return decodeWithQt(bytes, m_limits);
}

PictureReader::PictureReader(const PictureLimits& limits) : m_decoder(limits) {}

PictureLoad PictureReader::read(const QString& path)
{
    // A file near the size limit, or a picture near the pixel limit, can need
    // more memory than the machine will give; that is a reason like any other,
    // never an exception into the window.
    try {
        if (const auto failure =
                readRegularFile(path, m_decoder.limits().maxFileBytes, m_fileBytes)) {
            return {{}, *failure};
        }
        return m_decoder.decode(m_fileBytes);
    } catch (const std::bad_alloc&) {
        m_fileBytes = QByteArray();
        return {{}, picture_failure::notEnoughMemory()};
    }
}

void PictureReader::recycle(QImage picture)
{
    m_decoder.recycle(std::move(picture));
}

} // namespace flipbook
