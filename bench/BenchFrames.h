#pragma once

#include <QByteArray>
#include <QSize>

namespace flipbook::bench {

// A frame with detail everywhere (fine texture, edges, gradients), as a
// photo has, so its file size and decoding cost are those of a real frame,
// compressed at quality 90 with 4:2:0 sampling.
QByteArray detailedJpeg(QSize size, unsigned seed);

} // namespace flipbook::bench
