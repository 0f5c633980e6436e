#pragma once

#include <QSize>
#include <QString>

namespace flipbook::bench {

// The window's pace at the fastest period once its first loop is over: the
// first loop checks every new file whole, and what a user watches for long
// is the loops after it.
struct Pace {
    double framesPerSecond;
    // The whole process's processor time per frame shown, every thread's.
    double cpuPerFrameMs;
};

Pace measurePaceAfterFirstLoop(const QString& frameFolder, QSize windowSize, int milliseconds);

} // namespace flipbook::bench
