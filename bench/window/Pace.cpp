#include "Pace.h"

#include "BenchSettings.h"
#include "BenchWindow.h"
#include "ProcessCpu.h"

#include <stdexcept>

namespace flipbook::bench {
namespace {

constexpr int kFramesPerLoop = 4;
// However slow the first loop, it is over in this time or the run is wrong.
constexpr int kFirstLoopMostMs = 60'000;
constexpr int kWaitStepMs = 20;

} // namespace

Pace measurePaceAfterFirstLoop(const QString& frameFolder, QSize windowSize, int milliseconds)
{
    BenchWindow window(frameFolder, windowSize);
    window.clickStart();
    window.setSpeed(kFastestSpeedValue);
    const std::vector<double>& readings = window.services().readings();
    // Start's tick and the four of the first loop have begun, so the fifth
    // begins the second loop.
    for (int waited = 0; readings.size() <= kFramesPerLoop; waited += kWaitStepMs) {
        if (waited > kFirstLoopMostMs) {
            throw std::runtime_error("the first loop did not end");
        }
        window.play(kWaitStepMs);
    }
    const std::size_t first = readings.size();
    const double cpuBefore = processCpuSeconds();
    window.play(milliseconds);
    const double cpu = processCpuSeconds() - cpuBefore;
    const std::size_t ticks = readings.size() - first;
    if (ticks < 2) {
        throw std::runtime_error("fewer than two ticks after the first loop");
    }
    return {double(ticks - 1) / (readings.back() - readings[first]), cpu * 1000.0 / double(ticks)};
}

} // namespace flipbook::bench
