#pragma once

#include "core/FrameView.h"
#include "picture/PictureReader.h"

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

private:
    QLabel& m_elapsedLabel;
    QTimer& m_frameTimer;
    PictureBox& m_pictureBox;
    QLabel& m_captionLabel;
    PictureReader m_reader;
};

} // namespace flipbook
