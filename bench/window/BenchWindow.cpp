#include "BenchWindow.h"

#include "ui/PictureBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace flipbook::bench {
namespace {

template <typename Widget> Widget& child(const QWidget& window, const char* name)
{
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "flipbook_bench: the window has no %s\n", name);
        std::exit(1);
    }
    return *found;
}

// Far more passes of the event loop than any repaint needs; a tick that still
// has not painted by then is a fault of the set-up, not a slow tick.
constexpr int kMaxPassesForAPaint = 1000;

} // namespace

void FailingReport::report(const QString& summary, const QString& details)
{
    std::fprintf(stderr, "flipbook_bench: %s\n%s\n", qPrintable(summary), qPrintable(details));
    std::exit(1);
}

PaintCounter::PaintCounter(QWidget& watched)
{
    watched.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        ++m_count;
    }
    return QObject::eventFilter(watched, event);
}

BenchWindow::BenchWindow(const QString& frameFolder)
    : m_services(frameFolder.toStdString()), m_window(m_services, &m_report),
      m_timer(child<QTimer>(m_window, "Timer1")),
      m_picture(child<PictureBox>(m_window, "Picture1")), m_paints(m_picture)
{
    m_window.show();
    for (int pass = 0; pass < kMaxPassesForAPaint && m_paints.count() == 0; ++pass) {
        QCoreApplication::processEvents();
    }
}

BenchWindow::~BenchWindow() = default;

void BenchWindow::clickStart()
{
    child<QPushButton>(m_window, "Command1").click();
    QCoreApplication::processEvents();
}

void BenchWindow::setSpeed(int value)
{
    child<QScrollBar>(m_window, "HScroll1").setValue(value);
}

int BenchWindow::frameNo() const
{
    return m_window.player().frameNo();
}

std::optional<BenchWindow::TickTime> BenchWindow::timeOneTick()
{
    if (!m_timer.isActive()) {
        std::fprintf(stderr, "flipbook_bench: the frame timer is not running\n");
        std::exit(1);
    }
    const int framesBefore = frameNo();
    const int paintsBefore = m_paints.count();
    const auto begin = std::chrono::steady_clock::now();

    QTimerEvent timeout(m_timer.timerId());
    QCoreApplication::sendEvent(&m_timer, &timeout);
    const auto ticked = std::chrono::steady_clock::now();
    int pass = 0;
    while (m_paints.count() == paintsBefore && pass++ < kMaxPassesForAPaint) {
        QCoreApplication::processEvents();
    }

    const auto end = std::chrono::steady_clock::now();
    if (m_paints.count() == paintsBefore) {
        std::fprintf(stderr, "flipbook_bench: a tick never repainted its picture\n");
        std::exit(1);
    }
    const int expected = framesBefore < 4 ? framesBefore + 1 : 1;
    if (frameNo() != expected) {
        return std::nullopt;
    }
    using Milliseconds = std::chrono::duration<double, std::milli>;
    return TickTime{Milliseconds(end - begin).count(), Milliseconds(end - ticked).count()};
}

void BenchWindow::play(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace flipbook::bench
