#pragma once

#include "core/FrameView.h"
#include "picture/PictureLoad.h"
#include "ui/FramePictureSource.h"
#include "ui/FrameWorkers.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QTimer;

namespace flipbook {

class ErrorReport;
class PictureBox;
class SpeedScrollBar;

// The frame player's view on the window's controls: two labels, the frame
// timer, the picture box and the report. A frame is read and decoded on a
// worker thread while the window goes on answering; the tick's stopwatch
// text is held until its picture arrives, so the text, the picture and the
// caption of one tick reach the screen together, in one paint.
class WidgetFrameView final : public FrameView {
public:
    // How late a frame may be before the window shows that it is still
    // reading; later than a frame at the slowest pace would be.
    static constexpr std::chrono::milliseconds kLateFrame{1000};

    WidgetFrameView(QLabel& elapsedLabel, QTimer& frameTimer, SpeedScrollBar& speedBar,
                    PictureBox& pictureBox, QLabel& captionLabel, ErrorReport& report,
                    FramePictureSources sources);
    ~WidgetFrameView() override;
    WidgetFrameView(const WidgetFrameView&) = delete;
    WidgetFrameView& operator=(const WidgetFrameView&) = delete;

    void ShowElapsed(const std::string& text) override;
    void SetTimerInterval(std::int32_t milliseconds) override;
    void ShowFramePicture(const std::string& path, FramePictureAnswer answer) override;
    void ShowFrameCaption(const std::string& text) override;
    void AbandonFramePicture() override;
    void RestartTimerPeriod() override;
    void ReportFailure(const TickFailure& failure) override;

    // Has a worker decode the part of the shown frame that the window now
    // shows and the box does not hold; the box repaints when it arrives.
    void decodeWhatComesIntoView();

private:
    struct FrameRequest {
        FrameWorkers::Ticket ticket;
        FramePictureAnswer answer;
    };

    void frameArrived(PictureLoad load);
    void showElapsedHeld();
    // The pointer and the picture's description tell that a frame is late.
    void showFrameLate(bool late);

    QLabel& m_elapsedLabel;
    QTimer& m_frameTimer;
    SpeedScrollBar& m_speedBar;
    PictureBox& m_pictureBox;
    QLabel& m_captionLabel;
    ErrorReport& m_report;
    // Runs from the request until the frame comes; its event tells that the
    // frame is late. A child of the picture box,
    // so tests find it, and let go with this view, which its event reaches.
    std::unique_ptr<QTimer> m_lateFrameTimer;
    bool m_showingLate = false;
    // The picture last replaced, to be handed to the worker's reader with the
    // next read so that its memory can hold the next frame.
    PictureLoad m_spare;
    std::optional<QString> m_heldElapsed;
    std::optional<FrameRequest> m_frameRequest;
    std::optional<FrameWorkers::Ticket> m_moreInView;
    // The stopwatch's letters are fitted to its box when it first shows a time.
    bool m_elapsedFitted = false;
    // Declared last: its threads' replies reach the members above, and it
    // goes first, taking every reply not yet delivered with it.
    FrameWorkers m_workers;
};

} // namespace flipbook
