#include "core/FramePlayer.h"

#include "core/CheckedInt16.h"
#include "core/SpeedStep.h"

#include <exception>
#include <utility>

namespace flipbook {
namespace {

constexpr std::int16_t kFirstFrame = 1;
constexpr std::int16_t kLastFrame = 4;
constexpr std::int16_t kStartIntervalMs = 100;
constexpr const char* kElapsedPattern = "00.00";
constexpr const char* kCaptionPrefix = "No  ";

} // namespace

FramePlayer::FramePlayer(FrameView& view, const RuntimeServices& services)
    : m_view(view), m_services(services)
{}

void FramePlayer::Start()
{
    if (m_ended) {
        return;
    }
    giveUpTickInFlight();
    m_FrameNo = kFirstFrame;
    m_StartTime = m_services.NowSeconds();
    // The scroll bar is deliberately not read: Start always plays at 100 ms
    // until the scroll bar is next moved.
    m_PendingInterval = kStartIntervalMs;
    // The period counts from Start's own frame, not from a schedule running
    // since before the click.
    beginTick(true);
}

void FramePlayer::Tick()
{
    if (m_ended) {
        return;
    }
    if (m_inFlight) {
        // The timer fell due while the frame was on its way. That is not a
        // tick of its own: a slow frame must not make the loop burst to catch
        // up. Unlike a timer left to itself, which would show the next frame
        // at once, the late frame keeps the screen for a whole period, so a
        // frame from a slow disk is seen as long as any other.
        m_inFlight->startsNewSchedule = true;
        return;
    }
    beginTick(false);
}

void FramePlayer::SetSpeed(std::int16_t value)
{
    // Only stored, in flight or not: the timer is left alone, so the new
    // period is installed by the next tick.
    m_PendingInterval = checkedMultiply16(value, kMsPerSpeedStep);
}

void FramePlayer::End()
{
    giveUpTickInFlight();
    if (!m_ended) {
        m_view.SetTimerInterval(0);
    }
    m_ended = true;
}

void FramePlayer::beginTick(bool startsNewSchedule)
{
    const double now = m_services.NowSeconds();
    m_view.ShowElapsed(
        m_services.FormatWithPattern(now - m_StartTime.value_or(0.0), kElapsedPattern));
    const std::int32_t periodMs{m_PendingInterval.value_or(0)};
    m_view.SetTimerInterval(periodMs);

    const std::uint64_t number = ++m_ticksBegun;
    m_inFlight = TickInFlight{number, framePicturePath(), now, periodMs, startsNewSchedule};
    // Nothing follows the request here: the view may answer inside it.
    m_view.ShowFramePicture(m_inFlight->path, [this, number](std::optional<std::string> failure) {
        finishTick(number, failure);
    });
}

void FramePlayer::finishTick(std::uint64_t number, const std::optional<std::string>& failure)
{
    if (!m_inFlight || m_inFlight->number != number) {
        return;
    }
    const TickInFlight tick = *std::exchange(m_inFlight, std::nullopt);
    if (failure) {
        halt({m_FrameNo, tick.path, *failure});
        return;
    }
    // The answer comes from the view's event, which must not see an
    // exception: whatever fails here halts the loop like a bad picture.
    try {
        // The caption is written and the counter moved only after the picture
        // has been shown, so caption and picture always belong to the same
        // frame, and a picture that fails leaves both where they were.
        m_view.ShowFrameCaption(kCaptionPrefix + m_services.IntegerText(m_FrameNo));
        // Both are asked, so that each tick's time is noted for the next.
        const bool late = cameLate(tick);
        if (tick.startsNewSchedule || late) {
            m_view.RestartTimerPeriod();
        }
        m_FrameNo = m_FrameNo < kLastFrame ? checkedAdd16(m_FrameNo, 1) : kFirstFrame;
    } catch (const std::exception& error) {
        halt({m_FrameNo, {}, error.what()});
    }
}

bool FramePlayer::cameLate(const TickInFlight& tick)
{
    // A frame is on screen from its own arrival to the next one's, so on a
    // kept schedule it loses what it took to come beyond what the frame
    // before it took. Frames that all take the same time (large photos at a
    // fast pace) lose nothing and keep the pace; one that takes longer than
    // the one before by more than a share of the period would be seen for
    // what is left of it, down to nothing, and begins a new schedule instead.
    constexpr double kLateShare = 0.15;
    const double tookMs = (m_services.NowSeconds() - tick.began) * 1000.0;
    const double later = tookMs - std::exchange(m_previousTookMs, tookMs);
    return tick.periodMs > 0 && later > kLateShare * tick.periodMs;
}

void FramePlayer::giveUpTickInFlight()
{
    if (m_inFlight) {
        m_inFlight.reset();
        m_view.AbandonFramePicture();
    }
}

void FramePlayer::halt(TickFailure failure)
{
    // No tick may run behind the report: the loop stays halted until Start.
    m_view.SetTimerInterval(0);
    m_view.ReportFailure(failure);
}

std::string FramePlayer::framePicturePath() const
{
    // Plain concatenation, as the folder text comes, with the file system's
    // own separator so the joined text opens as it stands. A folder chosen on
    // the command line holds the frames itself, in place of GCL.
    const std::string chosen = m_services.ChosenFrameFolder();
    const std::string folder = chosen.empty() ? m_services.ExecutableDirectory() + "/GCL" : chosen;
    return folder + "/M13" + m_services.IntegerText(m_FrameNo) + ".jpg";
}

} // namespace flipbook
