/*
 * Builds a temporary folder of solid-colour JPEG frames that tests can write, find and remove by
 * number. The constructor makes the subfolder the frame paths point into, and QTemporaryDir
 * deletes everything when the object goes.
 */
#include "support/FrameFolder.h"

#include "support/FramePalette.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <stdexcept>

namespace flipbook::testing {

FrameFolder::FrameFolder() : m_root(QDir::tempPath() + QStringLiteral("/flipbook ui XXXXXX"))
{
    if (!m_root.isValid() || !QDir(m_root.path()).mkdir(QStringLiteral("GCL"))) {
        throw std::runtime_error("cannot make a temporary frame folder");
    }
}

QString FrameFolder::framePath(int frame) const
{
    return QStringLiteral("%1/GCL/M13%2.jpg").arg(m_root.path()).arg(frame);
}

void FrameFolder::writeFrame(int frame, QColor colour, QSize size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // JPEG is lossy, so a pixel read back may differ slightly from the colour.
    if (!image.save(framePath(frame), "JPG", 95)) {
        throw std::runtime_error("cannot write a test frame");
    }
}

void FrameFolder::writeAllFrames(QSize size) const
{
    for (int frame = 1; frame <= 4; ++frame) {
        writeFrame(frame, colourOfFrame(frame), size);
    }
}

void FrameFolder::removeFrame(int frame) const
{
    QFile::remove(framePath(frame));
}

QColor FrameFolder::colourOfFrame(int frame)
{
    // Frame 1 takes entry 0; frame 0 would wrap round to the largest size_t.
    return kFrameColours.at(static_cast<std::size_t>(frame - 1));
}

} // namespace flipbook::testing
