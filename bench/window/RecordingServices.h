#pragma once

#include "core/RuntimeServices.h"

#include <string>
#include <vector>

namespace flipbook::bench {

// The real clock and number texts, a frame folder of the bench's choosing, and
// a record of every clock reading the player takes: the player reads the clock
// once at the top of every tick, so the record is the tick schedule as the
// window lived it.
class RecordingServices final : public RuntimeServices {
public:
    explicit RecordingServices(std::string folder);

    double NowSeconds() const override;
    std::string ExecutableDirectory() const override { return m_folder; }

    const std::vector<double>& readings() const { return m_readings; }

private:
    std::string m_folder;
    // Reserved up front so that recording never allocates inside a tick.
    mutable std::vector<double> m_readings;
};

} // namespace flipbook::bench
