#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace flipbook::testing {

// A temporary folder standing for the executable's folder, with a GCL folder
// in it for the frames a test writes.
class FrameFolder {
public:
    FrameFolder();

    QString folder() const { return m_root.path(); }
    QString framePath(int frame) const;

    // Writes frame as a JPEG of one colour, so a test can tell frames apart
    // by looking at a single pixel.
    void writeFrame(int frame, QColor colour, QSize size = {40, 30}) const;
    void writeAllFrames(QSize size = {40, 30}) const;
    void removeFrame(int frame) const;

    static QColor colourOfFrame(int frame);

private:
    QTemporaryDir m_root;
};

} // namespace flipbook::testing
