#include "support/FakeRuntimeServices.h"
#include "support/RecordingReport.h"
#include "support/ScratchProgramFolder.h"
#include "support/WindowProbe.h"
#include "support/pictures/CloseColour.h"
#include "support/pictures/JpegFixtures.h"
#include "support/pictures/RewritingWriter.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPropertyNotifier>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace flipbook {
namespace {

using fixtures::closeTo;
using testing::child;
using testing::fireTimer;
using testing::ScratchProgramFolder;

class Form1WiringTest : public ::testing::Test {
protected:
    Form1WiringTest() { services.folder = frames.folder().toStdString(); }

    void clickStart()
    {
        QTest::mouseClick(&child<QPushButton>(window, "Command1"), Qt::LeftButton);
        testing::awaitFrame(window);
    }
    QString frameLabel() { return child<QLabel>(window, "Label1").text(); }
    QString stopwatchLabel() { return child<QLabel>(window, "Label2").text(); }
    QTimer& timer() { return child<QTimer>(window, "Timer1"); }
    PictureBox& picture() { return child<PictureBox>(window, "Picture1"); }
    QColor pictureColour() { return testing::shownPicture(picture()).pixelColor(5, 5); }

    // A test that enters the event loop must not hang the suite if the window
    // fails to leave it; the distinct status then fails the test.
    void exitIfStillRunningLater()
    {
        QTimer::singleShot(10000, &window, [] { QCoreApplication::exit(99); });
    }

    ScratchProgramFolder frames;
    testing::FakeRuntimeServices services;
    testing::RecordingReport report;
    Form1 window{services, &report};
};

TEST_F(Form1WiringTest, StartShowsFrameOneAndStartsTheHundredMillisecondTimer)
{
    frames.writeAllFrames({60, 45});
    services.now = 42.0;
    clickStart();

    EXPECT_EQ(stopwatchLabel(), "00.00");
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_TRUE(closeTo(pictureColour(), ScratchProgramFolder::colourOfFrame(1)));
    // The box grows to the picture from its fixed corner, its border around it.
    EXPECT_EQ(picture().contentsRect().size(), QSize(60, 45));
    EXPECT_EQ(picture().pos(), QPoint(8, 48));
    EXPECT_TRUE(timer().isActive());
    EXPECT_EQ(timer().interval(), 100);
}

TEST_F(Form1WiringTest, TimerEventsStepThroughTheFramesAndTheStopwatch)
{
    frames.writeAllFrames();
    services.now = 10.0;
    clickStart();

    const std::pair<double, const char*> ticks[] = {
        {10.1, "00.10"}, {10.2, "00.20"}, {10.3, "00.30"}, {10.4, "00.40"}};
    const int expectedFrames[] = {2, 3, 4, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        services.now = ticks[i].first;
        ASSERT_TRUE(fireTimer(timer()));
        EXPECT_EQ(frameLabel(), QStringLiteral("No  %1").arg(expectedFrames[i]));
        EXPECT_EQ(stopwatchLabel(), ticks[i].second);
        EXPECT_TRUE(
            closeTo(pictureColour(), ScratchProgramFolder::colourOfFrame(expectedFrames[i])));
    }
}

// Start clicked partway through a period must count the 100 ms from the
// click, or the next frame comes early; a tick the timer raised keeps the
// timer's own schedule. Qt's timer restarts its countdown from the call on
// every start, and reports each stop and start on its active property, so a
// restart is seen without waiting for real time to pass.
TEST_F(Form1WiringTest, StartWhileRunningRestartsTheCountdownTimerTicksKeepIt)
{
    frames.writeAllFrames();
    clickStart();
    int activeChanges = 0;
    const QPropertyNotifier counter =
        timer().bindableActive().addNotifier([&activeChanges] { ++activeChanges; });

    ASSERT_TRUE(fireTimer(timer()));
    EXPECT_EQ(activeChanges, 0) << "a tick of the timer itself must keep its schedule";

    clickStart();
    EXPECT_GT(activeChanges, 0) << "Start must count the next period from the click";
    EXPECT_TRUE(timer().isActive());
    EXPECT_EQ(timer().interval(), 100);
    EXPECT_EQ(frameLabel(), "No  1");
}

TEST_F(Form1WiringTest, NewPeriodIsInstalledByTheNextTick)
{
    frames.writeAllFrames();
    clickStart();
    child<QScrollBar>(window, "HScroll1").setValue(3);
    EXPECT_EQ(timer().interval(), 100) << "a speed change waits for the next tick";
    ASSERT_TRUE(fireTimer(timer()));
    EXPECT_EQ(timer().interval(), 150);
    EXPECT_TRUE(timer().isActive());
}

TEST_F(Form1WiringTest, SpeedZeroHaltsAfterOneMoreTickAndStartResumes)
{
    frames.writeAllFrames();
    clickStart();
    child<QScrollBar>(window, "HScroll1").setValue(0);
    ASSERT_TRUE(fireTimer(timer()));
    EXPECT_EQ(frameLabel(), "No  2");
    EXPECT_FALSE(timer().isActive());

    child<QScrollBar>(window, "HScroll1").setValue(4);
    EXPECT_FALSE(timer().isActive());
    EXPECT_EQ(frameLabel(), "No  2");

    clickStart();
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_EQ(timer().interval(), 100);
    EXPECT_TRUE(timer().isActive());
}

// A bad frame file must not end the program: it halts the loop with one
// report, and the window lives on.
TEST_F(Form1WiringTest, MissingFrameHaltsWithOneReportAndStartRetries)
{
    frames.writeAllFrames();
    frames.removeFrame(2);
    clickStart();
    services.now = 1.25;
    ASSERT_TRUE(fireTimer(timer()));

    ASSERT_EQ(report.reports.size(), 1u);
    EXPECT_EQ(report.reports[0].summary, "Frame 2 could not be shown.");
    EXPECT_TRUE(report.reports[0].details().contains(frames.framePath(2)));
    EXPECT_TRUE(report.reports[0].details().contains("Reason: File not found\n"));
    EXPECT_TRUE(report.reports[0].details().endsWith("Press Start to try again from frame 1."))
        << "the report must say what Start will do";
    EXPECT_FALSE(timer().isActive()) << "no tick may run behind the report";
    // The tick's stopwatch was applied; its caption and picture were not.
    EXPECT_EQ(stopwatchLabel(), "01.25");
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_TRUE(closeTo(pictureColour(), ScratchProgramFolder::colourOfFrame(1)));

    // Halted: moving the scroll bar starts no tick (the player only stores
    // its value, which Start then replaces with 100 ms).
    child<QScrollBar>(window, "HScroll1").setValue(5);
    EXPECT_FALSE(timer().isActive());

    frames.writeFrame(2, ScratchProgramFolder::colourOfFrame(2));
    clickStart();
    ASSERT_TRUE(fireTimer(timer()));
    EXPECT_EQ(frameLabel(), "No  2");
    EXPECT_EQ(report.reports.size(), 1u);
}

// Whatever the fault, its reason reads as one short sentence in the same
// style: a capital first, no full stop.
TEST_F(Form1WiringTest, ReasonsAreReportedInOneStyle)
{
    struct Fault {
        const char* name;
        std::function<void(const ScratchProgramFolder&)> make;
        const char* reason;
    };
    const Fault faults[] = {
        {"missing", [](const ScratchProgramFolder& f) { f.removeFrame(1); }, "File not found"},
        {"not a picture",
         [](const ScratchProgramFolder& f) {
             QFile garbage(f.framePath(1));
             ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
             garbage.write("this is not a picture");
         },
         "Not a picture this program can read"},
        {"a folder",
         [](const ScratchProgramFolder& f) {
             f.removeFrame(1);
             ASSERT_TRUE(QDir().mkdir(f.framePath(1)));
         },
         "Not a regular file"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const ScratchProgramFolder folder;
        folder.writeAllFrames();
        fault.make(folder);
        testing::FakeRuntimeServices ownServices;
        ownServices.folder = folder.folder().toStdString();
        testing::RecordingReport ownReport;
        Form1 own(ownServices, &ownReport);
        QTest::mouseClick(&child<QPushButton>(own, "Command1"), Qt::LeftButton);
        testing::awaitFrame(own);

        ASSERT_EQ(ownReport.reports.size(), 1u);
        const QString details = ownReport.reports[0].details();
        EXPECT_TRUE(details.contains(QStringLiteral("File: %1\n").arg(folder.framePath(1))))
            << details.toStdString();
        EXPECT_TRUE(details.contains(QStringLiteral("Reason: %1\n").arg(fault.reason)))
            << details.toStdString();
        EXPECT_EQ(child<QLabel>(own, "Label2").text(), "00.00");
        EXPECT_EQ(child<QLabel>(own, "Label1").text(), "No");
        EXPECT_TRUE(testing::showsNoPicture(child<PictureBox>(own, "Picture1")));
    }
}

// Without its frames folder every frame is missing; the report names the
// folder rather than the first file in it.
TEST_F(Form1WiringTest, MissingFramesFolderIsReportedAsTheFolder)
{
    ASSERT_TRUE(QDir(frames.folder() + "/GCL").removeRecursively());
    clickStart();

    ASSERT_EQ(report.reports.size(), 1u);
    const QString details = report.reports[0].details();
    EXPECT_TRUE(details.startsWith(QStringLiteral("Folder: %1/GCL\n").arg(frames.folder())))
        << details.toStdString();
    EXPECT_TRUE(details.contains("Reason: The folder GCL is missing\n")) << details.toStdString();
    EXPECT_FALSE(details.contains("M131.jpg")) << details.toStdString();
}

// Frames are read afresh on every tick, never from a cache keyed by path.
TEST_F(Form1WiringTest, FrameReplacedOnDiskShowsItsNewPictureNextTime)
{
    frames.writeAllFrames();
    clickStart();
    const QColor replacement(250, 130, 200);
    frames.writeFrame(1, replacement);
    for (int tick = 0; tick < 4; ++tick) {
        ASSERT_TRUE(fireTimer(timer()));
    }
    EXPECT_EQ(frameLabel(), "No  1");
    EXPECT_TRUE(closeTo(pictureColour(), replacement));
}

TEST_F(Form1WiringTest, FrameReplacedByRenameBetweenTicksShowsTheNewOne)
{
    frames.writeAllFrames();
    clickStart();
    const QColor replacement(250, 130, 200);
    const QString staged = frames.write("staged.jpg", fixtures::solidJpeg({40, 30}, replacement));
    ASSERT_EQ(std::rename(QFile::encodeName(staged).constData(),
                          QFile::encodeName(frames.framePath(2)).constData()),
              0);

    ASSERT_TRUE(fireTimer(timer()));
    EXPECT_EQ(frameLabel(), "No  2");
    EXPECT_TRUE(closeTo(pictureColour(), replacement));
}

// A frame rewritten in place while the loop reads it: each tick shows one of
// the two versions whole, or halts with a report (then Start goes on); never
// a half picture and never a crash.
TEST_F(Form1WiringTest, FrameRewrittenWhileTicksReadItIsWholeOrReported)
{
    frames.writeAllFrames();
    const QColor versions[] = {QColor(250, 130, 200), QColor(20, 220, 230)};
    std::array<QByteArray, 2> encoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        frames.writeFrame(2, versions[i]);
        QFile file(frames.framePath(2));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        encoded[i] = file.readAll();
    }

    const fixtures::RewritingWriter writer(frames.framePath(2), encoded);
    int halfPictures = 0;
    int wholePictures = 0;
    // Most reads meet the writer mid-write and report; go on until enough
    // ticks have read a settled file, within a bound.
    for (int round = 0; round < 5000 && wholePictures < 10; ++round) {
        clickStart();
        const std::size_t reportsBefore = report.reports.size();
        if (!fireTimer(timer())) {
            continue;
        }
        if (report.reports.size() > reportsBefore) {
            continue; // halted with a report, frame 1 still shown
        }
        const QImage shown = testing::shownPicture(picture());
        const QColor top = shown.pixelColor(5, 5);
        const QColor bottom = shown.pixelColor(shown.width() - 5, shown.height() - 5);
        const bool whole = std::any_of(std::begin(versions), std::end(versions), [&](QColor v) {
            return closeTo(top, v) && closeTo(bottom, v);
        });
        halfPictures += whole ? 0 : 1;
        wholePictures += whole ? 1 : 0;
    }
    EXPECT_EQ(halfPictures, 0);
    EXPECT_GT(wholePictures, 0) << "a window that reports every tick proves nothing here";
}

// End must leave the event loop with status 0 and leave no timer to fire.
TEST_F(Form1WiringTest, EndLeavesTheEventLoopAtOnce)
{
    frames.writeAllFrames();
    clickStart();
    ASSERT_TRUE(timer().isActive());
    QTimer::singleShot(0, &window, [this] {
        QTest::mouseClick(&child<QPushButton>(window, "Command2"), Qt::LeftButton);
    });
    exitIfStillRunningLater();
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timer().isActive());
}

TEST_F(Form1WiringTest, ClosingTheWindowEndsTheProgramLikeEnd)
{
    frames.writeAllFrames();
    window.show();
    clickStart();
    ASSERT_TRUE(timer().isActive());
    QTimer::singleShot(0, &window, [this] { window.close(); });
    exitIfStillRunningLater();
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timer().isActive()) << "no tick may run on the way out";
}

// Without a test's recorder, the report is a box on the window that leaves
// the window answering: not modal, so Start and End still reach the window.
// Start takes the box away and starts over; another failure brings one box.
TEST(Form1Report, DefaultReportLeavesTheWindowAnsweringAndStartReplacesIt)
{
    ScratchProgramFolder frames;
    testing::FakeRuntimeServices services;
    services.folder = frames.folder().toStdString();
    Form1 window(services);
    window.show();
    const auto openBoxes = [&window] {
        int open = 0;
        for (const QMessageBox* box : window.findChildren<QMessageBox*>("FrameErrorReport")) {
            open += box->isVisible() ? 1 : 0;
        }
        return open;
    };

    QTest::mouseClick(&child<QPushButton>(window, "Command1"), Qt::LeftButton);
    testing::awaitFrame(window);
    auto* box = window.findChild<QMessageBox*>("FrameErrorReport");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(box->text(), "Frame 1 could not be shown.");
    EXPECT_TRUE(box->informativeText().contains(frames.framePath(1)));
    EXPECT_TRUE(window.isVisible());

    const QPointer<QMessageBox> first = box;
    QTest::mouseClick(&child<QPushButton>(window, "Command1"), Qt::LeftButton);
    testing::awaitFrame(window);
    EXPECT_TRUE(first.isNull() || !first->isVisible()) << "Start left the old report up";
    EXPECT_EQ(openBoxes(), 1) << "the second failure must bring one report";

    frames.writeAllFrames();
    QTest::mouseClick(&child<QPushButton>(window, "Command1"), Qt::LeftButton);
    testing::awaitFrame(window);
    EXPECT_EQ(openBoxes(), 0) << "Start must take the report away";
    EXPECT_EQ(child<QLabel>(window, "Label1").text(), "No  1");
}

// End, the window's close button and the Quit key end the program while the report is up;
// the report is a window of its own, which must not keep the program going.
TEST(Form1Report, EndAndTheCloseButtonEndTheProgramWhileTheReportIsUp)
{
    const std::pair<const char*, std::function<void(Form1&)>> ways[] = {
        {"End",
         [](Form1& w) { QTest::mouseClick(&child<QPushButton>(w, "Command2"), Qt::LeftButton); }},
        {"close button", [](Form1& w) { w.close(); }},
        // Desktop programs end on their Quit key, which the window adds to End.
        {"Ctrl+Q",
         [](Form1& w) {
             // Through the window system, where Qt looks for shortcuts.
             QTest::keyClick(w.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
         }},
    };
    for (const auto& [name, end] : ways) {
        SCOPED_TRACE(name);
        ScratchProgramFolder frames;
        testing::FakeRuntimeServices services;
        services.folder = frames.folder().toStdString();
        Form1 window(services);
        window.show();
        QTest::mouseClick(&child<QPushButton>(window, "Command1"), Qt::LeftButton);
        testing::awaitFrame(window);
        auto* box = window.findChild<QMessageBox*>("FrameErrorReport");
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());

        QTimer::singleShot(0, &window, [&window, &end] { end(window); });
        QTimer::singleShot(10000, &window, [] { QCoreApplication::exit(99); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
}

} // namespace
} // namespace flipbook
