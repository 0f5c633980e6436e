/*
 * Fills a temporary GCL folder with one-colour JPEG frames, throwing when the folder or a frame
 * cannot be written, so a broken set-up stops the test at once.
 */
#include "support/ScratchProgramFolder.h"

#include "support/FramePalette.h"
#include "support/pictures/JpegFixtures.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace flipbook::testing {

ScratchProgramFolder::ScratchProgramFolder()
{
    if (!QDir(m_files.root()).mkdir(QStringLiteral("GCL"))) {
        throw std::runtime_error("cannot make a temporary frame folder");
    }
}

QString ScratchProgramFolder::framePath(int frame) const
{
    return m_files.path(QStringLiteral("GCL/M13%1.jpg").arg(frame));
}

void ScratchProgramFolder::writeFrame(int frame, QColor colour, QSize size) const
{
    if (!fixtures::writeFile(framePath(frame), fixtures::solidJpeg(size, colour))) {
        throw std::runtime_error("cannot write a test frame");
    }
}

void ScratchProgramFolder::writeAllFrames(QSize size) const
{
    for (int frame = 1; frame <= 4; ++frame) {
        writeFrame(frame, colourOfFrame(frame), size);
    }
}

void ScratchProgramFolder::removeFrame(int frame) const
{
    // The result is not looked at, so removing a frame that was never written does nothing.
    QFile::remove(framePath(frame));
}

QColor ScratchProgramFolder::colourOfFrame(int frame)
{
    // Frames count from 1; at() throws std::out_of_range for 0, which wraps to a huge index, and
    // for 5.
    return kFrameColours.at(static_cast<std::size_t>(frame - 1));
}

} // namespace flipbook::testing
