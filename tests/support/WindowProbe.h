#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <chrono>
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

// Whether the window's tick is still waiting for its frame: the window times
// how late a frame is from the moment it asks for it until it arrives.
inline bool frameOnItsWay(const QWidget& window)
{
    const auto* late = window.findChild<QTimer*>(QStringLiteral("LateFrameTimer"));
    if (!late) {
        throw std::runtime_error("the window has no late-frame timer");
    }
    return late->isActive();
}

// Lets the window's events run until its tick's frame has arrived and been
// shown (or failed), as the event loop would. The frames come from a worker
// thread; the bound only keeps a broken window from hanging the suite.
inline bool awaitFrame(const QWidget& window)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (frameOnItsWay(window)) {
        if (std::chrono::steady_clock::now() > bound) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Delivers one timeout of a running timer at once, as the event loop would
// when its period has passed, without waiting for it, nor for the frame it
// asks for. A stopped timer never fires, so then nothing happens and the
// answer is false.
inline bool deliverTimerEvent(QTimer& timer)
{
    if (!timer.isActive()) {
        return false;
    }
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
    return true;
}

// One timeout of the window's frame timer, and the window's events until the
// frame of the tick it began is on the screen.
inline bool fireTimer(QTimer& timer)
{
    if (!deliverTimerEvent(timer)) {
        return false;
    }
    const auto* window = qobject_cast<const QWidget*>(timer.parent());
    if (window && !awaitFrame(*window)) {
        throw std::runtime_error("a tick's frame never arrived");
    }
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
