#pragma once

#include "BenchSettings.h"

#include <QString>

namespace flipbook::bench {

struct TickCost {
    double tickMs;         // one tick through the window, repaint included
    double limitMs;        // reading the file and decoding it with TurboJPEG, buffers reused
    double readerMs;       // the window's own picture reader on the same file
    double repaintMs;      // the part of a tick after it returned: the repaint
    double beyondReaderMs; // a tick less the reader on the same file, sample by sample
};

// Medians over frameSize.samples ticks. Each tick is followed by the limit and
// the reader on the file that tick showed, so the three see the same file in
// the same state of the machine and their ratios hold when the machine is busy.
TickCost measureTickCost(const QString& frameFolder, const FrameSize& frameSize);

// The limit alone, median over the given number of reads of the four frames.
double measureDecodeLimit(const QString& frameFolder, int samples);

} // namespace flipbook::bench
