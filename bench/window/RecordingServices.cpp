/*
 * Passes each reading of the real clock through unchanged and keeps a copy in order, with room for
 * 65536 before the record must grow.
 */
#include "RecordingServices.h"

namespace flipbook::bench {
namespace {

constexpr std::size_t kReadingsReserved = 1 << 16;

} // namespace

RecordingServices::RecordingServices(std::string folder) : RealClockServices(std::move(folder))
{
    m_readings.reserve(kReadingsReserved);
}

double RecordingServices::NowSeconds() const
{
    const double now = RealClockServices::NowSeconds();
    m_readings.push_back(now);
    return now;
}

} // namespace flipbook::bench
