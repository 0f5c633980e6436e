#pragma once

#include "RecordingServices.h"
#include "ui/ErrorReport.h"
#include "ui/Form1.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>

class QTimer;

namespace flipbook {
class PictureBox;
}

namespace flipbook::bench {

// Keeps the window's report of a failed frame, so the run can end on it: a
// benchmark that went on after a frame failed would be timing the failure path.
class FailingReport final : public ErrorReport {
public:
    void report(const HaltReport& report) override;
    // Throws std::runtime_error with the report, if there was one.
    void throwIfReported() const;

private:
    QString m_report;
};

// Counts the paint events a widget receives, so a measured tick can be held
// open until its picture has really been painted.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& watched);
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_count = 0;
};

// The program's real window, shown, over a folder of frames, driven the way a
// user and its own timer drive it.
class BenchWindow {
public:
    // The window opens at its own size unless told another, as a user who
    // maximises it would make it.
    explicit BenchWindow(const QString& frameFolder, std::optional<QSize> windowSize = {});
    ~BenchWindow();

    void clickStart();
    // Moves the speed scroll bar: value x 50 ms from the next tick on.
    void setSpeed(int value);

    struct TickTime {
        double wholeMs;   // the tick and every event it leaves behind
        double repaintMs; // a repaint of the picture box with that frame, timed on its own
    };
    // One tick as the timer delivers it, and every event it leaves behind,
    // until its frame has been painted. Nothing when the window's own timer
    // slipped a second tick in, which would make the sample two ticks.
    std::optional<TickTime> timeOneTick();

    // Resizes the window and returns the milliseconds until the picture box
    // has been repainted at the new size.
    double timeResize(QSize windowSize);

    // Runs the event loop for the given time with the window's own timer.
    void play(int milliseconds);

    // What of a picture the window's box can show at the window's size.
    QRect pictureView() const;

    const RecordingServices& services() const { return m_services; }
    // The frame the next tick shows, read off the window's caption.
    int frameNo() const;

private:
    RecordingServices m_services;
    FailingReport m_report;
    Form1 m_window;
    QTimer& m_timer;
    PictureBox& m_picture;
    PaintCounter m_paints;
};

} // namespace flipbook::bench
