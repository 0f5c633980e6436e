#pragma once

#include <cstdint>

namespace flipbook {

// Who is running the tick that assigns the frame timer's period.
enum class TickCause { Timer, Click };

enum class TimerChange { Stop, KeepRunning, Restart };

// What assigning a period does to the frame timer. Assigning restarts the
// countdown from the moment of the assignment. In a tick the timer raised
// itself, that moment is the tick's own scheduled time, which a running timer
// at the same period already counts from: restarting it would add each tick's
// cost to every period, and the loop would drift. A tick run from a click
// restarts the countdown from the click. A Qt timer with period 0 would fire
// on every pass of the event loop, but here 0 means silence.
constexpr TimerChange timerChangeFor(TickCause cause, bool running, std::int32_t currentMs,
                                     std::int32_t requestedMs)
{
    if (requestedMs <= 0) {
        return TimerChange::Stop;
    }
    if (cause == TickCause::Timer && running && currentMs == requestedMs) {
        return TimerChange::KeepRunning;
    }
    return TimerChange::Restart;
}

} // namespace flipbook
