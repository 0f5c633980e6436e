#pragma once

#include "support/RealClockServices.h"

#include <string>
#include <string_view>
#include <vector>

namespace flipbook::bench {

// The real clock over a frame folder of the bench's choosing, keeping the
// reading each tick begins with: the player reads the clock at the top of
// every tick and formats the stopwatch from it at once (it reads it again
// when the frame arrives), so the record is the tick schedule as the window
// lived it.
class RecordingServices final : public testing::RealClockServices {
public:
    explicit RecordingServices(std::string folder);

    double NowSeconds() const override;
    std::string FormatWithPattern(double value, std::string_view pattern) const override;

    const std::vector<double>& readings() const { return m_readings; }

private:
    // Reserved up front so that recording never allocates inside a tick.
    mutable std::vector<double> m_readings;
    mutable double m_lastReading = 0.0;
};

} // namespace flipbook::bench
