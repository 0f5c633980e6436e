// The flip-book's speed in one run, one figure a line as "name value unit":
//
//   flipbook_bench [ticks] [cadence] [fps] [memory] [expose] [xcpu] [end]
//
// With no argument it measures every group. It draws its own frames at three
// sizes, times ticks of the real window on the offscreen platform against
// reading and decoding the same files with TurboJPEG, in the program's own
// window size and in a maximised-like one, plays the window's own timer for
// its cadence and frame rate, measures peak memory in fresh child processes
// of itself, times the window growing over a large frame, and compares the
// whole process's processor time on a private Xvfb with a minimal X client's
// and a minimal Qt Widgets program's, and times End while a read is stalled
// and while a heavy frame decodes.

#include "BenchSettings.h"
#include "Cadence.h"
#include "DetailedFrames.h"
#include "EndTime.h"
#include "Figures.h"
#include "Pace.h"
#include "PeakMemory.h"
#include "PrivateXServer.h"
#include "TickCost.h"
#include "support/OffscreenPlatform.h"
#include "support/pictures/FixtureFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace flipbook::bench {
namespace {

constexpr int kCadenceTicks = 400;
constexpr int kFrameRateMs = 4000;
// A 48-megapixel photograph, as today's cameras take: shown in part, and
// checked whole only in the first loop.
constexpr QSize kCameraFrame(8000, 6000);
constexpr std::string_view kCameraFrameName = "48mp";
constexpr int kExposeRounds = 12;
constexpr int kEndRounds = 5;
// Rounds of the whole-process comparison, the two programs taking turns so
// that both meet the machine in the same states.
constexpr int kProcessRounds = 4;
constexpr int kProcessPlayMs = 5000;
// A maximised window on a common desktop.
constexpr QSize kLargeWindow(1920, 1080);
constexpr std::string_view kLargeWindowName = "1920x1080";
const QStringList kGroups = {QStringLiteral("ticks"),  QStringLiteral("cadence"),
                             QStringLiteral("fps"),    QStringLiteral("memory"),
                             QStringLiteral("expose"), QStringLiteral("xcpu"),
                             QStringLiteral("end")};

const FrameSize& smallSize()
{
    return kFrameSizes.front();
}
const FrameSize& mediumSize()
{
    return kFrameSizes[1];
}
const FrameSize& largeSize()
{
    return kFrameSizes.back();
}

std::string figureName(std::string_view stem, std::string_view size, std::string_view window = {})
{
    std::string name(stem);
    name.append("_").append(size);
    if (!window.empty()) {
        name.append("_").append(window);
    }
    return name;
}

// The program's own window size goes unnamed, as in every figure before the
// larger window was measured.
struct WindowSize {
    QSize pixels;
    std::string_view name;
};
const WindowSize kWindowSizes[] = {{kProgramWindowSize, {}}, {kLargeWindow, kLargeWindowName}};

QString sizeName(const FrameSize& size)
{
    return QString::fromLatin1(size.name.data(), qsizetype(size.name.size()));
}

// The frames of every size, drawn once for the whole run.
class FrameFolders {
public:
    FrameFolders()
    {
        for (const FrameSize& size : kFrameSizes) {
            writeDetailedFrames(of(size), size.pixels);
            printFigure(figureName("jpeg_kb", size.name),
                        double(QFileInfo(framePath(of(size), 1)).size()) / 1024.0, "kB");
        }
    }
    QString of(const FrameSize& size) const { return m_root.path(sizeName(size)); }
    QString root() const { return m_root.root(); }
    // Drawn on first use: they take a while, and only the frame rate needs them.
    QString camera() const
    {
        const QString folder = m_root.path(QStringLiteral("camera"));
        if (!m_cameraWritten) {
            writeDetailedFrames(folder, kCameraFrame);
            printFigure(figureName("jpeg_kb", kCameraFrameName),
                        double(QFileInfo(framePath(folder, 1)).size()) / 1024.0, "kB");
            m_cameraWritten = true;
        }
        return folder;
    }

private:
    fixtures::FixtureFolder m_root;
    mutable bool m_cameraWritten = false;
};

// Returns the large frames' limit, which the frame rate is held against.
double printTickFigures(const FrameFolders& frames)
{
    double limitMsLarge = 0.0;
    for (const WindowSize& window : kWindowSizes) {
        for (const FrameSize& size : kFrameSizes) {
            const TickCost cost = measureTickCost(frames.of(size), size, window.pixels);
            auto name = [&](std::string_view stem) {
                return figureName(stem, size.name, window.name);
            };
            printFigure(name("tick_ms"), cost.tickMs, "ms");
            printFigure(name("limit_ms"), cost.limitMs, "ms");
            // The limit decodes the whole picture, whatever the window shows.
            printFigure(name("tick_vs_limit"), cost.tickMs / cost.limitMs, "ratio");
            // What the tick costs beyond the window's own reader: the window's share.
            printFigure(name("reader_ms"), cost.readerMs, "ms");
            printFigure(name("tick_over_reader_ms"), cost.beyondReaderMs, "ms");
            printFigure(name("repaint_ms"), cost.repaintMs, "ms");
            if (window.name.empty()) {
                limitMsLarge = cost.limitMs;
            }
        }
    }
    return limitMsLarge;
}

void printCadenceFigures(const FrameFolders& frames)
{
    const Cadence cadence = measureCadence(frames.of(smallSize()), kCadenceTicks);
    printFigure("cadence_err_med_ms", cadence.medianErrorMs, "ms");
    printFigure("cadence_err_p99_ms", cadence.p99ErrorMs, "ms");
    printFigure("drift_ms", cadence.driftMs, "ms");
}

void printFrameRateFigures(const FrameFolders& frames, double limitMsLarge)
{
    // A 50 ms timer cannot pass 20 ticks a second however fast the decoder is,
    // so the frame rate is held against the lower of the two ceilings.
    const double largeFps = measureFramesPerSecond(frames.of(largeSize()), kFrameRateMs);
    const double decoderFps = 1000.0 / limitMsLarge;
    const double ceilingFps = std::min(decoderFps, 1000.0 / kFastestPeriodMs);
    printFigure("large_fps", largeFps, "fps");
    printFigure("large_fps_limit", decoderFps, "fps");
    printFigure("large_fps_vs_limit", largeFps / ceilingFps, "ratio");

    for (const WindowSize& window : kWindowSizes) {
        const Pace pace = measurePaceAfterFirstLoop(frames.camera(), window.pixels, kFrameRateMs);
        auto name = [&](std::string_view stem) {
            std::string named(stem);
            return window.name.empty() ? named : named.append("_").append(window.name);
        };
        printFigure(name("fps_48mp"), pace.framesPerSecond, "fps");
        printFigure(name("cpu_per_frame_48mp_ms"), pace.cpuPerFrameMs, "ms");
    }
}

void printMemoryFigures(const FrameFolders& frames)
{
    const ChildFigures bare = measureInChild({QStringLiteral("bare"), frames.root()});
    printFigure("rss_mb_bare", bare.peakRssMb, "MB");
    for (const WindowSize& window : kWindowSizes) {
        // The window's own controls, their text rendering and its backing
        // store are there before any frame: what the frames add is the peak
        // over the idle window of the same size.
        const ChildFigures idle =
            measureInChild({QStringLiteral("window"), frames.of(smallSize()), window.pixels});
        printFigure(window.name.empty() ? std::string("rss_mb_window")
                                        : figureName("rss_mb_window", window.name),
                    idle.peakRssMb, "MB");
        for (const FrameSize& size : kFrameSizes) {
            const ChildFigures playing =
                measureInChild({sizeName(size), frames.of(size), window.pixels});
            auto name = [&](std::string_view stem) {
                return figureName(stem, size.name, window.name);
            };
            printFigure(name("rss_mb"), playing.peakRssMb, "MB");
            printFigure(name("rss_over_bare_mb"), playing.peakRssMb - bare.peakRssMb, "MB");
            printFigure(name("rss_over_window_mb"), playing.peakRssMb - idle.peakRssMb, "MB");
            printFigure(name("cpu_s_per_10s"), playing.cpuSecondsPer10s, "s");
        }
    }
    const QSize large = largeSize().pixels;
    printFigure("decoded_frame_mb_large", double(large.width()) * large.height() * 4 / 1048576.0,
                "MB");
}

void printExposeFigures(const FrameFolders& frames)
{
    printFigure("expose_ms_large",
                measureExpose(frames.of(largeSize()), kLargeWindow, kExposeRounds), "ms");
}

// A floor client's processor seconds per 10 s of play.
double floorCpuSecondsPer10s(const PrivateXServer& server, const QString& client,
                             const QString& frameFolder)
{
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.setProcessEnvironment(server.environment());
    floor.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + client,
                {frameFolder, QString::number(kFastestPeriodMs), QString::number(kProcessPlayMs)});
    bool read = false;
    const double seconds = floor.waitForFinished(kProcessPlayMs + 60'000) &&
                                   floor.exitStatus() == QProcess::NormalExit &&
                                   floor.exitCode() == 0
                               ? QString::fromLatin1(floor.readAllStandardOutput()).toDouble(&read)
                               : 0.0;
    if (!read) {
        throw std::runtime_error(client.toStdString() + " failed");
    }
    return seconds;
}

// Frames at 50 ms, the whole process on a real X server against two floors: a
// bare Xlib client that decodes each whole frame, and the same tick in plain Qt
// Widgets, for small frames, where the toolkit's share is all there is to cut.
void printProcessFigures(const FrameFolders& frames)
{
    const PrivateXServer server;
    for (const FrameSize* size : {&smallSize(), &mediumSize()}) {
        const bool againstQt = size == &smallSize();
        std::vector<double> ours;
        std::vector<double> floor;
        std::vector<double> qtFloor;
        for (int round = 0; round < kProcessRounds; ++round) {
            ours.push_back(measureInChild({sizeName(*size), frames.of(*size), kProgramWindowSize,
                                           kProcessPlayMs, server.environment()})
                               .cpuSecondsPer10s);
            floor.push_back(floorCpuSecondsPer10s(server, QStringLiteral("flipbook_floor_client"),
                                                  frames.of(*size)));
            if (againstQt) {
                qtFloor.push_back(floorCpuSecondsPer10s(
                    server, QStringLiteral("flipbook_qt_floor_client"), frames.of(*size)));
            }
        }
        auto name = [&](std::string_view stem) { return figureName(stem, size->name); };
        printFigure(name("x_cpu_s_per_10s"), median(ours), "s");
        printFigure(name("x_floor_cpu_s_per_10s"), median(floor), "s");
        printFigure(name("x_cpu_vs_floor"), median(ours) / median(floor), "ratio");
        if (againstQt) {
            printFigure(name("x_qt_floor_cpu_s_per_10s"), median(qtFloor), "s");
            printFigure(name("x_cpu_vs_qt_floor"), median(ours) / median(qtFloor), "ratio");
        }
    }
}

// End must close the window at once whatever the tick is doing: a read the
// filesystem holds for ever, or a legal frame that takes seconds to decode.
void printEndFigures(const FrameFolders& frames)
{
    printFigure("end_ms_stalled", measureEndStalled(frames.of(smallSize()), kEndRounds), "ms");
    const fixtures::FixtureFolder heavy;
    writeHeavyFrames(heavy.root());
    printFigure("end_ms_heavy", measureEndHeavy(heavy.root(), kEndRounds), "ms");
}

int runGroups(QStringList groups)
{
    for (const QString& group : groups) {
        if (!kGroups.contains(group)) {
            std::fprintf(stderr, "usage: flipbook_bench [%s]...\n",
                         qPrintable(kGroups.join(QStringLiteral("] ["))));
            return 2;
        }
    }
    if (groups.isEmpty()) {
        groups = kGroups;
    }
    const FrameFolders frames;
    std::optional<double> limitMsLarge;
    if (groups.contains(QStringLiteral("ticks"))) {
        limitMsLarge = printTickFigures(frames);
    }
    if (groups.contains(QStringLiteral("cadence"))) {
        printCadenceFigures(frames);
    }
    if (groups.contains(QStringLiteral("fps"))) {
        if (!limitMsLarge) {
            limitMsLarge = measureDecodeLimit(frames.of(largeSize()), largeSize().samples);
            printFigure("limit_ms_large", *limitMsLarge, "ms");
        }
        printFrameRateFigures(frames, *limitMsLarge);
    }
    if (groups.contains(QStringLiteral("memory"))) {
        printMemoryFigures(frames);
    }
    if (groups.contains(QStringLiteral("expose"))) {
        printExposeFigures(frames);
    }
    if (groups.contains(QStringLiteral("xcpu"))) {
        printProcessFigures(frames);
    }
    if (groups.contains(QStringLiteral("end"))) {
        printEndFigures(frames);
    }
    return 0;
}

} // namespace
} // namespace flipbook::bench

int main(int argc, char* argv[])
{
    // Tick cost is the window's own work, not a display server's.
    flipbook::testing::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    try {
        if (!arguments.isEmpty() &&
            arguments.front() == QLatin1String(flipbook::bench::kChildModeArgument)) {
            arguments.removeFirst();
            return flipbook::bench::runChild(arguments);
        }
        if (!arguments.isEmpty() &&
            arguments.front() == QLatin1String(flipbook::bench::kEndChildArgument)) {
            arguments.removeFirst();
            return flipbook::bench::runEndChild(arguments);
        }
        return flipbook::bench::runGroups(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "flipbook_bench: %s\n", error.what());
        return 1;
    }
}
