#pragma once

#include "support/RealClockServices.h"

#include <string>
#include <vector>

namespace flipbook::bench {

// The real clock over a frame folder of the bench's choosing, keeping every
// clock reading the player takes: the player reads the clock once at the top
// of every tick, so the record is the tick schedule as the window lived it.
class RecordingServices final : public testing::RealClockServices {
public:
    explicit RecordingServices(std::string folder);

    double NowSeconds() const override;

    const std::vector<double>& readings() const { return m_readings; }

private:
    // Reserved up front so that recording never allocates inside a tick.
    mutable std::vector<double> m_readings;
};

} // namespace flipbook::bench
