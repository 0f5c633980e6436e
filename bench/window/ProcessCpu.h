#pragma once

#include <sys/resource.h>

namespace flipbook::bench {

// Processor time this process has taken so far, user and system, in seconds:
// what every whole-process figure counts, in the bench's children and in the
// floor client alike.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace flipbook::bench
