#pragma once

#include "core/FrameView.h"
#include "core/RuntimeServices.h"

#include <cstdint>
#include <optional>
#include <string>

namespace flipbook {

// The whole state of the flip-book and the three things the window asks of it.
// The player never touches a widget; it works out what to show and hands it to
// its view, and it reads the machine only through RuntimeServices.
class FramePlayer {
public:
    // The view and the services must outlive the player.
    FramePlayer(FrameView& view, const RuntimeServices& services);
    FramePlayer(FrameView& view, const RuntimeServices&& services) = delete;

    // Restart at frame 1 with the stopwatch at zero and a 100 ms period, and
    // show that first frame at once rather than one period later.
    void Start();
    // Show the current frame and move on to the next. A picture that cannot be
    // shown throws RuntimeError after the stopwatch and the period of this tick
    // are applied; the caption and the counter then stay as they were.
    void Tick();
    // Store the period the next tick installs: value x 50 ms, 0 halting the loop.
    void SetSpeed(std::int16_t value);

    // The number of the frame the next tick shows; 0 before the first Start.
    std::int16_t frameNo() const { return m_FrameNo; }

private:
    std::string framePicturePath() const;

    FrameView& m_view;
    const RuntimeServices& m_services;

    std::int16_t m_FrameNo = 0;
    // Kept in full double precision: a single-precision reading would move in
    // coarse steps once the clock is large.
    std::optional<double> m_StartTime;
    std::optional<std::int16_t> m_PendingInterval;
};

} // namespace flipbook
