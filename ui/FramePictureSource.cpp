/*
 * Reads frame files through one kept reader and decodes grown views through a separate decoder, so
 * each source carries its own state from call to call.
 */
#include "ui/FramePictureSource.h"

#include "picture/PictureDecoder.h"
#include "picture/PictureReader.h"

namespace flipbook {
namespace {

class DiskPictureSource final : public FramePictureSource {
public:
    PictureLoad read(const QString& path, const std::optional<QRect>& view,
                     std::stop_token stop) override
    {
        return m_reader.read(path, view, std::move(stop));
    }

    PictureLoad decodeMore(const QByteArray& bytes, const QRect& view,
                           std::stop_token stop) override
    {
        // Most frames fit the window and never need it: made on first use.
        if (!m_more) {
            m_more.emplace();
        }
        return m_more->decode(bytes, view, stop);
    }

    // Spare memory goes back to the reader alone; m_more gets none of it.
    void recycle(PictureLoad shown) override { m_reader.recycle(std::move(shown)); }

private:
    PictureReader m_reader;
    // Empty until the first decodeMore, then kept for the later ones.
    std::optional<PictureDecoder> m_more;
};

} // namespace

std::unique_ptr<FramePictureSource> diskPictureSource()
{
    return std::make_unique<DiskPictureSource>();
}

} // namespace flipbook
