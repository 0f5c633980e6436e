// Frames larger than the window: only the part in view is decoded on a tick,
// and what comes into view later is decoded from the shown frame's own bytes.
// Every check compares with a decode of the whole file.
#include "support/FakeRuntimeServices.h"
#include "support/RecordingReport.h"
#include "support/ScratchProgramFolder.h"
#include "support/WindowProbe.h"
#include "support/pictures/DecodePicture.h"
#include "support/pictures/JpegEdits.h"
#include "support/pictures/JpegFixtures.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

using namespace fixtures;
using testing::child;
using testing::fireTimer;
using testing::ScratchProgramFolder;

constexpr QSize kLargeFrame(900, 700);
// Where the picture's top-left pixel sits in the window: the box's corner
// and its border.
constexpr QPoint kPictureOrigin(10, 50);
// Left of the right-hand controls and below the frame label: nothing lies
// over the picture there in the default window.
constexpr int kUncoveredRight = 460;
constexpr QSize kDefaultWindow(566, 491);
constexpr QSize kEnlarged(1000, 800);

class Form1VisiblePartTest : public ::testing::Test {
protected:
    Form1VisiblePartTest()
    {
        services.folder = frames.folder().toStdString();
        for (int frame = 1; frame <= 4; ++frame) {
            write(frame, frameBytes);
        }
        // A hidden window hears of no resize until it is shown.
        window.show();
    }

    void write(int frame, const QByteArray& bytes)
    {
        QFile file(frames.framePath(frame));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size()) {
            throw std::runtime_error("cannot write a test frame");
        }
    }

    // Start, then the scroll bar at its low end: the loop halts after the
    // next tick, with frame 2 shown.
    void showFrameTwoAndHalt()
    {
        child<QAbstractButton>(window, "Command1").click();
        testing::awaitFrame(window);
        child<QScrollBar>(window, "HScroll1").setValue(0);
        ASSERT_TRUE(fireTimer(timer()));
        ASSERT_FALSE(timer().isActive());
        ASSERT_EQ(child<QLabel>(window, "Label1").text(), "No  2");
    }

    // The window as the next paint draws it, the part of the picture in it.
    QImage paintedPicture(QRect windowArea)
    {
        return window.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(windowArea);
    }

    static QImage wholeDecode(const QByteArray& bytes) { return decodePicture(bytes).image; }

    // The part that comes into view is decoded on the worker; the box has it
    // once it no longer misses any. The bound only keeps a broken window
    // from hanging the suite.
    void awaitWholeView()
    {
        QElapsedTimer bound;
        bound.start();
        while (box().missingPart() && bound.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ASSERT_FALSE(box().missingPart().has_value()) << "the part in view never arrived";
    }

    QTimer& timer() { return child<QTimer>(window, "Timer1"); }
    PictureBox& box() { return child<PictureBox>(window, "Picture1"); }

    const QByteArray frameBytes = compressJpeg(noisePicture(kLargeFrame, 5));
    ScratchProgramFolder frames;
    testing::FakeRuntimeServices services;
    testing::RecordingReport report;
    Form1 window{services, &report};
};

// The box fits the whole picture but holds the pixels of the part in the
// window only, and those are the whole decode's, to the last row and column.
TEST_F(Form1VisiblePartTest, ATickHoldsOnlyThePartInViewExactlyAsAWholeDecode)
{
    ASSERT_EQ(window.size(), kDefaultWindow);
    child<QAbstractButton>(window, "Command1").click();
    testing::awaitFrame(window);
    ASSERT_TRUE(report.reports.empty());

    const QRect inView({0, 0}, window.size() - QSize(kPictureOrigin.x(), kPictureOrigin.y()));
    EXPECT_EQ(box().contentsRect().size(), kLargeFrame);
    // The box painted on its own, beyond the window too: what it holds, and
    // its background where it holds nothing.
    const QImage held = testing::shownPicture(box());
    EXPECT_EQ(held.copy(inView), wholeDecode(frameBytes).copy(inView));
    const QRgb background = box().palette().button().color().rgb();
    EXPECT_EQ(held.pixel(inView.right() + 1, 0), background);
    EXPECT_EQ(held.pixel(0, inView.bottom() + 1), background);
    const QRect uncovered(kPictureOrigin, QPoint(kUncoveredRight, window.height() - 1));
    EXPECT_EQ(paintedPicture(uncovered),
              wholeDecode(frameBytes).copy(uncovered.translated(-kPictureOrigin)));
}

// Without a decode when the window grows, the part that comes into view
// shows the box's background (or an older frame) until the next tick, which
// a halted loop never runs.
TEST_F(Form1VisiblePartTest, EnlargingWhileHaltedShowsTheNewlyShownPartWithoutATick)
{
    showFrameTwoAndHalt();
    window.resize(kEnlarged);
    awaitWholeView();

    ASSERT_EQ(window.size(), kEnlarged);
    const QRect right(QPoint(kDefaultWindow.width(), kPictureOrigin.y()),
                      QPoint(kPictureOrigin.x() + kLargeFrame.width() - 1,
                             kPictureOrigin.y() + kLargeFrame.height() - 1));
    const QRect below(QPoint(kPictureOrigin.x(), kDefaultWindow.height()),
                      QPoint(kUncoveredRight, kPictureOrigin.y() + kLargeFrame.height() - 1));
    for (const QRect& area : {right, below}) {
        SCOPED_TRACE(area.x());
        EXPECT_EQ(paintedPicture(area),
                  wholeDecode(frameBytes).copy(area.translated(-kPictureOrigin)));
    }
}

// The part that comes into view belongs to the picture already shown: the
// file on disk may hold another by then, and a half-new picture must never
// appear.
TEST_F(Form1VisiblePartTest, WhatComesIntoViewIsFromTheShownVersionNotTheFileOnDisk)
{
    showFrameTwoAndHalt();
    const QByteArray replacement = compressJpeg(noisePicture(kLargeFrame, 6));
    write(2, replacement);
    window.resize(kEnlarged);
    awaitWholeView();

    const QRect below(QPoint(kPictureOrigin.x(), kDefaultWindow.height()),
                      QPoint(kUncoveredRight, kPictureOrigin.y() + kLargeFrame.height() - 1));
    const QImage painted = paintedPicture(below);
    const QRect inPicture = below.translated(-kPictureOrigin);
    EXPECT_EQ(painted, wholeDecode(frameBytes).copy(inPicture));
    EXPECT_NE(painted, wholeDecode(replacement).copy(inPicture));
}

// A tick decodes only the rows in view, yet damage far below them must halt
// the loop with its report as a whole decode would, the shown frame kept.
TEST_F(Form1VisiblePartTest, AFrameDamagedOnlyBelowTheViewGivesTheReport)
{
    const QByteArray tall = compressJpeg(noisePicture({600, 2400}, 7));
    write(2, cutInsideLastScan(tall, 0.8));
    const QString failure = decodePicture(cutInsideLastScan(tall, 0.8)).failure;
    ASSERT_FALSE(failure.isEmpty());

    child<QAbstractButton>(window, "Command1").click();
    testing::awaitFrame(window);
    ASSERT_TRUE(fireTimer(timer()));

    ASSERT_EQ(report.reports.size(), 1u);
    EXPECT_EQ(report.reports[0].summary, "Frame 2 could not be shown.");
    // The report words the reason as a sentence of its own.
    EXPECT_TRUE(report.reports[0].reason.contains(failure, Qt::CaseInsensitive))
        << report.reports[0].details().toStdString();
    EXPECT_EQ(box().contentsRect().size(), kLargeFrame);
    EXPECT_FALSE(timer().isActive());
}

} // namespace
} // namespace flipbook
