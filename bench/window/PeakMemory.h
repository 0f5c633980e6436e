#pragma once

#include "BenchSettings.h"

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace flipbook::bench {

// What one child process measured of itself.
struct ChildFigures {
    double peakRssMb;
    double cpuSecondsPer10s;
};

// The argument that turns the bench binary into one of its own measuring
// children: peaks of resident memory never come down, so each setting needs
// a process of its own.
inline constexpr const char* kChildModeArgument = "--child";

// What a child plays: "bare" (an empty Qt window), "window" (the program's
// window, never started) or a frame size's name, its frames in frameFolder;
// in a window of the given size, for the given time, on the display the
// environment names.
struct ChildRun {
    QString what;
    QString frameFolder;
    QSize windowSize = kProgramWindowSize;
    int playMs = 3000;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};
ChildFigures measureInChild(const ChildRun& run);

// Runs in the child: plays, then prints its figures for the parent to read.
// Returns the process's exit status.
int runChild(const QStringList& arguments);

} // namespace flipbook::bench
