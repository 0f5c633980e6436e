#include "core/FramePlayer.h"

#include "core/RuntimeError.h"
#include "support/FakeRuntimeServices.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace flipbook {
namespace {

using Calls = std::vector<std::string>;

// Records every view operation as one readable line, so a test can assert the
// whole ordered list at once. A picture is answered at once, as a view with
// the file at hand would, unless the test holds it to answer it later.
class RecordingView : public FrameView {
public:
    Calls calls;
    std::set<std::string> missingPictures;
    bool holdPictures = false;
    FramePictureAnswer heldAnswer;
    std::vector<TickFailure> failures;

    void ShowElapsed(const std::string& text) override { calls.push_back("elapsed " + text); }
    void SetTimerInterval(std::int32_t ms) override
    {
        calls.push_back("interval " + std::to_string(ms));
    }
    void ShowFramePicture(const std::string& path, FramePictureAnswer answer) override
    {
        calls.push_back("picture " + path);
        if (holdPictures) {
            heldAnswer = std::move(answer);
        } else if (missingPictures.contains(path)) {
            answer("file not found");
        } else {
            answer(std::nullopt);
        }
    }
    void ShowFrameCaption(const std::string& text) override { calls.push_back("caption " + text); }
    void AbandonFramePicture() override { calls.push_back("abandon"); }
    void RestartTimerPeriod() override { calls.push_back("restart period"); }
    void ReportFailure(const TickFailure& failure) override
    {
        calls.push_back("report frame " + std::to_string(failure.frameNo) + ": " + failure.reason);
        failures.push_back(failure);
    }

    // Hands back the picture held last, as its read would end.
    void answerHeld(std::optional<std::string> failure = std::nullopt)
    {
        std::exchange(heldAnswer, {})(std::move(failure));
    }

    Calls take() { return std::exchange(calls, {}); }
};

std::string framePath(int frame)
{
    return "/opt/flip book/GCL/M13" + std::to_string(frame) + ".jpg";
}

Calls tickCalls(const std::string& elapsed, int intervalMs, int frame)
{
    return {"elapsed " + elapsed, "interval " + std::to_string(intervalMs),
            "picture " + framePath(frame), "caption No  " + std::to_string(frame)};
}

// Start's tick begins a new schedule once its frame is shown.
Calls startCalls()
{
    Calls calls = tickCalls("00.00", 100, 1);
    calls.push_back("restart period");
    return calls;
}

class FramePlayerTest : public ::testing::Test {
protected:
    RecordingView view;
    testing::FakeRuntimeServices services;
    FramePlayer player{view, services};
};

// The first frame, its number, "00.00" and the 100 ms period must appear on the
// click itself, in the view's fixed order, not one period later.
TEST_F(FramePlayerTest, StartShowsFrameOneAtOnceAndMovesTheCounterOn)
{
    services.now = 500.25;
    player.Start();
    EXPECT_EQ(view.take(), startCalls());
    EXPECT_EQ(player.frameNo(), 2);
}

// Each tick shows one frame's file and its caption, and the fifth comes back
// to frame 1.
TEST_F(FramePlayerTest, FramesCycleOneToFourAndBackToOneWithTheirFilesAndCaptions)
{
    player.Start();
    for (int tick = 2; tick <= 5; ++tick) {
        player.Tick();
    }
    Calls expected = startCalls();
    for (const int frame : {2, 3, 4, 1}) {
        const Calls one = tickCalls("00.00", 100, frame);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    EXPECT_EQ(view.take(), expected);
    EXPECT_EQ(player.frameNo(), 2);
}

// A folder the user named takes the place of GCL beside the executable, and
// holds the four frame files itself.
TEST_F(FramePlayerTest, AChosenFolderHoldsTheFramesInsteadOfGcl)
{
    services.chosenFolder = "/home/u/my frames";
    player.Start();
    for (int frame = 2; frame <= 4; ++frame) {
        player.Tick();
    }
    std::vector<std::string> pictures;
    for (const std::string& call : view.take()) {
        if (call.starts_with("picture ")) {
            pictures.push_back(call.substr(8));
        }
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{
                            "/home/u/my frames/M131.jpg", "/home/u/my frames/M132.jpg",
                            "/home/u/my frames/M133.jpg", "/home/u/my frames/M134.jpg"}));
}

// A speed chosen while idle must not survive the Start: Start always plays at 100 ms.
TEST_F(FramePlayerTest, SpeedBeforeStartIsInvisibleAndReplacedByStart)
{
    player.SetSpeed(7);
    EXPECT_TRUE(view.calls.empty());
    player.Start();
    EXPECT_EQ(view.take(), startCalls());
}

// The timer is left alone by a speed change; the new period arrives with the next tick.
TEST_F(FramePlayerTest, SpeedTakesEffectOneTickLate)
{
    struct Case {
        std::int16_t value;
        int periodMs;
    };
    for (const Case c : {Case{0, 0}, Case{1, 50}, Case{20, 1000}, Case{100, 5000}}) {
        SCOPED_TRACE("speed " + std::to_string(c.value));
        player.Start();
        view.take();
        player.SetSpeed(c.value);
        EXPECT_TRUE(view.calls.empty()) << "a speed change must not touch the view";
        player.Tick();
        EXPECT_EQ(view.take(), tickCalls("00.00", c.periodMs, 2));
    }
}

// Speed 0 halts after exactly one more tick, which still shows its frame; only Start resumes.
TEST_F(FramePlayerTest, SpeedZeroHaltsAfterOneTickUntilStart)
{
    player.Start();
    player.Tick(); // frame 2
    player.SetSpeed(0);
    view.take();
    player.Tick();
    EXPECT_EQ(view.take(), tickCalls("00.00", 0, 3));
    EXPECT_EQ(player.frameNo(), 4);

    // Halted: no tick runs, so moving the scroll bar again only stores its
    // value, for the tick after it to install.
    player.SetSpeed(10);
    EXPECT_TRUE(view.calls.empty());
    player.Tick();
    EXPECT_EQ(view.take(), tickCalls("00.00", 500, 4));

    player.Start();
    EXPECT_EQ(view.take(), startCalls());
}

TEST_F(FramePlayerTest, StartWhileRunningRestartsAtFrameOneWithTheStopwatchAtZero)
{
    services.now = 10.0;
    player.Start();
    player.SetSpeed(3);
    services.now = 12.5;
    player.Tick();
    player.Tick();
    view.take();

    services.now = 13.0;
    player.Start();
    EXPECT_EQ(view.take(), startCalls());
    EXPECT_EQ(player.frameNo(), 2);
}

// A stopwatch read from a clock that wraps at midnight, or held in single
// precision (steps of 1/128 s this late in the day), would show these wrong.
TEST_F(FramePlayerTest, StopwatchIsTheDifferenceOfTwoFullPrecisionReadings)
{
    struct Case {
        double start;
        double tick;
        const char* shown;
    };
    for (const Case c : {Case{86399.5, 86400.7, "01.20"}, Case{80000.00, 80000.01, "00.01"},
                         Case{86399.996, 86400.0, "00.00"}, Case{1000.0, 1125.5, "125.50"},
                         Case{3.0, 6.256, "03.26"}}) {
        SCOPED_TRACE(c.shown);
        services.now = c.start;
        player.Start();
        services.now = c.tick;
        view.take();
        player.Tick();
        ASSERT_FALSE(view.calls.empty());
        EXPECT_EQ(view.calls.front(), std::string("elapsed ") + c.shown);
    }
}

// A picture that fails must leave the caption and the counter untouched, while
// the stopwatch and the period of that tick have already been applied; the
// loop then halts behind the report, so no tick runs while it is read.
TEST_F(FramePlayerTest, FailingPictureHaltsBeforeCaptionAndCounterAndIsReported)
{
    player.Start();
    player.SetSpeed(4);
    view.missingPictures.insert(framePath(2));
    services.now = 1.5;
    view.take();

    player.Tick();
    EXPECT_EQ(view.take(), (Calls{"elapsed 01.50", "interval 200", "picture " + framePath(2),
                                  "interval 0", "report frame 2: file not found"}));
    ASSERT_EQ(view.failures.size(), 1U);
    EXPECT_EQ(view.failures[0].path, framePath(2));
    EXPECT_EQ(player.frameNo(), 2);
}

TEST_F(FramePlayerTest, FailingFirstPictureLeavesStartThroughTheSameWay)
{
    view.missingPictures.insert(framePath(1));
    player.Start();
    EXPECT_EQ(view.take(), (Calls{"elapsed 00.00", "interval 100", "picture " + framePath(1),
                                  "interval 0", "report frame 1: file not found"}));
    EXPECT_EQ(player.frameNo(), 1);

    view.missingPictures.clear();
    player.Start();
    EXPECT_EQ(view.take(), startCalls());
}

// The run-time overflow check must reach the caller rather than wrap to a negative period.
TEST_F(FramePlayerTest, SpeedOutsideTheScrollRangeOverflowsLoudly)
{
    EXPECT_NO_THROW(player.SetSpeed(655)); // 32750 ms still fits
    EXPECT_THROW(player.SetSpeed(656), RuntimeError);
    EXPECT_THROW(player.SetSpeed(-656), RuntimeError);
    // The period the next tick installs is still the last one that fitted.
    player.Tick();
    EXPECT_EQ(view.take(), tickCalls("00.00", 32750, 0));
}

// A tick before any Start is never sent by the window, but must still be harmless.
TEST_F(FramePlayerTest, TickBeforeStartTreatsTheEmptyFieldsAsZero)
{
    services.now = 2.0;
    player.Tick();
    EXPECT_EQ(view.take(), (Calls{"elapsed 02.00", "interval 0",
                                  "picture /opt/flip book/GCL/M130.jpg", "caption No  0"}));
    EXPECT_EQ(player.frameNo(), 1);
}

// While its picture is on its way a tick is not over: the caption and the
// counter wait for the picture, and the timer's schedule is kept when the
// picture comes in time.
TEST_F(FramePlayerTest, ATickInFlightFinishesWhenItsPictureArrives)
{
    player.Start();
    view.take();
    view.holdPictures = true;
    player.Tick();
    EXPECT_EQ(view.take(), (Calls{"elapsed 00.00", "interval 100", "picture " + framePath(2)}));
    EXPECT_EQ(player.frameNo(), 2);

    view.answerHeld();
    EXPECT_EQ(view.take(), Calls{"caption No  2"});
    EXPECT_EQ(player.frameNo(), 3);
}

// Timer events while the picture is on its way are not ticks: nothing is
// asked for ahead, and however many fell due, the late frame then keeps the
// screen for a whole period instead of being replaced at once.
TEST_F(FramePlayerTest, TimerEventsDuringATickInFlightGiveTheLateFrameAWholePeriod)
{
    player.Start();
    view.holdPictures = true;
    player.Tick();
    view.take();
    for (int event = 0; event < 3; ++event) {
        player.Tick();
    }
    EXPECT_TRUE(view.calls.empty()) << "a timer event during a tick in flight touched the view";

    view.answerHeld();
    EXPECT_EQ(view.take(), (Calls{"caption No  2", "restart period"}));
    player.Tick();
    EXPECT_EQ(view.take(), (Calls{"elapsed 00.00", "interval 100", "picture " + framePath(3)}));
}

// A frame is seen from its own arrival to the next one's. One that comes
// later than the frame before it by more than 15 % of the period begins a new
// period, or it would be replaced soon after, even before the timer falls
// due; frames that all take as long keep the schedule and the pace.
TEST_F(FramePlayerTest, AFrameLaterThanTheOneBeforeBeginsANewPeriod)
{
    struct Case {
        double beforeSeconds;
        double tookSeconds;
        bool restarts;
    };
    for (const Case c :
         {Case{0.001, 0.005, false}, Case{0.001, 0.015, false}, Case{0.001, 0.017, true},
          Case{0.001, 0.090, true}, Case{0.030, 0.031, false}, Case{0.090, 0.001, false}}) {
        SCOPED_TRACE(std::to_string(c.beforeSeconds) + " then " + std::to_string(c.tookSeconds));
        services.now = 100.0;
        player.Start();
        view.holdPictures = true;
        for (const double took : {c.beforeSeconds, c.tookSeconds}) {
            player.Tick();
            view.take();
            services.now += took;
            view.answerHeld();
        }
        const Calls last = view.take();
        EXPECT_EQ(std::count(last.begin(), last.end(), "restart period"), c.restarts ? 1 : 0);
        view.holdPictures = false;
    }
}

// A speed change during a tick in flight is stored like any other: the tick
// keeps the period it installed, and the next one installs the new.
TEST_F(FramePlayerTest, SpeedChangeDuringATickInFlightIsInstalledByTheNextTick)
{
    player.Start();
    view.holdPictures = true;
    player.Tick();
    view.take();
    player.SetSpeed(3);
    EXPECT_TRUE(view.calls.empty());
    view.answerHeld();
    player.Tick();
    EXPECT_EQ(view.take(),
              (Calls{"caption No  2", "elapsed 00.00", "interval 150", "picture " + framePath(3)}));
}

// Start during a tick in flight gives that frame up and plays from frame 1
// at once; the given-up frame's late answer, success or failure, changes
// nothing and is never reported.
TEST_F(FramePlayerTest, StartGivesUpTheTickInFlight)
{
    for (const std::optional<std::string>& lateAnswer :
         {std::optional<std::string>{}, std::optional<std::string>{"file not found"}}) {
        SCOPED_TRACE(lateAnswer.value_or("shown"));
        player.Start();
        view.holdPictures = true;
        player.Tick();
        FramePictureAnswer givenUp = view.heldAnswer;
        view.take();

        player.Start();
        Calls expected{"abandon"};
        for (const std::string& call : tickCalls("00.00", 100, 1)) {
            expected.push_back(call);
            if (call.starts_with("picture")) {
                break;
            }
        }
        EXPECT_EQ(view.take(), expected);
        givenUp(lateAnswer);
        EXPECT_TRUE(view.calls.empty()) << "the given-up frame's answer was taken";
        EXPECT_TRUE(view.failures.empty());
        view.answerHeld();
        EXPECT_EQ(view.take(), (Calls{"caption No  1", "restart period"}));
        view.holdPictures = false;
    }
}

// End during a tick in flight gives the frame up and silences the timer;
// after it nothing reaches the view, whatever the window still delivers.
TEST_F(FramePlayerTest, EndGivesUpTheTickInFlightAndStopsEverything)
{
    player.Start();
    view.holdPictures = true;
    player.Tick();
    FramePictureAnswer givenUp = view.heldAnswer;
    view.take();

    player.End();
    EXPECT_EQ(view.take(), (Calls{"abandon", "interval 0"}));
    givenUp(std::nullopt);
    player.Tick();
    player.Start();
    player.End();
    EXPECT_TRUE(view.calls.empty());
}

// A failure that arrives late halts and reports just like one at once, and
// a timer event that fell due meanwhile does not restart the loop.
TEST_F(FramePlayerTest, LateFailureHaltsWithoutRestartingTheTimer)
{
    player.Start();
    view.holdPictures = true;
    player.Tick();
    player.Tick();
    view.take();
    view.answerHeld("the file is incomplete or damaged");
    EXPECT_EQ(view.take(),
              (Calls{"interval 0", "report frame 2: the file is incomplete or damaged"}));
    EXPECT_EQ(player.frameNo(), 2);
}

} // namespace
} // namespace flipbook
