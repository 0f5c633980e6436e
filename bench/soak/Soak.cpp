// Runs many ticks through the real window, with a frame that fails every 1,000
// ticks (each failure followed by Start, as a user would), and prints resident
// memory, open file descriptors and the number of reports.
//
//   flipbook_soak [--ticks N] [--check]
//
// With --check it exits with status 1 when memory grew by more than the limit
// after warm-up, a descriptor leaked, or the reports were not the ones expected.

#include "platform/SystemRuntimeServices.h"
#include "ui/ErrorReport.h"
#include "ui/Form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

using flipbook::RuntimeServices;

constexpr int kTicksBetweenFailures = 1000;
// Qt opens its event-loop descriptors and loads its plugins on first use, so
// the baseline is taken once every path, the failing one included, has run.
constexpr int kWarmUpTicks = kTicksBetweenFailures + 100;
constexpr double kAllowedGrowthMb = 2.0;

// The real clock and number texts, with the frames in a folder of our own.
class SoakServices final : public RuntimeServices {
public:
    explicit SoakServices(std::string folder) : m_folder(std::move(folder)) {}

    double NowSeconds() const override { return m_real.NowSeconds(); }
    std::string FormatWithPattern(double value, std::string_view pattern) const override
    {
        return m_real.FormatWithPattern(value, pattern);
    }
    std::string IntegerText(std::int16_t value) const override { return m_real.IntegerText(value); }
    std::string ExecutableDirectory() const override { return m_folder; }

private:
    flipbook::SystemRuntimeServices m_real;
    std::string m_folder;
};

class CountingReport final : public flipbook::ErrorReport {
public:
    int count = 0;
    void report(const QString&, const QString&) override { ++count; }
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

void writeFrames(const QString& gcl)
{
    for (int frame = 1; frame <= 4; ++frame) {
        QImage image(297, 185, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor::fromHsv(frame * 80, 160, 220));
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPoint(40 + frame * 50, 90), 20, 20);
        painter.end();
        image.save(QStringLiteral("%1/M13%2.jpg").arg(gcl).arg(frame), "JPG", 90);
    }
}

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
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

    QTemporaryDir root;
    const QString gcl = root.path() + QStringLiteral("/GCL");
    QDir().mkpath(gcl);
    writeFrames(gcl);

    const SoakServices services(root.path().toStdString());
    CountingReport report;
    flipbook::Form1 window(services, &report);
    window.show();
    auto& start = *window.findChild<QAbstractButton*>(QStringLiteral("Command1"));
    auto& timer = *window.findChild<QTimer*>(QStringLiteral("Timer1"));

    auto descriptorsBefore = openDescriptors();
    double warmMb = residentMb();
    int expectedReports = 0;

    start.click();
    for (int tick = 1; tick <= options.ticks; ++tick) {
        if (tick % kTicksBetweenFailures == 0) {
            // The frame this tick would show goes missing for one tick.
            const QString frame =
                QStringLiteral("%1/M13%2.jpg").arg(gcl).arg(window.player().frameNo());
            QFile::rename(frame, frame + ".away");
            QTimerEvent event(timer.timerId());
            QCoreApplication::sendEvent(&timer, &event);
            ++expectedReports;
            QFile::rename(frame + ".away", frame);
            start.click();
        } else {
            QTimerEvent event(timer.timerId());
            QCoreApplication::sendEvent(&timer, &event);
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
