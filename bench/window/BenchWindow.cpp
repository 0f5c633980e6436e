/*
 * Times the real window by firing its timer, resizing it and running its event loop, taking paint
 * events of the picture box as the sign that a frame is on show. Construction shows the window and
 * runs the loop until a first paint; clickStart comes before timeOneTick, which needs a running
 * timer. A failed frame is stored in FailingReport during event handling and thrown at the next
 * check outside it.
 */
#include "BenchWindow.h"

#include "support/WindowProbe.h"
#include "ui/PictureBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <string>

namespace flipbook::bench {
namespace {

using testing::child;

// Far more passes of the event loop than any repaint needs; a tick that still
// has not painted by then is a fault of the set-up, not a slow tick.
constexpr int kMaxPassesForAPaint = 1000;

} // namespace

// A later report replaces an earlier one. The two line breaks keep the text non-empty even if its
// three parts are empty, which is what throwIfReported tests.
void FailingReport::report(const HaltReport& report)
{
    // Not thrown from here: this runs inside the window's own event handling.
    m_report =
        report.summary + QLatin1Char('\n') + report.place + QLatin1Char('\n') + report.reason;
}

void FailingReport::throwIfReported() const
{
    if (!m_report.isEmpty()) {
        throw std::runtime_error(m_report.toStdString());
    }
}

PaintCounter::PaintCounter(QWidget& watched)
{
    watched.installEventFilter(this);
}

// The filter sees the event before the widget does, so the count rises just before the painting;
// the base class's false lets the widget go on to paint.
bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        ++m_count;
    }
    return QObject::eventFilter(watched, event);
}

// Member order matters: the window is given the services and the report, and the lookups and the
// paint counter need a built window.
BenchWindow::BenchWindow(const QString& frameFolder, std::optional<QSize> windowSize)
    : m_services(frameFolder.toStdString()), m_window(m_services, &m_report),
      m_timer(child<QTimer>(m_window, "Timer1")),
      m_picture(child<PictureBox>(m_window, "Picture1")), m_paints(m_picture)
{
    if (windowSize) {
        m_window.resize(*windowSize);
    }
    m_window.show();
    for (int pass = 0; pass < kMaxPassesForAPaint && m_paints.count() == 0; ++pass) {
        QCoreApplication::processEvents();
    }
}

BenchWindow::~BenchWindow() = default;

void BenchWindow::clickStart()
{
    child<QPushButton>(m_window, "Command1").click();
    testing::awaitFrame(m_window);
    QCoreApplication::processEvents();
    m_report.throwIfReported();
}

void BenchWindow::setSpeed(int value)
{
    child<QScrollBar>(m_window, "HScroll1").setValue(value);
}

QRect BenchWindow::pictureView() const
{
    return m_picture.view();
}

int BenchWindow::frameNo() const
{
    return testing::nextFrame(m_window);
}

std::optional<BenchWindow::TickTime> BenchWindow::timeOneTick()
{
    const int framesBefore = frameNo();
    const int paintsBefore = m_paints.count();
    const auto begin = std::chrono::steady_clock::now();

    if (!testing::fireTimer(m_timer)) {
        throw std::runtime_error("the frame timer is not running");
    }
    const auto ticked = std::chrono::steady_clock::now();
    int pass = 0;
    // Compared with the count from before the timer fired, so a paint made inside the tick itself
    // ends the wait at once.
    while (m_paints.count() == paintsBefore && pass++ < kMaxPassesForAPaint) {
        QCoreApplication::processEvents();
    }

    const auto end = std::chrono::steady_clock::now();
    m_report.throwIfReported();
    if (m_paints.count() == paintsBefore) {
        throw std::runtime_error("a tick never repainted its picture");
    }
    // Frame numbers run from 1 to 4 and wrap. From 4, one tick gives 1; reading 2 means a second
    // tick ran, and the sample is dropped.
    const int expected = framesBefore < 4 ? framesBefore + 1 : 1;
    if (frameNo() != expected) {
        return std::nullopt;
    }
    using Milliseconds = std::chrono::duration<double, std::milli>;
    return TickTime{Milliseconds(end - begin).count(), Milliseconds(end - ticked).count()};
}

double BenchWindow::timeResize(QSize windowSize)
{
    const int paintsBefore = m_paints.count();
    const auto begin = std::chrono::steady_clock::now();
    m_window.resize(windowSize);
    // The part that comes into view is decoded on the window's worker and
    // painted when it arrives: the time runs to that paint.
    const auto bound = begin + std::chrono::seconds(60);
    while (m_picture.missingPart() && std::chrono::steady_clock::now() < bound) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    // Counted afresh once the part is there, because paints made during the wait may have come
    // before it.
    const int paintsBeforePart = m_paints.count();
    for (int pass = 0; pass < kMaxPassesForAPaint && m_paints.count() == paintsBeforePart; ++pass) {
        QCoreApplication::processEvents();
    }
    const auto end = std::chrono::steady_clock::now();
    if (m_paints.count() == paintsBefore) {
        throw std::runtime_error("a resize never repainted the picture");
    }
    return std::chrono::duration<double, std::milli>(end - begin).count();
}

void BenchWindow::play(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    m_report.throwIfReported();
}

} // namespace flipbook::bench
