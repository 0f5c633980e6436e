#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace flipbook {

enum class WholeFile { Whole, Incomplete, UnsupportedLayout };

// Whether bytes in the given format (as Qt names it) hold the whole of their
// first picture, in a layout Qt reads completely. Qt's BMP and GIF readers
// hand back a cut file, and some BMP layouts, as a success, the missing part
// left grey, transparent or as whatever the memory held; these formats are
// checked by their structure before Qt reads them. PNG needs no check: Qt's
// reader fails on a cut one.
WholeFile checkWholePicture(QByteArrayView bytes, const QByteArray& format);

} // namespace flipbook
