#pragma once

#include <cstdint>
#include <string>

namespace flipbook {

// The four things a tick does to the display, in the order a tick does them.
// The window implements it on its controls; tests implement it with a recorder.
class FrameView {
public:
    virtual ~FrameView() = default;

    virtual void ShowElapsed(const std::string& text) = 0;
    // 0 silences the frame timer; a positive value is its period.
    virtual void SetTimerInterval(std::int32_t milliseconds) = 0;
    // Loads and shows the picture at path; throws RuntimeError, with the reason
    // in plain words, when it cannot.
    virtual void ShowFramePicture(const std::string& path) = 0;
    virtual void ShowFrameCaption(const std::string& text) = 0;
};

} // namespace flipbook
