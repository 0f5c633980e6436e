#pragma once

#include "core/FrameView.h"
#include "core/RuntimeServices.h"

#include <cstdint>
#include <optional>
#include <string>

namespace flipbook {

// The whole state of the flip-book and the things the window asks of it.
// The player never touches a widget; it works out what to show and hands it to
// its view, and it reads the machine only through RuntimeServices.
//
// A tick asks its view for the frame's picture and is finished when the view
// answers, which may be long after, since a frame can come from a slow disk.
// Until then the tick is in flight, and the player alone decides what the
// window's other events mean: a timer event is no new tick, a speed change is
// only stored, Start and End give the frame up. So its operations never
// overlap, and no frame is ever asked for ahead of its turn.
class FramePlayer {
public:
    // The view and the services must outlive the player; the view must not
    // answer a picture once the player is gone.
    FramePlayer(FrameView& view, const RuntimeServices& services);
    FramePlayer(FrameView& view, const RuntimeServices&& services) = delete;
    FramePlayer(const FramePlayer&) = delete;
    FramePlayer& operator=(const FramePlayer&) = delete;

    // Restart at frame 1 with the stopwatch at zero and a 100 ms period, and
    // show that first frame at once rather than one period later. A frame on
    // its way is given up: nothing of it is shown or reported.
    void Start();
    // The timer's event: show the current frame and move on to the next once
    // it is shown. A frame that cannot be shown halts the loop and is
    // reported, after the stopwatch and the period of its tick were applied;
    // the caption and the counter then stay as they were.
    void Tick();
    // Store the period the next tick installs: value x 50 ms, 0 halting the
    // loop. Throws RuntimeError when the product does not fit in 16 bits.
    void SetSpeed(std::int16_t value);
    // The program is ending: a frame on its way is given up, the timer
    // silenced, and nothing is shown any more.
    void End();

    // The number of the frame the next tick shows; 0 before the first Start.
    std::int16_t frameNo() const { return m_FrameNo; }

private:
    struct TickInFlight {
        std::uint64_t number;
        std::string path;
        // When the tick asked for its frame, and the period it installed.
        double began;
        std::int32_t periodMs;
        // The tick does not stand on the timer's running schedule (Start's,
        // or one the timer fell due behind), so its frame begins a new one.
        bool startsNewSchedule;
    };

    void beginTick(bool startsNewSchedule);
    void finishTick(std::uint64_t number, const std::optional<std::string>& failure);
    // Notes how long the tick's frame took to come.
    bool cameLate(const TickInFlight& tick);
    void giveUpTickInFlight();
    void halt(TickFailure failure);
    std::string framePicturePath() const;

    FrameView& m_view;
    const RuntimeServices& m_services;

    std::int16_t m_FrameNo = 0;
    // Kept in full double precision: a single-precision reading would move in
    // coarse steps once the clock is large.
    std::optional<double> m_StartTime;
    std::optional<std::int16_t> m_PendingInterval;

    std::optional<TickInFlight> m_inFlight;
    // Numbers the ticks, so that an answer for a tick given up is known as such.
    std::uint64_t m_ticksBegun = 0;
    // How long the last frame shown took to come, from its tick's start.
    double m_previousTookMs = 0.0;
    bool m_ended = false;
};

} // namespace flipbook
