#include "ui/WidgetFrameView.h"

#include "ui/Accessibility.h"
#include "ui/FramePictureError.h"
#include "ui/FrameWorker.h"
#include "ui/LabelFonts.h"
#include "ui/PictureBox.h"

#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <optional>
#include <stdexcept>
#include <utility>

namespace flipbook {
struct WidgetFrameView::Wait {
    explicit Wait(std::uint64_t number) : read(number) {}
    const std::uint64_t read;
    QEventLoop loop;
    std::optional<PictureLoad> arrived;
    bool abandoned = false;
};

WidgetFrameView::WidgetFrameView(QLabel& elapsedLabel, QTimer& frameTimer, PictureBox& pictureBox,
                                 QLabel& captionLabel, FramePictureSources sources)
    : m_elapsedLabel(elapsedLabel), m_frameTimer(frameTimer), m_pictureBox(pictureBox),
      m_captionLabel(captionLabel), m_sources(std::move(sources))
{
    m_pictureBox.setAccessibleDescription(pictureDescription(m_captionLabel.text()));
}

WidgetFrameView::~WidgetFrameView() = default;

void WidgetFrameView::ShowElapsed(const std::string& text)
{
    if (!m_elapsedFitted) {
        narrowElapsedTimesToFit(m_elapsedLabel);
        m_elapsedFitted = true;
    }
    m_elapsedLabel.setText(QString::fromStdString(text));
}

void WidgetFrameView::SetTimerInterval(std::int32_t milliseconds)
{
    // A Qt timer at period 0 would fire on every pass of the event loop; here
    // 0 means silence.
    if (milliseconds <= 0) {
        m_frameTimer.stop();
        return;
    }
    // A running timer at the same period keeps its schedule: started again on
    // every tick, it would add each tick's cost to every period and the loop
    // would drift. Start stops the timer first, so its tick counts from the click.
    if (!m_frameTimer.isActive() || m_frameTimer.interval() != milliseconds) {
        m_frameTimer.start(milliseconds);
    }
}

void WidgetFrameView::ShowFramePicture(const std::string& path)
{
    if (m_wait) {
        throw std::logic_error("a tick began while another waited for its frame");
    }
    // Only what the window can show is decoded; the worker decodes more from
    // the frame's bytes if the window grows before the next tick.
    const std::uint64_t read = ++m_lastRead;
    worker().submit(
        [path = QFile::decodeName(path.c_str()), view = m_pictureBox.view(),
         spare = std::exchange(m_spare, {})](FramePictureSource& source,
                                             std::stop_token stop) mutable {
            source.recycle(std::move(spare));
            return source.read(path, view, std::move(stop));
        },
        [this, read](PictureLoad load) { frameArrived(read, std::move(load)); });

    Wait wait(read);
    m_wait = &wait;
    struct Clear {
        Wait*& wait;
        ~Clear() { wait = nullptr; }
    } const clear{m_wait};

    // The frame shown last reaches the screen before this one can replace
    // it, while the worker reads.
    m_pictureBox.paintPendingFrame();

    // Until the frame arrives every event of the window runs here as usual:
    // painting and exposing, resizing (whose decode queues behind this read),
    // the report's buttons, and the four handled events, which the window
    // keeps from overlapping the player's operation under way. The frame
    // timer's event is dropped (one tick follows this one at once), a speed
    // change is held until this tick is over, and Start and End give this
    // read up (abandonRead), End also ending the event loops. Nothing else
    // waits on this loop, since the player runs one operation at a time and no
    // dialog is modal.
    if (!wait.arrived && !wait.abandoned) {
        wait.loop.exec();
    }
    if (wait.abandoned || !wait.arrived) {
        // Left by End, Start, or the application's ending: the worker may be
        // stuck, so the next read gets a worker of its own.
        dropWorker();
        throw AbandonedRead();
    }
    PictureLoad load = std::move(*wait.arrived);
    if (!load.succeeded()) {
        throw FramePictureError(path, load.failure.toStdString());
    }
    m_spare = m_pictureBox.replacePicture(std::move(load));
    // The window may have grown while the frame was read for its old size.
    decodeWhatComesIntoView();
}

void WidgetFrameView::ShowFrameCaption(const std::string& text)
{
    const QString caption = QString::fromStdString(text);
    m_captionLabel.setText(caption);
    // The caption comes only after its picture is shown, so it names the frame
    // a screen reader is to hear the picture described as.
    m_pictureBox.setAccessibleDescription(pictureDescription(caption));
}

bool WidgetFrameView::readUnderWay() const
{
    return m_wait && !m_wait->abandoned;
}

void WidgetFrameView::abandonRead()
{
    if (!readUnderWay()) {
        return;
    }
    m_wait->abandoned = true;
    m_wait->loop.quit();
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
    m_moreInView = true;
    const std::uint64_t frame = missing->frame;
    worker().submit(
        [bytes = std::move(missing->bytes), view = missing->view](FramePictureSource& source,
                                                                  std::stop_token stop) {
            return source.decodeMore(bytes, view, std::move(stop));
        },
        [this, frame, view = missing->view](PictureLoad more) {
            m_moreInView = false;
            const bool decoded = more.succeeded();
            m_pictureBox.addPart(frame, std::move(more));
            // The window may have grown again meanwhile. A decode that failed
            // (only memory can fail there) is tried again at the next resize.
            if (decoded && m_pictureBox.view() != view) {
                decodeWhatComesIntoView();
            }
        });
}

FrameWorker& WidgetFrameView::worker()
{
    if (!m_worker) {
        m_worker =
            std::make_unique<FrameWorker>(m_sources ? m_sources() : diskPictureSource(), m_replies);
    }
    return *m_worker;
}

void WidgetFrameView::dropWorker()
{
    m_worker.reset();
    // Its replies are gone with it.
    m_moreInView = false;
}

void WidgetFrameView::frameArrived(std::uint64_t read, PictureLoad load)
{
    // A reply posted just before its read was given up finds another wait, or none.
    if (!m_wait || m_wait->read != read || m_wait->abandoned) {
        return;
    }
    m_wait->arrived = std::move(load);
    m_wait->loop.quit();
}

} // namespace flipbook
