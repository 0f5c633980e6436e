#pragma once

#include "BenchSettings.h"

#include <QSize>
#include <QString>
#include <optional>

namespace flipbook::bench {

struct TickCost {
    double tickMs;         // one tick through the window, repaint included
    double limitMs;        // reading the file and decoding it with TurboJPEG, buffers reused
    double readerMs;       // the window's own picture reader on the same file
    double repaintMs;      // the picture box repainted with the tick's frame, on its own
    double beyondReaderMs; // a tick less the reader on the same file, sample by sample
};

// Medians over frameSize.samples ticks. Each tick is followed by the limit and
// the reader on the file that tick showed, so the three see the same file in
// the same state of the machine and their ratios hold when the machine is busy.
// In a window of the given size, or the program's own.
TickCost measureTickCost(const QString& frameFolder, const FrameSize& frameSize,
                         std::optional<QSize> windowSize = {});

// Median time from growing the window from its own size to windowSize, a
// frame of the folder shown, to the picture's repaint: what decoding the part
// that comes into view costs. Each round shows a fresh frame first.
double measureExpose(const QString& frameFolder, QSize windowSize, int rounds);

// The limit alone, median over the given number of reads of the four frames.
double measureDecodeLimit(const QString& frameFolder, int samples);

} // namespace flipbook::bench
