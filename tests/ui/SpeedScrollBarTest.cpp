#include "ui/SpeedScrollBar.h"

#include "support/FakeRuntimeServices.h"
#include "support/RecordingReport.h"
#include "support/ScratchProgramFolder.h"
#include "support/WindowProbe.h"
#include "ui/Form1.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <stdexcept>

namespace flipbook {
namespace {

// The window's own speed bar, as stored: these tests pin down when it reports a
// change, and that the player hears of it then and only then.
class SpeedScrollBarTest : public ::testing::Test {
protected:
    SpeedScrollBarTest()
    {
        frames.writeAllFrames();
        services.folder = frames.folder().toStdString();
        window.show();
    }

    void clickStart()
    {
        testing::child<QPushButton>(window, "Command1").click();
        testing::awaitFrame(window);
    }

    // The period the player stored, as the window's next tick puts it on the
    // frame timer; 0 once that tick has halted the timer.
    int periodTheNextTickInstalls()
    {
        if (!testing::fireTimer(timer)) {
            throw std::runtime_error("the frame timer is not running");
        }
        return timer.isActive() ? timer.interval() : 0;
    }

    QRect part(QStyle::SubControl control)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        option.subControls = QStyle::SC_All;
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &bar);
    }

    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, bar.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    }

    testing::ScratchProgramFolder frames;
    testing::FakeRuntimeServices services;
    testing::RecordingReport errors;
    Form1 window{services, &errors};
    SpeedScrollBar& bar = testing::child<SpeedScrollBar>(window, "HScroll1");
    QTimer& timer = testing::child<QTimer>(window, "Timer1");
    QSignalSpy reports{&bar, &QScrollBar::valueChanged};
};

// From 20, each key once: Left, Up and Page Up towards "Fast" (the low end),
// Right, Down and Page Down towards "Slow", Home and End to the two ends. Each
// move is one reported change, and the player stores its period.
TEST_F(SpeedScrollBarTest, KeysMoveTowardsTheEndTheyNameAndReportOnce)
{
    struct KeyCase {
        Qt::Key key;
        const char* name;
        int value;
    };
    const KeyCase cases[] = {
        {Qt::Key_Left, "Left", 19},     {Qt::Key_Up, "Up", 19},
        {Qt::Key_PageUp, "PageUp", 19}, {Qt::Key_Right, "Right", 21},
        {Qt::Key_Down, "Down", 21},     {Qt::Key_PageDown, "PageDown", 21},
        {Qt::Key_Home, "Home", 0},      {Qt::Key_End, "End", 100},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from a running timer, since Home's period 0 halts it.
        clickStart();
        bar.setValue(20);
        reports.clear();
        QTest::keyClick(&bar, c.key);
        EXPECT_EQ(bar.value(), c.value);
        EXPECT_EQ(reports.count(), 1);
        EXPECT_EQ(periodTheNextTickInstalls(), c.value * 50);
    }
}

// The wheel scrolls a horizontal bar the way a page scrolls: turned away from
// the user towards the start ("Fast"), towards the user towards the end.
TEST_F(SpeedScrollBarTest, WheelAwayFromTheUserMovesTowardsFast)
{
    struct WheelCase {
        int delta;
        int value;
    };
    for (const WheelCase c : {WheelCase{120, 19}, WheelCase{-120, 21}}) {
        SCOPED_TRACE(c.delta);
        bar.setValue(20);
        reports.clear();
        const QPoint at = part(QStyle::SC_ScrollBarSlider).center();
        QWheelEvent wheel(at, bar.mapToGlobal(at), {}, {0, c.delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &wheel);
        EXPECT_EQ(bar.value(), c.value);
        EXPECT_EQ(reports.count(), 1);
    }
}

TEST_F(SpeedScrollBarTest, ArrowAndTroughClicksReportTheirNewValue)
{
    QTest::mouseClick(&bar, Qt::LeftButton, {}, part(QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(bar.value(), 21);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, part(QStyle::SC_ScrollBarSubPage).center());
    EXPECT_EQ(bar.value(), 20);
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports.at(1).at(0).toInt(), 20);
}

// A dragged thumb changes nothing until it is let go, then reports once.
TEST_F(SpeedScrollBarTest, DraggedThumbReportsOnceOnRelease)
{
    clickStart();
    const QPoint grab = part(QStyle::SC_ScrollBarSlider).center();
    const QPoint far = grab + QPoint(30, 0);
    sendMouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, grab + QPoint(15, 0), Qt::LeftButton);
    sendMouse(QEvent::MouseMove, far, Qt::LeftButton);
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(bar.value(), 20);
    EXPECT_EQ(periodTheNextTickInstalls(), 100) << "the player heard of the drag before release";

    sendMouse(QEvent::MouseButtonRelease, far, Qt::NoButton);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_GT(bar.value(), 20);
    EXPECT_EQ(reports.at(0).at(0).toInt(), bar.value());
    EXPECT_EQ(periodTheNextTickInstalls(), bar.value() * 50);
}

// The bar's number alone means nothing to a listener: its description says
// what the value does, and follows each move however it is made.
TEST_F(SpeedScrollBarTest, ScreenReadersHearThePauseTheBarSets)
{
    struct Reading {
        Qt::Key key;
        const char* description;
    };
    const Reading readings[] = {
        {Qt::Key_Right, "1050 ms between frames"},
        {Qt::Key_Home, "The loop stops after the next frame"},
        {Qt::Key_Right, "50 ms between frames"},
        {Qt::Key_End, "5000 ms between frames"},
    };
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(read, nullptr);
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.description);
        QTest::keyClick(&bar, r.key);
        EXPECT_EQ(read->text(QAccessible::Description).toStdString(), r.description);
    }
}

// Once the loop runs, the pace it keeps is what a listener needs: Start plays
// at 100 ms whatever the bar shows, and a move takes effect one frame late.
TEST_F(SpeedScrollBarTest, ScreenReadersHearThePaceTheLoopKeeps)
{
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(read, nullptr);
    const auto heard = [read] { return read->text(QAccessible::Description).toStdString(); };
    clickStart();
    EXPECT_EQ(heard(), "100 ms between frames (the bar is at 1000 ms, used from the next move)");
    QTest::keyClick(&bar, Qt::Key_Right);
    EXPECT_EQ(heard(), "100 ms between frames (the bar is at 1050 ms, used from the next frame)");
    ASSERT_TRUE(testing::fireTimer(timer));
    EXPECT_EQ(heard(), "1050 ms between frames");
    QTest::keyClick(&bar, Qt::Key_Home);
    EXPECT_EQ(heard(), "1050 ms between frames (the bar is at its stop, used from the next frame)");
    ASSERT_TRUE(testing::fireTimer(timer));
    EXPECT_EQ(heard(), "The loop is halted until Start (the bar is at its stop)");
}

// Tabbing onto the bar must show that it has the keyboard, as the buttons
// and the picture box do, and tabbing on must take the mark away again.
TEST_F(SpeedScrollBarTest, FocusIsDrawnWhileTheBarHasTheKeyboard)
{
    QApplication::setActiveWindow(&window);
    auto& picture = testing::child<QWidget>(window, "Picture1");
    picture.setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(bar.hasFocus());
    const QImage unfocused = bar.grab().toImage();

    QTest::keyClick(&picture, Qt::Key_Tab);
    ASSERT_TRUE(bar.hasFocus());
    const QImage focused = bar.grab().toImage();
    EXPECT_TRUE(focused != unfocused) << "the focused bar looks as it does without focus";

    QTest::keyClick(&bar, Qt::Key_Tab);
    ASSERT_FALSE(bar.hasFocus());
    EXPECT_TRUE(bar.grab().toImage() == unfocused) << "the mark stayed when focus moved on";
}

} // namespace
} // namespace flipbook
