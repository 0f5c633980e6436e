#include "ui/WidgetFrameView.h"

#include "ui/FramePictureError.h"
#include "ui/PictureBox.h"

#include <QFile>
#include <QLabel>
#include <QTimer>

namespace flipbook {

WidgetFrameView::WidgetFrameView(QLabel& elapsedLabel, QTimer& frameTimer, PictureBox& pictureBox,
                                 QLabel& captionLabel)
    : m_elapsedLabel(elapsedLabel), m_frameTimer(frameTimer), m_pictureBox(pictureBox),
      m_captionLabel(captionLabel)
{}

void WidgetFrameView::ShowElapsed(const std::string& text)
{
    m_elapsedLabel.setText(QString::fromStdString(text));
}

void WidgetFrameView::SetTimerInterval(std::int32_t milliseconds)
{
    // A Qt timer with period 0 fires on every pass of the event loop; here 0
    // means silence.
    if (milliseconds <= 0) {
        m_frameTimer.stop();
        return;
    }
    // Same period: keep the running schedule, so ticks do not drift by the
    // time each tick takes.
    if (m_frameTimer.isActive() && m_frameTimer.interval() == milliseconds) {
        return;
    }
    m_frameTimer.start(milliseconds);
}

void WidgetFrameView::ShowFramePicture(const std::string& path)
{
    PictureLoad load = m_reader.read(QFile::decodeName(path.c_str()));
    if (!load.succeeded()) {
        throw FramePictureError(path, load.failure.toStdString());
    }
    m_reader.recycle(m_pictureBox.replacePicture(std::move(load.image)));
}

void WidgetFrameView::ShowFrameCaption(const std::string& text)
{
    m_captionLabel.setText(QString::fromStdString(text));
}

} // namespace flipbook
