#include "Cadence.h"

#include "BenchSettings.h"
#include "BenchWindow.h"
#include "Figures.h"

#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

namespace flipbook::bench {
namespace {

// Start ticks at once and again 100 ms later; that second tick installs the
// fastest period. Returns the readings of the ticks on that period's schedule.
std::span<const double> playAtFastestPeriod(BenchWindow& window, int milliseconds)
{
    window.clickStart();
    window.setSpeed(kFastestSpeedValue);
    const std::size_t beforePlay = window.services().readings().size();
    window.play(milliseconds);
    const std::vector<double>& readings = window.services().readings();
    const std::size_t firstOnSchedule = beforePlay + 1;
    if (readings.size() < firstOnSchedule + 2) {
        throw std::runtime_error("the timer did not run at the fastest period");
    }
    return std::span(readings).subspan(firstOnSchedule);
}

} // namespace

Cadence measureCadence(const QString& frameFolder, int ticks)
{
    BenchWindow window(frameFolder);
    // The 100 ms of Start's own period, the ticks asked for, and a few spare.
    const int playMs = 100 + (ticks + 4) * kFastestPeriodMs;
    std::span<const double> readings = playAtFastestPeriod(window, playMs);
    if (readings.size() < std::size_t(ticks) + 1) {
        throw std::runtime_error("only " + std::to_string(readings.size()) + " ticks in " +
                                 std::to_string(playMs) + " ms");
    }
    readings = readings.first(std::size_t(ticks) + 1);

    std::vector<double> errors;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        const double intervalMs = (readings[i] - readings[i - 1]) * 1000.0;
        errors.push_back(std::abs(intervalMs - kFastestPeriodMs));
    }
    const double scheduledEnd = readings.front() + ticks * (kFastestPeriodMs / 1000.0);
    return {median(errors), percentile(errors, 0.99),
            std::abs(readings.back() - scheduledEnd) * 1000.0};
}

double measureFramesPerSecond(const QString& frameFolder, int milliseconds)
{
    BenchWindow window(frameFolder);
    const std::span<const double> readings = playAtFastestPeriod(window, milliseconds);
    return double(readings.size() - 1) / (readings.back() - readings.front());
}

} // namespace flipbook::bench
