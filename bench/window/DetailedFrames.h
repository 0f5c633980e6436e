#pragma once

#include <QSize>
#include <QString>

namespace flipbook::bench {

// Writes the four frames M131.jpg to M134.jpg into folder/GCL: photograph-like
// content (gradients, soft shapes, hard edges and fine grain) at JPEG quality
// 90 with 4:2:0 chroma, so decoding costs what a real picture of that size
// costs. A flat test card would decode several times faster than a photograph.
void writeDetailedFrames(const QString& folder, QSize size);

QString framePath(const QString& folder, int frame);

} // namespace flipbook::bench
