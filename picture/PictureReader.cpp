#include "picture/PictureReader.h"

#include "picture/PictureFailures.h"
#include "picture/RegularFile.h"

#include <new>
#include <utility>

namespace flipbook {

PictureReader::PictureReader(const PictureLimits& limits, std::shared_ptr<CheckedFiles> checked)
    : m_decoder(DecoderSettings{limits}, std::move(checked))
{}

PictureLoad PictureReader::read(const QString& path, const std::optional<QRect>& view,
                                std::stop_token stop)
{
    // A file near the size limit, or a picture near the pixel limit, can need
    // more memory than the machine will give; that is a reason like any other,
    // never an exception into the window.
    try {
        if (const auto failure =
                readRegularFile(path, m_decoder.limits().maxFileBytes, m_fileBytes)) {
            return {{}, *failure};
        }
        if (stop.stop_requested()) {
            return {{}, picture_failure::stopped()};
        }
        PictureLoad load = m_decoder.decode(m_fileBytes, view, stop);
        // Only a picture decoded in part needs its bytes for later; a whole
        // one would hold a second copy of a file of up to the size limit.
        // Handed over, not shared: a shared buffer would make the next read
        // take fresh memory; the shown frame's comes back through recycle.
        if (load.succeeded() && load.part() != QRect({0, 0}, load.size)) {
            load.bytes = std::exchange(m_fileBytes, QByteArray());
        }
        return load;
    } catch (const std::bad_alloc&) {
        m_fileBytes = QByteArray();
        return {{}, picture_failure::notEnoughMemory()};
    }
}

void PictureReader::recycle(PictureLoad shown)
{
    m_decoder.recycle(std::move(shown.image));
    if (m_fileBytes.isEmpty() && shown.bytes.isDetached()) {
        m_fileBytes = std::move(shown.bytes);
    }
}

} // namespace flipbook
