// The flip-book's speed in one run, one figure a line as "name value unit":
//
//   flipbook_bench [ticks] [cadence] [fps] [memory]
//
// With no argument it measures every group. It draws its own frames at three
// sizes, times ticks of the real window on the offscreen platform against
// reading and decoding the same files with TurboJPEG, plays the window's own
// timer for its cadence and frame rate, and measures peak memory in fresh
// child processes of itself.

#include "BenchSettings.h"
#include "Cadence.h"
#include "DetailedFrames.h"
#include "Figures.h"
#include "PeakMemory.h"
#include "TickCost.h"
#include "support/OffscreenPlatform.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace flipbook::bench {
namespace {

constexpr int kCadenceTicks = 400;
constexpr int kFrameRateMs = 4000;
const QStringList kGroups = {QStringLiteral("ticks"), QStringLiteral("cadence"),
                             QStringLiteral("fps"), QStringLiteral("memory")};

const FrameSize& smallSize()
{
    return kFrameSizes.front();
}
const FrameSize& largeSize()
{
    return kFrameSizes.back();
}

std::string figureName(std::string_view stem, std::string_view size)
{
    return std::string(stem) + "_" + std::string(size);
}

QString sizeName(const FrameSize& size)
{
    return QString::fromLatin1(size.name.data(), qsizetype(size.name.size()));
}

// The frames of every size, drawn once for the whole run.
class FrameFolders {
public:
    FrameFolders()
    {
        if (!m_root.isValid()) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        for (const FrameSize& size : kFrameSizes) {
            writeDetailedFrames(of(size), size.pixels);
            printFigure(figureName("jpeg_kb", size.name),
                        double(QFileInfo(framePath(of(size), 1)).size()) / 1024.0, "kB");
        }
    }
    QString of(const FrameSize& size) const { return m_root.filePath(sizeName(size)); }
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

// Returns the large frames' limit, which the frame rate is held against.
double printTickFigures(const FrameFolders& frames)
{
    double limitMsLarge = 0.0;
    for (const FrameSize& size : kFrameSizes) {
        const TickCost cost = measureTickCost(frames.of(size), size);
        printFigure(figureName("tick_ms", size.name), cost.tickMs, "ms");
        printFigure(figureName("limit_ms", size.name), cost.limitMs, "ms");
        printFigure(figureName("tick_vs_limit", size.name), cost.tickMs / cost.limitMs, "ratio");
        // What the tick costs beyond the window's own reader: the window's share.
        printFigure(figureName("reader_ms", size.name), cost.readerMs, "ms");
        printFigure(figureName("tick_over_reader_ms", size.name), cost.beyondReaderMs, "ms");
        printFigure(figureName("repaint_ms", size.name), cost.repaintMs, "ms");
        limitMsLarge = cost.limitMs;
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
}

void printMemoryFigures(const FrameFolders& frames)
{
    const ChildFigures bare = measureInChild(QStringLiteral("bare"), frames.root());
    printFigure("rss_mb_bare", bare.peakRssMb, "MB");
    const ChildFigures idle = measureInChild(QStringLiteral("window"), frames.of(smallSize()));
    printFigure("rss_mb_window", idle.peakRssMb, "MB");
    for (const FrameSize& size : kFrameSizes) {
        const ChildFigures playing = measureInChild(sizeName(size), frames.of(size));
        printFigure(figureName("rss_mb", size.name), playing.peakRssMb, "MB");
        printFigure(figureName("rss_over_bare_mb", size.name), playing.peakRssMb - bare.peakRssMb,
                    "MB");
        // The window's own controls and their text rendering are there before
        // any frame: what the frames add is the peak over the idle window.
        printFigure(figureName("rss_over_window_mb", size.name), playing.peakRssMb - idle.peakRssMb,
                    "MB");
        printFigure(figureName("cpu_s_per_10s", size.name), playing.cpuSecondsPer10s, "s");
    }
    const QSize large = largeSize().pixels;
    printFigure("decoded_frame_mb_large", double(large.width()) * large.height() * 4 / 1048576.0,
                "MB");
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
        return flipbook::bench::runGroups(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "flipbook_bench: %s\n", error.what());
        return 1;
    }
}
