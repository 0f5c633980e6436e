#include "core/FramePlayer.h"

#include "core/CheckedInt16.h"
#include "core/SpeedStep.h"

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
    m_FrameNo = kFirstFrame;
    m_StartTime = m_services.NowSeconds();
    // The scroll bar is deliberately not read: Start always plays at 100 ms
    // until the scroll bar is next moved.
    m_PendingInterval = kStartIntervalMs;
    Tick();
}

void FramePlayer::Tick()
{
    const double elapsed = m_services.NowSeconds() - m_StartTime.value_or(0.0);
    m_view.ShowElapsed(m_services.FormatWithPattern(elapsed, kElapsedPattern));
    m_view.SetTimerInterval(std::int32_t{m_PendingInterval.value_or(0)});

    // The caption is written and the counter moved only after the picture has
    // been shown, so caption and picture always belong to the same frame, and
    // a picture that fails leaves both where they were.
    m_view.ShowFramePicture(framePicturePath());
    m_view.ShowFrameCaption(kCaptionPrefix + m_services.IntegerText(m_FrameNo));

    m_FrameNo = m_FrameNo < kLastFrame ? checkedAdd16(m_FrameNo, 1) : kFirstFrame;
}

void FramePlayer::SetSpeed(std::int16_t value)
{
    // Only stored: the timer is left alone, so the new period is installed by
    // the next tick.
    m_PendingInterval = checkedMultiply16(value, kMsPerSpeedStep);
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
