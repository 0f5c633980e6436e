/*
 * Measures how long the window takes to end when End is clicked in the middle of a read or a
 * decode. The stalled case runs in this process, with the read held back. The heavy case starts
 * this same binary again: runEndChild prints a monotonic timestamp at the click, and
 * measureEndHeavy subtracts it from its own clock reading once the child has exited.
 * writeHeavyFrames has to fill the folder first.
 */
#include "EndTime.h"

#include "DetailedFrames.h"
#include "RecordingServices.h"
#include "support/HeldPictureSource.h"
#include "support/WindowProbe.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/JpegFixtures.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

namespace flipbook::bench {
namespace {

using testing::child;
using Clock = std::chrono::steady_clock;

// Legal, and seconds to decode: a larger progressive frame at full colour
// resolution needs more room than a frame may take, and is refused at once.
constexpr QSize kHeavyFrame(7000, 7000);
// Well inside the heavy frame's decode, which takes seconds.
constexpr int kEndAfterStartMs = 700;
constexpr int kChildTimeoutMs = 120'000;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Needs at least one value, so rounds must be 1 or more. For four values it returns index 2, the
// third smallest, not a mean of the middle two.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Nanoseconds of the monotonic clock, which the parent and the child share.
long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

} // namespace

double measureEndStalled(const QString& frameFolder, int rounds)
{
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round) {
        const RecordingServices services(frameFolder.toStdString());
        const auto reads = std::make_shared<testing::HeldReads>();
        reads->hold(1);
        Clock::time_point ended;
        {
            Form1 window(services, nullptr, testing::HeldPictureSource::over(reads));
            window.show();
            reads->whenBegun = [&](int) {
                // Read before the click, so the work done in End's handler is part of the sample.
                ended = Clock::now();
                child<QPushButton>(window, "Command2").click();
            };
            // Queued so that the click runs inside exec: a quit asked for before the loop starts
            // would have no effect.
            QTimer::singleShot(0, &window, [&] { child<QPushButton>(window, "Command1").click(); });
            // The watchdog is tied to the window and goes with it, so one left from a finished
            // round cannot end a later one. Its code 99 leads to the exception below.
            QTimer::singleShot(kChildTimeoutMs, &window, [] { QCoreApplication::exit(99); });
            if (QApplication::exec() != 0) {
                throw std::runtime_error("End did not end the stalled window");
            }
            // Taken inside the window's scope, so its destruction is not timed.
            samples.push_back(milliseconds(Clock::now() - ended));
        }
        // The callback refers to the window, which is gone by now, so it is dropped before the
        // held read is released.
        reads->whenBegun = nullptr;
        reads->releaseAll();
        reads->awaitSources(0);
    }
    return median(samples);
}

void writeHeavyFrames(const QString& folder)
{
    if (!QDir(folder).mkpath(QStringLiteral("GCL"))) {
        throw std::runtime_error("cannot make the heavy frame folder");
    }
    QImage image(kHeavyFrame, QImage::Format_RGB32);
    std::minstd_rand random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const auto noise = random();
            // Red takes noise bits 0 to 5, green bits 6 to 11, blue bits 12 to 19. The mask wraps
            // the sum: x = 250 with red noise 10 gives 260, stored as 4.
            pixel[x] = qRgb((x + int(noise & 63)) & 255, (y + int((noise >> 6) & 63)) & 255,
                            int((noise >> 12) & 255));
        }
    }
    const QByteArray bytes = fixtures::compressJpeg(
        image, {.quality = 100, .sampling = fixtures::Sampling::S444, .progressive = true});
    for (int frame = 1; frame <= 4; ++frame) {
        const QString path = framePath(folder, frame);
        if (!fixtures::writeFile(path, bytes)) {
            throw std::runtime_error("cannot write " + path.toStdString());
        }
    }
}

double measureEndHeavy(const QString& heavyFolder, int rounds)
{
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kEndChildArgument), heavyFolder});
        // Also false when the child could not be started. On a timeout the throw destroys the
        // QProcess, which kills the child.
        if (!child.waitForFinished(kChildTimeoutMs)) {
            throw std::runtime_error("the heavy frame's child did not end");
        }
        const long long exited = monotonicNs();
        bool read = false;
        const long long ended =
            QString::fromLatin1(child.readAllStandardOutput()).trimmed().toLongLong(&read);
        if (!read || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            throw std::runtime_error("the heavy frame's child failed");
        }
        samples.push_back(double(exited - ended) / 1e6);
    }
    return median(samples);
}

int runEndChild(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: flipbook_bench %s FRAME_FOLDER\n", kEndChildArgument);
        return 2;
    }
    const RecordingServices services(arguments[0].toStdString());
    int status = 0;
    // As the program's main runs its window: the window in a scope of its
    // own, then the process ended at once, not waiting for a worker.
    {
        Form1 window(services);
        window.show();
        QTimer::singleShot(0, &window, [&] { child<QPushButton>(window, "Command1").click(); });
        QTimer::singleShot(kEndAfterStartMs, &window, [&] {
            std::printf("%lld\n", monotonicNs());
            // The parent reads this through a pipe, where stdout is buffered; flushing here gets
            // the timestamp out before the window starts to close.
            std::fflush(stdout);
            child<QPushButton>(window, "Command2").click();
        });
        status = QApplication::exec();
    }
    // _Exit does not flush stdio and skips static destructors and exit handlers, so output still
    // buffered would be lost without this.
    std::fflush(stdout);
    std::_Exit(status);
}

} // namespace flipbook::bench
