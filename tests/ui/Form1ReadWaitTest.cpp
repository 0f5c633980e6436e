// The window while a tick waits for its frame from a worker: reads are held
// up by the test, so each case drives the window mid-read with no timing.
#include "support/FakeRuntimeServices.h"
#include "support/HeldPictureSource.h"
#include "support/RecordingReport.h"
#include "support/ScratchProgramFolder.h"
#include "support/WindowProbe.h"
#include "support/pictures/CloseColour.h"
#include "ui/Form1.h"
#include "ui/FrameWorkers.h"
#include "ui/PictureBox.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <set>

namespace flipbook {
namespace {

using testing::awaitFrame;
using testing::child;
using testing::deliverTimerEvent;
using testing::ScratchProgramFolder;

class Form1ReadWaitTest : public ::testing::Test {
protected:
    Form1ReadWaitTest()
    {
        services.folder = frames.folder().toStdString();
        frames.writeAllFrames();
    }
    ~Form1ReadWaitTest() override
    {
        reads->whenBegun = nullptr;
        reads->releaseAll();
        // The window never waits for its workers; the test does, so that none
        // outlives the frames it reads.
        window.reset();
        EXPECT_TRUE(reads->awaitSources(0)) << "a worker's read never ended";
    }

    // What to do, on the window's thread, once read number `read` has begun.
    void whenReadBegins(int read, std::function<void()> action)
    {
        reads->whenBegun = [read, action = std::move(action)](int begun) {
            if (begun == read) {
                action();
            }
        };
    }

    void clickStart()
    {
        QTest::mouseClick(&child<QPushButton>(*window, "Command1"), Qt::LeftButton);
    }
    // Start, and its frame on the screen.
    void start()
    {
        clickStart();
        ASSERT_TRUE(awaitFrame(*window));
    }
    // A timer event whose tick's read the test holds: returns once that read
    // has begun on its worker.
    void tickIntoHeldRead(int read)
    {
        if (!reads->isHeld(read)) {
            reads->hold(read);
        }
        ASSERT_TRUE(deliverTimerEvent(timer()));
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reads->begun() < read && std::chrono::steady_clock::now() < bound) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        ASSERT_EQ(reads->begun(), read);
    }
    void clickEnd() { QTest::mouseClick(&child<QPushButton>(*window, "Command2"), Qt::LeftButton); }
    QString frameLabel() { return child<QLabel>(*window, "Label1").text(); }
    QString stopwatchLabel() { return child<QLabel>(*window, "Label2").text(); }
    PictureBox& picture() { return child<PictureBox>(*window, "Picture1"); }
    QTimer& timer() { return child<QTimer>(*window, "Timer1"); }
    QColor pictureColour()
    {
        return testing::shownPicture(child<PictureBox>(*window, "Picture1")).pixelColor(5, 5);
    }
    // Runs what the event loop holds, such as a Start that waited for a tick to unwind.
    static void settle()
    {
        for (int pass = 0; pass < 5; ++pass) {
            QCoreApplication::processEvents();
        }
    }

    ScratchProgramFolder frames;
    testing::FakeRuntimeServices services;
    testing::RecordingReport report;
    std::shared_ptr<testing::HeldReads> reads = std::make_shared<testing::HeldReads>();
    std::unique_ptr<Form1> window =
        std::make_unique<Form1>(services, &report, testing::HeldPictureSource::over(reads));
};

// Timer events while the frame is on its way are no ticks: nothing else is
// read, and the old frame, caption and stopwatch stay as they are until the
// late frame comes, which then shows with its own stopwatch text.
TEST_F(Form1ReadWaitTest, TimerEventsDuringAReadAreNoTicks)
{
    start();
    services.now = 2.5;
    tickIntoHeldRead(2);
    for (int event = 0; event < 3; ++event) {
        ASSERT_TRUE(deliverTimerEvent(timer()));
    }
    settle();
    EXPECT_EQ(reads->begun(), 2) << "a timer event began a read while one was on its way";
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_EQ(stopwatchLabel(), "00.00") << "the stopwatch changed with no picture";
    EXPECT_TRUE(fixtures::closeTo(pictureColour(), ScratchProgramFolder::colourOfFrame(1)));

    reads->release(2);
    ASSERT_TRUE(awaitFrame(*window));
    EXPECT_EQ(frameLabel(), "No  2");
    EXPECT_EQ(stopwatchLabel(), "02.50");
    EXPECT_TRUE(fixtures::closeTo(pictureColour(), ScratchProgramFolder::colourOfFrame(2)));
    EXPECT_TRUE(timer().isActive());
    EXPECT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();

    ASSERT_TRUE(testing::fireTimer(timer()));
    EXPECT_EQ(frameLabel(), "No  3");
}

// Counts, for each repaint of the window, whether the stopwatch or the
// picture was painted in it.
class RepaintsOfATick final : public QObject {
public:
    RepaintsOfATick(QWidget& window, QWidget& stopwatch, QWidget& picture)
        : m_window(window), m_stopwatch(stopwatch), m_picture(picture)
    {
        for (QWidget* watched : {&window, &stopwatch, &picture}) {
            watched->installEventFilter(this);
        }
    }
    std::set<int> stopwatchPainted;
    std::set<int> picturePainted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::UpdateRequest) {
            ++m_repaint;
        } else if (event->type() == QEvent::Paint && watched == &m_stopwatch) {
            stopwatchPainted.insert(m_repaint);
        } else if (event->type() == QEvent::Paint && watched == &m_picture) {
            picturePainted.insert(m_repaint);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
    QWidget& m_stopwatch;
    QWidget& m_picture;
    int m_repaint = 0;
};

// The stopwatch's text, the picture and the caption of a tick reach the
// screen together: one repaint of the window, however long the frame takes.
TEST_F(Form1ReadWaitTest, ATickReachesTheScreenInOneRepaint)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    start();
    settle();
    RepaintsOfATick repaints(*window, child<QLabel>(*window, "Label2"), picture());
    services.now = 1.25;
    tickIntoHeldRead(2);
    settle();
    EXPECT_TRUE(repaints.stopwatchPainted.empty()) << "the stopwatch was painted apart";

    reads->release(2);
    ASSERT_TRUE(awaitFrame(*window));
    settle();
    EXPECT_EQ(repaints.stopwatchPainted.size(), 1U);
    EXPECT_EQ(repaints.picturePainted, repaints.stopwatchPainted);
    EXPECT_EQ(stopwatchLabel(), "01.25");
}

// A speed change while the tick reads counts as coming right after that
// tick: the tick keeps the period it installed, the next one installs the new.
TEST_F(Form1ReadWaitTest, SpeedChangeDuringAReadIsInstalledByTheNextTick)
{
    start();
    tickIntoHeldRead(2);
    child<QScrollBar>(*window, "HScroll1").setValue(3);
    EXPECT_EQ(timer().interval(), 100);
    reads->release(2);
    ASSERT_TRUE(awaitFrame(*window));
    EXPECT_EQ(frameLabel(), "No  2");
    EXPECT_EQ(timer().interval(), 100);
    ASSERT_TRUE(testing::fireTimer(timer()));
    EXPECT_EQ(timer().interval(), 150);
}

// Start while a frame never arrives: the read is given up, nothing of it is
// shown, and Start plays from frame 1 at once, with a read of its own.
TEST_F(Form1ReadWaitTest, StartDuringAStalledReadRestartsAtFrameOne)
{
    start();
    services.now = 3.0;
    tickIntoHeldRead(2);
    start();

    EXPECT_EQ(reads->begun(), 3);
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_EQ(stopwatchLabel(), "00.00");
    EXPECT_TRUE(fixtures::closeTo(pictureColour(), ScratchProgramFolder::colourOfFrame(1)));
    EXPECT_TRUE(timer().isActive());
    EXPECT_EQ(timer().interval(), 100);
    EXPECT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();
    ASSERT_TRUE(testing::fireTimer(timer()));
    EXPECT_EQ(frameLabel(), "No  2");
}

// The given-up read ends after Start has moved on, shown or failed: its
// frame belongs to nobody and must never be shown or reported.
TEST_F(Form1ReadWaitTest, AnAbandonedReadIsNeverShownOrReported)
{
    for (const QString& failure : {QString(), QStringLiteral("File not found")}) {
        SCOPED_TRACE(failure.toStdString());
        start();
        const int read = reads->begun() + 1;
        reads->hold(read, failure);
        tickIntoHeldRead(read);
        start();
        ASSERT_EQ(frameLabel(), "No  1");

        reads->release(read);
        ASSERT_TRUE(reads->awaitEnded(read));
        settle();
        EXPECT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();
        EXPECT_EQ(frameLabel(), "No  1");
        EXPECT_TRUE(fixtures::closeTo(pictureColour(), ScratchProgramFolder::colourOfFrame(1)));
        EXPECT_TRUE(timer().isActive());
    }
}

// However often Start is pressed while reads stall, the window makes no
// more than a few workers, and it plays again once the filesystem answers.
TEST_F(Form1ReadWaitTest, StartsDuringStalledReadsUseBoundedWorkersAndPlayOnAfter)
{
    start();
    for (int read = 2; read <= 200; ++read) {
        reads->hold(read);
    }
    for (int press = 1; press <= 200; ++press) {
        clickStart();
        // Each press's read begins, as on a filesystem that takes its time,
        // until every worker there may be is held.
        const int reading = std::min(1 + press, 1 + FrameWorkers::kMaxThreads);
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reads->begun() < reading && std::chrono::steady_clock::now() < bound) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    }
    EXPECT_LE(reads->sourcesMade(), FrameWorkers::kMaxThreads);
    EXPECT_TRUE(testing::frameOnItsWay(*window));

    reads->releaseAll();
    ASSERT_TRUE(awaitFrame(*window));
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();
    ASSERT_TRUE(testing::fireTimer(timer()));
    EXPECT_EQ(frameLabel(), "No  2");
}

// A frame late by more than a second shows the busy pointer and tells a
// screen reader it is being read, until it comes or Start gives it up.
TEST_F(Form1ReadWaitTest, ALateFrameShowsTheBusyPointerUntilItArrivesOrIsGivenUp)
{
    start();
    auto& late = child<QTimer>(*window, "LateFrameTimer");
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up by Start" : "arrived");
        tickIntoHeldRead(reads->begun() + 1);
        EXPECT_NE(window->cursor().shape(), Qt::BusyCursor) << "busy before the frame was late";
        ASSERT_TRUE(deliverTimerEvent(late));
        EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
        EXPECT_TRUE(picture().accessibleDescription().contains("being read"))
            << picture().accessibleDescription().toStdString();

        if (givenUp) {
            start();
        } else {
            reads->release(reads->begun());
            ASSERT_TRUE(awaitFrame(*window));
        }
        EXPECT_NE(window->cursor().shape(), Qt::BusyCursor);
        EXPECT_EQ(picture().accessibleDescription(),
                  QStringLiteral("Frame %1").arg(givenUp ? 1 : 2));
    }
}

// End while a frame never arrives leaves the event loop at once, without
// waiting for the read and with nothing shown or reported.
TEST_F(Form1ReadWaitTest, EndDuringAStalledReadLeavesTheEventLoop)
{
    start();
    reads->hold(2);
    whenReadBegins(2, [&] { clickEnd(); });
    QTimer::singleShot(0, window.get(), [this] { deliverTimerEvent(timer()); });
    QTimer::singleShot(20000, window.get(), [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(reads->begun(), 2);
    EXPECT_FALSE(timer().isActive());
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();
}

} // namespace
} // namespace flipbook
