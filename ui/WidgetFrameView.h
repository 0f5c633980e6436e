#pragma once

#include "core/FrameView.h"
#include "picture/PictureLoad.h"
#include "ui/FramePictureSource.h"

#include <QObject>
#include <cstdint>
#include <exception>
#include <memory>

class QEventLoop;
class QLabel;
class QTimer;

namespace flipbook {

class FrameWorker;
class PictureBox;

// Thrown out of a tick whose frame was given up before it arrived: nothing
// of it is shown or reported.
class AbandonedRead : public std::exception {
public:
    const char* what() const noexcept override { return "the frame's read was given up"; }
};

// The frame player's view on the window's controls: two labels, the frame
// timer and the picture box. A frame is read and decoded on a worker thread
// while the window goes on answering; the tick waits for it and then goes
// on exactly as if the picture had been read in place.
class WidgetFrameView final : public FrameView {
public:
    WidgetFrameView(QLabel& elapsedLabel, QTimer& frameTimer, PictureBox& pictureBox,
                    QLabel& captionLabel, FramePictureSources sources);
    ~WidgetFrameView() override;
    WidgetFrameView(const WidgetFrameView&) = delete;
    WidgetFrameView& operator=(const WidgetFrameView&) = delete;

    void ShowElapsed(const std::string& text) override;
    void SetTimerInterval(std::int32_t milliseconds) override;
    // Throws AbandonedRead when abandonRead() is called, or the event loop is
    // told to end, before the frame arrives.
    void ShowFramePicture(const std::string& path) override;
    void ShowFrameCaption(const std::string& text) override;

    // Whether a tick is waiting for its frame; the window's events go on
    // meanwhile.
    bool readUnderWay() const;
    // Gives up the frame being read, if any, together with the worker reading
    // it, which is never waited for. The waiting tick ends with AbandonedRead
    // as soon as the event running now returns.
    void abandonRead();
    // Has the worker decode the part of the shown frame that the window now
    // shows and the box does not hold; the box repaints when it arrives.
    void decodeWhatComesIntoView();

private:
    struct Wait;

    FrameWorker& worker();
    void dropWorker();
    void frameArrived(std::uint64_t read, PictureLoad load);

    QLabel& m_elapsedLabel;
    QTimer& m_frameTimer;
    PictureBox& m_pictureBox;
    QLabel& m_captionLabel;
    FramePictureSources m_sources;
    // The picture last replaced, to be handed to the worker's reader with the
    // next read so that its memory can hold the next frame.
    PictureLoad m_spare;
    // Where the worker's results are delivered, in the window's thread.
    QObject m_replies;
    // Declared after m_replies: the worker lets go of it before it is gone.
    std::unique_ptr<FrameWorker> m_worker;
    Wait* m_wait = nullptr;
    std::uint64_t m_lastRead = 0;
    bool m_moreInView = false;
    // The stopwatch's letters are fitted to its box when it first shows a time.
    bool m_elapsedFitted = false;
};

} // namespace flipbook
