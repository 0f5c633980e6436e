#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace flipbook::testing {

// The window's control (or timer) of that name and kind; a missing one is a
// broken set-up, not a failed check, so it throws.
template <typename Widget> Widget& child(const QWidget& window, const char* name)
{
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!found) {
        throw std::runtime_error(std::string("no child named ") + name);
    }
    return *found;
}

// Delivers one timeout of a running timer at once, as the event loop would
// when its period has passed, without waiting for it. A stopped timer never
// fires, so then nothing happens and the answer is false.
inline bool fireTimer(QTimer& timer)
{
    if (!timer.isActive()) {
        return false;
    }
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
    return true;
}

// The frame the window's next tick shows, told as the user tells it: from the
// caption of the frame it shows now, "No  N", the frames running from 1 to 4
// and round again. A frame that failed changed neither.
inline int nextFrame(const QWidget& window)
{
    bool number = false;
    const int shown = child<QLabel>(window, "Label1").text().mid(2).trimmed().toInt(&number);
    if (!number) {
        throw std::runtime_error("the frame caption holds no number");
    }
    return shown < 4 ? shown + 1 : 1;
}

// The colour the user sees at a point of a widget, painted as the screen would.
inline QColor colourAt(QWidget& widget, QPoint point)
{
    return widget.grab().toImage().pixelColor(point);
}

// The picture a picture box shows, as it paints it: its inside, without the border.
inline QImage shownPicture(QWidget& box)
{
    return box.grab(box.contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether a picture box shows no picture at all: only its own background.
inline bool showsNoPicture(QWidget& box)
{
    const QImage shown = shownPicture(box);
    const QRgb background = box.palette().button().color().rgb();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != background) {
                return false;
            }
        }
    }
    return true;
}

} // namespace flipbook::testing
