#include "ui/WidgetFrameView.h"

#include "ui/Accessibility.h"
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
{
    m_pictureBox.setAccessibleDescription(pictureDescription(m_captionLabel.text()));
}

void WidgetFrameView::ShowElapsed(const std::string& text)
{
    m_elapsedLabel.setText(QString::fromStdString(text));
}

void WidgetFrameView::SetTimerInterval(std::int32_t milliseconds)
{
    switch (timerChangeFor(m_tickCause, m_frameTimer.isActive(), m_frameTimer.interval(),
                           milliseconds)) {
    case TimerChange::Stop:
        m_frameTimer.stop();
        break;
    case TimerChange::KeepRunning:
        break;
    case TimerChange::Restart:
        m_frameTimer.start(milliseconds);
        break;
    }
}

void WidgetFrameView::ShowFramePicture(const std::string& path)
{
    // Only what the window can show is decoded; the box decodes more from
    // the frame's bytes if the window grows before the next tick.
    PictureLoad load = m_reader.read(QFile::decodeName(path.c_str()), m_pictureBox.view());
    if (!load.succeeded()) {
        throw FramePictureError(path, load.failure.toStdString());
    }
    m_reader.recycle(m_pictureBox.replacePicture(std::move(load)));
}

void WidgetFrameView::ShowFrameCaption(const std::string& text)
{
    const QString caption = QString::fromStdString(text);
    m_captionLabel.setText(caption);
    // The caption comes only after its picture is shown, so it names the frame
    // a screen reader is to hear the picture described as.
    m_pictureBox.setAccessibleDescription(pictureDescription(caption));
}

} // namespace flipbook
