/*
 * Each clock reading overwrites the one before, and only formatting a text adds the latest to the
 * record.
 */
#include "RecordingServices.h"

namespace flipbook::bench {
namespace {

// Room for 65,536 readings; beyond that a tick may allocate.
constexpr std::size_t kReadingsReserved = 1 << 16;

} // namespace

RecordingServices::RecordingServices(std::string folder) : RealClockServices(std::move(folder))
{
    m_readings.reserve(kReadingsReserved);
}

double RecordingServices::NowSeconds() const
{
    m_lastReading = RealClockServices::NowSeconds();
    return m_lastReading;
}

std::string RecordingServices::FormatWithPattern(double value, std::string_view pattern) const
{
    // Formatting twice on one reading records it twice.
    m_readings.push_back(m_lastReading);
    return RealClockServices::FormatWithPattern(value, pattern);
}

} // namespace flipbook::bench
