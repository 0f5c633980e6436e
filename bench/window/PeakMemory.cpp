/*
 * Measures one setting's peak memory and processor time by starting this same executable again as
 * a child and reading back the line it prints. measureInChild builds the command line, runChild
 * parses it in the new process, and cpuSecondsWhile shows the window and lets it run. The figures
 * return on standard output, memory first. A child that exits abnormally or with a nonzero status
 * becomes an exception in the parent.
 */
#include "PeakMemory.h"

#include "BenchSettings.h"
#include "BenchWindow.h"
#include "ProcessCpu.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace flipbook::bench {
namespace {

constexpr int kChildTimeoutMs = 120'000;

// The high-water mark of this process's own memory. getrusage's ru_maxrss will
// not do: Linux carries it over an exec, so a child would report its parent's.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error("cannot read /proc/self/status");
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:")) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // simplified() turns the tabs and padding into single spaces, so field 1 is the
            // number: "VmHWM: 204800 kB" gives 200.0.
            return fields.value(1).toDouble() / 1024.0; // kilobytes
        }
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

void idle(int milliseconds)
{
    // Waits inside an event loop, not a sleep, so that timers and repaints keep running while the
    // time is counted.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Every child has shown its window and painted it once before the clock starts.
double cpuSecondsWhile(const QString& what, const QString& frameFolder, QSize windowSize,
                       int playMs)
{
    if (what == QLatin1String("bare")) {
        QWidget window;
        window.resize(windowSize);
        window.show();
        QCoreApplication::processEvents();
        const double before = processCpuSeconds();
        idle(playMs);
        return processCpuSeconds() - before;
    }
    BenchWindow window(frameFolder, windowSize);
    const double before = processCpuSeconds();
    if (what == QLatin1String("window")) {
        idle(playMs);
    } else {
        window.clickStart();
        window.setSpeed(kFastestSpeedValue);
        window.play(playMs);
    }
    // The difference is taken before the window is destroyed, so its teardown is not counted.
    return processCpuSeconds() - before;
}

} // namespace

int runChild(const QStringList& arguments)
{
    // value() yields an empty string for a missing argument and toInt() yields 0 for bad text, so
    // parsing ahead of the count check is harmless: both end in the usage message.
    const QStringList size = arguments.value(2).split(QLatin1Char('x'));
    const QSize windowSize(size.value(0).toInt(), size.value(1).toInt());
    const int playMs = arguments.value(3).toInt();
    if (arguments.size() != 4 || windowSize.isEmpty() || playMs <= 0) {
        std::fprintf(stderr, "usage: flipbook_bench %s WHAT FRAME_FOLDER WIDTHxHEIGHT PLAY_MS\n",
                     kChildModeArgument);
        return 2;
    }
    const double cpu = cpuSecondsWhile(arguments[0], arguments[1], windowSize, playMs);
    // Scales to ten seconds of play: 0.6 s of processor time over 3000 ms prints as 2.0000. The
    // window is gone by now, but the high-water mark still includes it.
    std::printf("%.3f %.4f\n", peakRssMb(), cpu * 10'000.0 / playMs);
    return 0;
}

ChildFigures measureInChild(const ChildRun& run)
{
    const QString& what = run.what;
    QProcess child;
    // Standard output must carry the figures alone, so the child's messages go straight to the
    // parent's error stream.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(run.environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildModeArgument), what, run.frameFolder,
                 QStringLiteral("%1x%2").arg(run.windowSize.width()).arg(run.windowSize.height()),
                 QString::number(run.playMs)});
    // waitForFinished is also false when the child could not start. The exit code means something
    // only after a normal exit, hence both checks.
    if (!child.waitForFinished(kChildTimeoutMs) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        throw std::runtime_error("the measuring child for " + what.toStdString() + " failed");
    }
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
    bool rssRead = false;
    bool cpuRead = false;
    const ChildFigures result{figures.value(0).toDouble(&rssRead),
                              figures.value(1).trimmed().toDouble(&cpuRead)};
    if (!rssRead || !cpuRead) {
        throw std::runtime_error("the measuring child for " + what.toStdString() +
                                 " printed no figures");
    }
    return result;
}

} // namespace flipbook::bench
