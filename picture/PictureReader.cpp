#include "picture/PictureReader.h"

#include "picture/PictureFailures.h"
#include "picture/RegularFile.h"

#include <new>

namespace flipbook {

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
