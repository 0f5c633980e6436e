#pragma once

#include "support/pictures/FixtureFolder.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

namespace flipbook::testing {

// A temporary folder standing for the executable's folder, with a GCL folder
// in it for the frames a test writes.
class ScratchProgramFolder {
public:
    ScratchProgramFolder();

    QString folder() const { return m_files.root(); }
    QString framePath(int frame) const;

    // Writes frame as a JPEG of one colour, so a test can tell frames apart
    // by looking at a single pixel.
    void writeFrame(int frame, QColor colour, QSize size = {40, 30}) const;
    void writeAllFrames(QSize size = {40, 30}) const;
    void removeFrame(int frame) const;
    // Writes bytes to a file of that name in the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        return m_files.write(name, bytes);
    }

    static QColor colourOfFrame(int frame);

private:
    fixtures::FixtureFolder m_files;
};

} // namespace flipbook::testing
