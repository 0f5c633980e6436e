#include "TickCost.h"

#include "BenchWindow.h"
#include "DecodeLimit.h"
#include "DetailedFrames.h"
#include "Figures.h"
#include "picture/PictureReader.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace flipbook::bench {
namespace {

// A period the window's own timer cannot reach while ticks are being timed;
// should it fire all the same, the sample is recognised and dropped.
constexpr int kSlowestSpeedValue = 100;
// Two rounds of the four frames: file cache, glyph cache and buffers settle.
constexpr int kWarmUpTicks = 8;

template <typename Work> double millisecondsOf(Work&& work)
{
    const auto begin = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - begin).count();
}

} // namespace

TickCost measureTickCost(const QString& frameFolder, const FrameSize& frameSize,
                         std::optional<QSize> windowSize)
{
    BenchWindow window(frameFolder, windowSize);
    window.clickStart();
    window.setSpeed(kSlowestSpeedValue);

    DecodeLimit limit;
    PictureReader reader;
    PictureLoad shown;
    std::vector<double> ticks, limits, readers, repaints, beyondReader;

    for (int sample = -kWarmUpTicks; sample < frameSize.samples;) {
        const int frame = window.frameNo();
        const std::optional<BenchWindow::TickTime> tick = window.timeOneTick();
        if (!tick) {
            continue;
        }
        const QString path = framePath(frameFolder, frame);
        const std::string nativePath = path.toStdString();
        const double limitMs = millisecondsOf([&] { limit.readAndDecode(nativePath); });
        // As the window does it: the part in view only, the shown picture
        // kept while the next one decodes, then the one it replaces goes back
        // to the reader.
        const QRect view = window.pictureView();
        const double readerMs = millisecondsOf([&] {
            PictureLoad load = reader.read(path, view);
            if (!load.succeeded()) {
                throw std::runtime_error(load.failure.toStdString());
            }
            reader.recycle(std::exchange(shown, std::move(load)));
        });
        if (sample >= 0) {
            ticks.push_back(tick->wholeMs);
            limits.push_back(limitMs);
            readers.push_back(readerMs);
            repaints.push_back(tick->repaintMs);
            beyondReader.push_back(tick->wholeMs - readerMs);
        }
        ++sample;
    }
    return {median(ticks), median(limits), median(readers), median(repaints), median(beyondReader)};
}

double measureExpose(const QString& frameFolder, QSize windowSize, int rounds)
{
    BenchWindow window(frameFolder);
    window.clickStart();
    window.setSpeed(kSlowestSpeedValue);
    std::vector<double> exposes;
    for (int round = 0; round < rounds; ++round) {
        window.timeResize(kProgramWindowSize);
        // A fresh frame decoded for the small window, so growing it has
        // something to decode; a sample the timer spoiled is simply retaken.
        while (!window.timeOneTick()) {
        }
        exposes.push_back(window.timeResize(windowSize));
    }
    return median(exposes);
}

double measureDecodeLimit(const QString& frameFolder, int samples)
{
    DecodeLimit limit;
    std::vector<double> limits;
    for (int sample = -kWarmUpTicks; sample < samples; ++sample) {
        const std::string path =
            framePath(frameFolder, 1 + (sample + kWarmUpTicks) % 4).toStdString();
        const double limitMs = millisecondsOf([&] { limit.readAndDecode(path); });
        if (sample >= 0) {
            limits.push_back(limitMs);
        }
    }
    return median(limits);
}

} // namespace flipbook::bench
