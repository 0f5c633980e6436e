#include "ui/FramePictureSource.h"

#include "picture/CheckedFiles.h"
#include "picture/PictureDecoder.h"
#include "picture/PictureReader.h"

namespace flipbook {
namespace {

// One for the whole program: a worker made afresh still knows which files its
// predecessors checked, and one left behind in a read keeps its share alive.
std::shared_ptr<CheckedFiles> checkedFilesOfTheProgram()
{
    static const auto files = std::make_shared<CheckedFiles>();
    return files;
}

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
            m_more.emplace(DecoderSettings{}, m_checked);
        }
        return m_more->decode(bytes, view, stop);
    }

    // Spare memory goes back to the reader alone; m_more gets none of it.
    void recycle(PictureLoad shown) override { m_reader.recycle(std::move(shown)); }

private:
    std::shared_ptr<CheckedFiles> m_checked = checkedFilesOfTheProgram();
    PictureReader m_reader{PictureLimits{}, m_checked};
    std::optional<PictureDecoder> m_more;
};

} // namespace

std::unique_ptr<FramePictureSource> diskPictureSource()
{
    return std::make_unique<DiskPictureSource>();
}

} // namespace flipbook
