#pragma once

#include <QString>

namespace flipbook::bench {

struct Cadence {
    double medianErrorMs; // median of |interval - period|
    double p99ErrorMs;    // 99th percentile of |interval - period|
    double driftMs;       // last tick against first tick + ticks x period
};

// The window's own timer at the fastest period for the given number of ticks,
// judged from the clock readings the player takes at the top of each tick.
Cadence measureCadence(const QString& frameFolder, int ticks);

// Ticks a second the window's own timer achieves at the fastest period over
// the given time, however long each tick takes.
double measureFramesPerSecond(const QString& frameFolder, int milliseconds);

} // namespace flipbook::bench
