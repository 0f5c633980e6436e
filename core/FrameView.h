#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace flipbook {

// A tick that could not show its frame, for the report: the frame's number,
// the file (empty when the fault was not the picture's) and the reason in
// plain words.
struct TickFailure {
    std::int16_t frameNo = 0;
    std::string path;
    std::string reason;
};

// How a view hands back the picture a tick asked for: nothing once the
// picture is on screen, or the reason it cannot be shown.
using FramePictureAnswer = std::function<void(std::optional<std::string> failure)>;

// What a tick does to the display, in the order a tick does it, and the few
// things the player does around a tick whose picture is on its way. The
// window implements it on its controls; tests implement it with a recorder.
class FrameView {
public:
    virtual ~FrameView() = default;

    virtual void ShowElapsed(const std::string& text) = 0;
    // 0 silences the frame timer; a positive value is its period. A timer
    // already running at that period keeps its schedule.
    virtual void SetTimerInterval(std::int32_t milliseconds) = 0;
    // Asks for the picture at path and returns at once: the picture may have
    // to come from a slow disk. The view shows it together with the elapsed
    // text of the same tick, then answers; or answers with the reason it
    // cannot be shown. It may answer before returning.
    virtual void ShowFramePicture(const std::string& path, FramePictureAnswer answer) = 0;
    virtual void ShowFrameCaption(const std::string& text) = 0;

    // The picture asked for is no longer wanted: nothing of it, nor of its
    // tick's elapsed text, is shown, and it is never answered.
    virtual void AbandonFramePicture() = 0;
    // The timer's next event comes one whole period from now; a silent timer
    // stays silent.
    virtual void RestartTimerPeriod() = 0;
    // The loop has halted on a failure, which the user is to be told of.
    virtual void ReportFailure(const TickFailure& failure) = 0;
};

} // namespace flipbook
