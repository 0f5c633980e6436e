#pragma once

#include "core/FrameView.h"
#include "picture/PictureReader.h"
#include "ui/TimerSchedule.h"

class QLabel;
class QTimer;

namespace flipbook {

class PictureBox;

// The frame player's view on the window's controls: two labels, the frame
// timer and the picture box.
class WidgetFrameView final : public FrameView {
public:
    WidgetFrameView(QLabel& elapsedLabel, QTimer& frameTimer, PictureBox& pictureBox,
                    QLabel& captionLabel);

    void ShowElapsed(const std::string& text) override;
    void SetTimerInterval(std::int32_t milliseconds) override;
    void ShowFramePicture(const std::string& path) override;
    void ShowFrameCaption(const std::string& text) override;

    // While one of these lives, the ticks that reach the view were raised by
    // the frame timer itself; any other tick comes from a click.
    class TimerTickScope {
    public:
        explicit TimerTickScope(WidgetFrameView& view) : m_view(view)
        {
            m_view.m_tickCause = TickCause::Timer;
        }
        ~TimerTickScope() { m_view.m_tickCause = TickCause::Click; }
        TimerTickScope(const TimerTickScope&) = delete;
        TimerTickScope& operator=(const TimerTickScope&) = delete;

    private:
        WidgetFrameView& m_view;
    };

private:
    QLabel& m_elapsedLabel;
    QTimer& m_frameTimer;
    PictureBox& m_pictureBox;
    QLabel& m_captionLabel;
    PictureReader m_reader;
    TickCause m_tickCause = TickCause::Click;
};

} // namespace flipbook
