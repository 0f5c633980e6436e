// The window while a tick waits for its frame from the worker: reads are held
// up by the test, so each case drives the window mid-read with no timing.
#include "support/FakeRuntimeServices.h"
#include "support/HeldPictureSource.h"
#include "support/RecordingReport.h"
#include "support/ScratchProgramFolder.h"
#include "support/WindowProbe.h"
#include "support/pictures/CloseColour.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

using testing::child;
using testing::fireTimer;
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
    void clickEnd() { QTest::mouseClick(&child<QPushButton>(*window, "Command2"), Qt::LeftButton); }
    QString frameLabel() { return child<QLabel>(*window, "Label1").text(); }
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

// Timer events while the tick reads are dropped, not queued: none runs a
// tick inside the first, and however many fell due, the tick that overran is
// followed by one more at once, never by a burst.
TEST_F(Form1ReadWaitTest, TimerEventsDuringAReadBecomeOneTickAfterIt)
{
    clickStart();
    reads->hold(2);
    int fired = 0;
    whenReadBegins(2, [&] {
        for (int event = 0; event < 3; ++event) {
            fired += fireTimer(timer()) ? 1 : 0;
        }
        EXPECT_EQ(reads->begun(), 2) << "a timer event began a read inside the tick";
        reads->release(2);
    });
    ASSERT_TRUE(fireTimer(timer()));
    ASSERT_EQ(fired, 3);
    EXPECT_EQ(frameLabel(), "No  2");
    settle();
    settle();

    EXPECT_EQ(reads->begun(), 3) << "the held events must make exactly one tick";
    EXPECT_EQ(frameLabel(), "No  3");
    EXPECT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();
    EXPECT_TRUE(timer().isActive());
}

// Start right after a tick that overran: Start plays from its own tick, and
// the tick that was to follow the overrun must not come on top of it.
TEST_F(Form1ReadWaitTest, StartAfterAnOverrunTickIsNotFollowedAtOnce)
{
    clickStart();
    reads->hold(2);
    whenReadBegins(2, [&] {
        fireTimer(timer());
        reads->release(2);
    });
    ASSERT_TRUE(fireTimer(timer()));
    ASSERT_EQ(frameLabel(), "No  2");
    clickStart();
    settle();
    settle();
    EXPECT_EQ(reads->begun(), 3);
    EXPECT_EQ(frameLabel(), "No  1");
}

// A speed change while the tick reads counts as coming right after that
// tick: the tick keeps the period it installed, the next one installs the new.
TEST_F(Form1ReadWaitTest, SpeedChangeDuringAReadIsInstalledByTheNextTick)
{
    clickStart();
    reads->hold(2);
    whenReadBegins(2, [&] {
        child<QScrollBar>(*window, "HScroll1").setValue(3);
        reads->release(2);
    });
    ASSERT_TRUE(fireTimer(timer()));
    EXPECT_EQ(frameLabel(), "No  2");
    EXPECT_EQ(timer().interval(), 100);
    ASSERT_TRUE(fireTimer(timer()));
    EXPECT_EQ(timer().interval(), 150);
}

// Start while a frame never arrives: the read is given up, nothing of it is
// shown, and Start plays from frame 1 with a read of its own.
TEST_F(Form1ReadWaitTest, StartDuringAStalledReadRestartsAtFrameOne)
{
    clickStart();
    services.now = 3.0;
    reads->hold(2);
    whenReadBegins(2, [&] { clickStart(); });
    ASSERT_TRUE(fireTimer(timer()));
    settle();

    EXPECT_EQ(reads->begun(), 3);
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_TRUE(fixtures::closeTo(pictureColour(), ScratchProgramFolder::colourOfFrame(1)));
    EXPECT_TRUE(timer().isActive());
    EXPECT_EQ(timer().interval(), 100);
    EXPECT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();
    ASSERT_TRUE(fireTimer(timer()));
    EXPECT_EQ(frameLabel(), "No  2");
}

// The given-up read fails after Start has moved on: its failure belongs to
// nobody and must never be reported.
TEST_F(Form1ReadWaitTest, FailureOfAnAbandonedReadIsNeverReported)
{
    clickStart();
    reads->hold(2, QStringLiteral("File not found"));
    whenReadBegins(2, [&] { clickStart(); });
    ASSERT_TRUE(fireTimer(timer()));
    settle();
    ASSERT_EQ(frameLabel(), "No  1");

    reads->whenBegun = nullptr;
    reads->release(2);
    // Once the abandoned worker's source is gone, any reply it made is posted.
    ASSERT_TRUE(reads->awaitSources(1));
    ASSERT_EQ(reads->begun(), 3);
    settle();
    EXPECT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_TRUE(timer().isActive());
}

// End while a frame never arrives leaves the event loop at once, without
// waiting for the read and with nothing shown or reported.
TEST_F(Form1ReadWaitTest, EndDuringAStalledReadLeavesTheEventLoop)
{
    clickStart();
    reads->hold(2);
    whenReadBegins(2, [&] { clickEnd(); });
    QTimer::singleShot(0, window.get(), [this] { fireTimer(timer()); });
    QTimer::singleShot(20000, window.get(), [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(reads->begun(), 2);
    EXPECT_FALSE(timer().isActive());
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();
}

// Records, for each paint of the picture box over its middle, the frame
// caption at that moment: which frame the paint put on the screen.
class PaintedFrames final : public QObject {
public:
    PaintedFrames(QWidget& box, const QLabel& caption) : m_caption(caption)
    {
        box.installEventFilter(this);
    }
    QStringList frames;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->region().contains(QPoint(10, 10))) {
            frames.append(m_caption.text());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QLabel& m_caption;
};

// A tick that overran its period is followed by the next at once; the frame
// it showed must still reach the screen before the next one replaces it.
TEST_F(Form1ReadWaitTest, AFrameIsPaintedBeforeTheNextTickReplacesIt)
{
    window->show();
    clickStart();
    settle();
    PaintedFrames painted(child<PictureBox>(*window, "Picture1"), child<QLabel>(*window, "Label1"));
    // Two timer events back to back, as when the first tick took longer
    // than the period: no pass of the event loop in between.
    ASSERT_TRUE(fireTimer(timer()));
    ASSERT_TRUE(fireTimer(timer()));
    settle();
    EXPECT_EQ(painted.frames, (QStringList{"No  2", "No  3"}));
}

} // namespace
} // namespace flipbook
