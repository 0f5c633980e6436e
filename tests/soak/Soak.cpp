// Runs many ticks through the real window, with a frame that fails every 1,000
// ticks (each failure followed by Start, as a user would), and prints resident
// memory, open file descriptors and the number of reports.
//
//   flipbook_soak [--ticks N] [--check]
//
// With --check it exits with status 1 when memory grew by more than the limit
// after warm-up, a descriptor leaked, or the reports were not the ones expected.

#include "support/OffscreenPlatform.h"
#include "support/RealClockServices.h"
#include "support/ScratchProgramFolder.h"
#include "support/WindowProbe.h"
#include "ui/ErrorReport.h"
#include "ui/Form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

using flipbook::testing::child;
using flipbook::testing::fireTimer;
using flipbook::testing::nextFrame;

constexpr int kTicksBetweenFailures = 1000;
// Qt opens its event-loop descriptors and loads its plugins on first use, so
// the baseline is taken once every path, the failing one included, has run.
constexpr int kWarmUpTicks = kTicksBetweenFailures + 100;
constexpr double kAllowedGrowthMb = 2.0;

// Counts the reports and keeps nothing else, so the reports themselves never
// add to the memory the run measures.
class CountingReport final : public flipbook::ErrorReport {
public:
    int count = 0;
    void report(const flipbook::HaltReport&) override { ++count; }
};

double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What each open descriptor refers to, the directory listing's own left out.
std::map<std::string, std::string> openDescriptors()
{
    // Qt's painter borrows pool threads, each with an event descriptor of its
    // own, and lets them lapse when idle; ending them first keeps that coming
    // and going out of the count.
    QThreadPool::globalInstance()->waitForDone();
    std::map<std::string, std::string> open;
    const std::string listing = "/proc/" + std::to_string(getpid()) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target != listing) {
            open[entry.path().filename().string()] = target.string();
        }
    }
    return open;
}

// The size of the window's picture box, so every frame is a realistic repaint.
constexpr QSize kFrameSize(297, 185);

constexpr const char* kUsage = "usage: flipbook_soak [--ticks N] [--check]\n"
                               "  --ticks N  ticks to run (default 100000)\n"
                               "  --check    exit with status 1 on a leak or unexpected reports\n";

struct Options {
    int ticks = 100000;
    bool check = false;
    bool help = false;
    // Anything not understood; the soak then does not run.
    QString mistake;
};

Options parse(const QStringList& args)
{
    Options options;
    for (qsizetype i = 1; i < args.size() && options.mistake.isEmpty(); ++i) {
        bool isNumber = false;
        if (args[i] == "--help" || args[i] == "-h") {
            options.help = true;
        } else if (args[i] == "--ticks" && i + 1 < args.size()) {
            options.ticks = args[++i].toInt(&isNumber);
            if (!isNumber || options.ticks <= 0) {
                options.mistake = QStringLiteral("--ticks needs a positive number");
            }
        } else if (args[i] == "--check") {
            options.check = true;
        } else {
            options.mistake = QStringLiteral("unknown argument '%1'").arg(args[i]);
        }
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    flipbook::testing::preferOffscreenPlatform();
    QApplication app(argc, argv);
    const Options options = parse(app.arguments());
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.mistake.isEmpty()) {
        std::fprintf(stderr, "flipbook_soak: %s\n%s", qPrintable(options.mistake), kUsage);
        return 2;
    }

    const flipbook::testing::ScratchProgramFolder frames;
    frames.writeAllFrames(kFrameSize);

    const flipbook::testing::RealClockServices services(frames.folder().toStdString());
    CountingReport report;
    flipbook::Form1 window(services, &report);
    window.show();
    auto& start = child<QAbstractButton>(window, "Command1");
    auto& timer = child<QTimer>(window, "Timer1");

    auto descriptorsBefore = openDescriptors();
    double warmMb = residentMb();
    int expectedReports = 0;

    start.click();
    flipbook::testing::awaitFrame(window);
    for (int tick = 1; tick <= options.ticks; ++tick) {
        // Every so often the frame this tick would show goes missing for it.
        const bool failing = tick % kTicksBetweenFailures == 0;
        const QString frame = failing ? frames.framePath(nextFrame(window)) : QString();
        if (failing) {
            QFile::rename(frame, frame + ".away");
        }
        // The timer runs at every tick, Start having followed each failure; a
        // stopped one means the run lost its way and its figures mean nothing.
        if (!fireTimer(timer)) {
            std::fprintf(stderr, "flipbook_soak: the frame timer stopped at tick %d\n", tick);
            return 1;
        }
        if (failing) {
            ++expectedReports;
            QFile::rename(frame + ".away", frame);
            start.click();
            flipbook::testing::awaitFrame(window);
        }
        // Let the picture's repaint happen, as it would between real ticks.
        QCoreApplication::processEvents();
        if (tick == kWarmUpTicks) {
            warmMb = residentMb();
            descriptorsBefore = openDescriptors();
        }
    }

    const double endMb = residentMb();
    const auto descriptorsAfter = openDescriptors();
    std::printf("soak_ticks %d ticks\n", options.ticks);
    std::printf("rss_mb_after_warmup %.2f MB\n", warmMb);
    std::printf("rss_mb_end %.2f MB\n", endMb);
    std::printf("rss_growth_mb %.2f MB\n", endMb - warmMb);
    std::printf("fds_after_warmup %zu count\n", descriptorsBefore.size());
    std::printf("fds_after %zu count\n", descriptorsAfter.size());
    for (const auto& [fd, target] : descriptorsAfter) {
        if (!descriptorsBefore.contains(fd)) {
            std::printf("# new descriptor %s -> %s\n", fd.c_str(), target.c_str());
        }
    }
    std::printf("reports %d count\n", report.count);
    std::printf("reports_expected %d count\n", expectedReports);

    if (options.check) {
        const bool ok = endMb - warmMb < kAllowedGrowthMb &&
                        descriptorsAfter.size() <= descriptorsBefore.size() &&
                        report.count == expectedReports;
        std::printf("soak_check %s\n", ok ? "passed" : "FAILED");
        return ok ? 0 : 1;
    }
    return 0;
}
