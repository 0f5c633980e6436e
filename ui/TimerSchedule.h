#pragma once

#include <cstdint>

namespace flipbook {

enum class TimerChange { Stop, KeepRunning, Restart };

// What a tick's period does to the frame timer. A Qt timer with period 0
// would fire on every pass of the event loop, but here 0 means silence. The
// same period on a running timer keeps its schedule: restarting it would add
// each tick's own cost to every period, and the loop would drift.
constexpr TimerChange timerChangeFor(bool running, std::int32_t currentMs, std::int32_t requestedMs)
{
    if (requestedMs <= 0) {
        return TimerChange::Stop;
    }
    if (running && currentMs == requestedMs) {
        return TimerChange::KeepRunning;
    }
    return TimerChange::Restart;
}

} // namespace flipbook
