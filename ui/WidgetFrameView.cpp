#include "ui/WidgetFrameView.h"

#include "ui/Accessibility.h"
#include "ui/ErrorReport.h"
#include "ui/HaltReport.h"
#include "ui/LabelFonts.h"
#include "ui/PictureBox.h"
#include "ui/SpeedScrollBar.h"

#include <QFile>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace flipbook {

WidgetFrameView::WidgetFrameView(QLabel& elapsedLabel, QTimer& frameTimer, SpeedScrollBar& speedBar,
                                 PictureBox& pictureBox, QLabel& captionLabel, ErrorReport& report,
                                 FramePictureSources sources)
    : m_elapsedLabel(elapsedLabel), m_frameTimer(frameTimer), m_speedBar(speedBar),
      m_pictureBox(pictureBox), m_captionLabel(captionLabel), m_report(report),
      m_lateFrameTimer(std::make_unique<QTimer>(&pictureBox)), m_workers(std::move(sources))
{
    m_pictureBox.setAccessibleDescription(pictureDescription(m_captionLabel.text()));
    m_lateFrameTimer->setObjectName(QStringLiteral("LateFrameTimer"));
    // It runs for as long as the frame is on its way; only its first event
    // changes anything.
    m_lateFrameTimer->setInterval(kLateFrame);
    QObject::connect(m_lateFrameTimer.get(), &QTimer::timeout, &m_pictureBox,
                     [this] { showFrameLate(true); });
}

WidgetFrameView::~WidgetFrameView() = default;

void WidgetFrameView::ShowElapsed(const std::string& text)
{
    // Held for the picture of the same tick: shown apart, the stopwatch would
    // cost a paint of its own and change while the old frame still shows.
    m_heldElapsed = QString::fromStdString(text);
}

void WidgetFrameView::SetTimerInterval(std::int32_t milliseconds)
{
    m_speedBar.showLoopPace(std::max(milliseconds, 0));
    // A Qt timer at period 0 would fire on every pass of the event loop; here
    // 0 means silence.
    if (milliseconds <= 0) {
        m_frameTimer.stop();
        return;
    }
    // A running timer at the same period keeps its schedule: started again on
    // every tick, it would add each tick's cost to every period and the loop
    // would drift.
    if (!m_frameTimer.isActive() || m_frameTimer.interval() != milliseconds) {
        m_frameTimer.start(milliseconds);
    }
}

void WidgetFrameView::ShowFramePicture(const std::string& path, FramePictureAnswer answer)
{
    // Only what the window can show is decoded; a worker decodes more from
    // the frame's bytes if the window grows before the next tick.
    const FrameWorkers::Ticket ticket = m_workers.submit(
        [path = QFile::decodeName(path.c_str()), view = m_pictureBox.view(),
         spare = std::exchange(m_spare, {})](FramePictureSource& source,
                                             std::stop_token stop) mutable {
            source.recycle(std::move(spare));
            return source.read(path, view, std::move(stop));
        },
        [this](PictureLoad load) { frameArrived(std::move(load)); });
    m_frameRequest = FrameRequest{ticket, std::move(answer)};
    m_lateFrameTimer->start();
}

void WidgetFrameView::ShowFrameCaption(const std::string& text)
{
    const QString caption = QString::fromStdString(text);
    m_captionLabel.setText(caption);
    // The caption comes only after its picture is shown, so it names the frame
    // a screen reader is to hear the picture described as.
    m_pictureBox.setAccessibleDescription(pictureDescription(caption));
}

void WidgetFrameView::AbandonFramePicture()
{
    if (m_frameRequest) {
        m_workers.cancel(m_frameRequest->ticket);
        m_frameRequest.reset();
    }
    m_heldElapsed.reset();
    showFrameLate(false);
}

void WidgetFrameView::RestartTimerPeriod()
{
    if (m_frameTimer.isActive()) {
        m_frameTimer.start();
    }
}

void WidgetFrameView::ReportFailure(const TickFailure& failure)
{
    if (failure.path.empty()) {
        m_report.report(loopStopped(QString::fromStdString(failure.reason)));
        return;
    }
    m_report.report(frameNotShown(failure.frameNo, QFile::decodeName(failure.path.c_str()),
                                  QString::fromStdString(failure.reason)));
}

void WidgetFrameView::decodeWhatComesIntoView()
{
    if (m_moreInView) {
        return;
    }
    auto missing = m_pictureBox.missingPart();
    if (!missing) {
        return;
    }
    m_moreInView = m_workers.submit(
        [bytes = std::move(missing->bytes), view = missing->view](FramePictureSource& source,
                                                                  std::stop_token stop) {
            return source.decodeMore(bytes, view, std::move(stop));
        },
        [this, frame = missing->frame, view = missing->view](PictureLoad more) {
            m_moreInView.reset();
            const bool decoded = more.succeeded();
            m_pictureBox.addPart(frame, std::move(more));
            // The window may have grown again meanwhile. A decode that failed
            // (only memory can fail there) is tried again at the next resize.
            if (decoded && m_pictureBox.view() != view) {
                decodeWhatComesIntoView();
            }
        });
}

void WidgetFrameView::frameArrived(PictureLoad load)
{
    if (!m_frameRequest) {
        return;
    }
    const FramePictureAnswer answer = std::exchange(m_frameRequest, std::nullopt)->answer;
    showFrameLate(false);
    showElapsedHeld();
    if (!load.succeeded()) {
        answer(load.failure.toStdString());
        return;
    }
    m_spare = m_pictureBox.replacePicture(std::move(load));
    // The window may have grown while the frame was read for its old size.
    decodeWhatComesIntoView();
    answer(std::nullopt);
}

void WidgetFrameView::showElapsedHeld()
{
    if (!m_heldElapsed) {
        return;
    }
    if (!m_elapsedFitted) {
        narrowElapsedTimesToFit(m_elapsedLabel);
        m_elapsedFitted = true;
    }
    m_elapsedLabel.setText(*std::exchange(m_heldElapsed, std::nullopt));
}

void WidgetFrameView::showFrameLate(bool late)
{
    if (!late) {
        m_lateFrameTimer->stop();
    }
    if (late == m_showingLate) {
        return;
    }
    m_showingLate = late;
    // The desktop's sign for "working, still answering", over the whole window.
    QWidget& window = *m_pictureBox.window();
    if (late) {
        window.setCursor(Qt::BusyCursor);
        m_pictureBox.setAccessibleDescription(frameBeingReadDescription(m_captionLabel.text()));
    } else {
        window.unsetCursor();
        m_pictureBox.setAccessibleDescription(pictureDescription(m_captionLabel.text()));
    }
}

} // namespace flipbook
