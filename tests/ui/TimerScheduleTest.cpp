#include "ui/TimerSchedule.h"

#include <gtest/gtest.h>

namespace flipbook {
namespace {

// Restarting on every tick would make the loop drift by each tick's cost; a
// Qt timer left running at period 0 would spin.
TEST(TimerSchedule, ZeroStopsSamePeriodKeepsTheScheduleOtherwiseRestart)
{
    struct Case {
        bool running;
        std::int32_t current;
        std::int32_t requested;
        TimerChange change;
    };
    const Case cases[] = {
        {true, 100, 0, TimerChange::Stop},          {false, 0, 0, TimerChange::Stop},
        {true, 100, 100, TimerChange::KeepRunning}, {true, 100, 150, TimerChange::Restart},
        {false, 100, 100, TimerChange::Restart},    {false, 0, 50, TimerChange::Restart},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timerChangeFor(c.running, c.current, c.requested), c.change)
            << "running " << c.running << ", " << c.current << " ms -> " << c.requested << " ms";
    }
}

} // namespace
} // namespace flipbook
