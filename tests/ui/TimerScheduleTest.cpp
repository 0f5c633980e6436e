#include "ui/TimerSchedule.h"

#include <gtest/gtest.h>

namespace flipbook {
namespace {

// Restarting on every tick of the timer would make the loop drift by each
// tick's cost; keeping the schedule on a click would bring the next frame
// early; a Qt timer left running at period 0 would spin.
TEST(TimerSchedule, ZeroStopsTimerTicksKeepTheirScheduleClicksRestartIt)
{
    constexpr auto timer = TickCause::Timer;
    constexpr auto click = TickCause::Click;
    struct Case {
        TickCause cause;
        bool running;
        std::int32_t current;
        std::int32_t requested;
        TimerChange change;
    };
    const Case cases[] = {
        // period 0 silences the timer, whoever asks
        {timer, true, 100, 0, TimerChange::Stop},
        {timer, false, 0, 0, TimerChange::Stop},
        {click, true, 100, 0, TimerChange::Stop},
        {click, false, 0, 0, TimerChange::Stop},
        // the timer's own tick: only the same period on a running timer keeps it
        {timer, true, 100, 100, TimerChange::KeepRunning},
        {timer, true, 100, 150, TimerChange::Restart},
        {timer, false, 100, 100, TimerChange::Restart},
        {timer, false, 0, 50, TimerChange::Restart},
        // a click always counts from the click
        {click, true, 100, 100, TimerChange::Restart},
        {click, true, 150, 100, TimerChange::Restart},
        {click, false, 100, 100, TimerChange::Restart},
        {click, false, 0, 100, TimerChange::Restart},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timerChangeFor(c.cause, c.running, c.current, c.requested), c.change)
            << (c.cause == timer ? "timer" : "click") << ", running " << c.running << ", "
            << c.current << " ms -> " << c.requested << " ms";
    }
}

} // namespace
} // namespace flipbook
