#include "ui/SpeedScrollBar.h"

#include "support/FakeRuntimeServices.h"
#include "support/RecordingReport.h"
#include "support/WindowProbe.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace flipbook {
namespace {

// The window's own speed bar, as stored: these tests pin down when it reports a
// change, and that the player hears of it then and only then.
class SpeedScrollBarTest : public ::testing::Test {
protected:
    SpeedScrollBarTest() { window.show(); }

    std::optional<std::int16_t> storedPeriod() const { return window.player().pendingInterval(); }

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

    testing::FakeRuntimeServices services;
    testing::RecordingReport errors;
    Form1 window{services, &errors};
    SpeedScrollBar& bar = testing::child<SpeedScrollBar>(window, "HScroll1");
    QSignalSpy reports{&bar, &QScrollBar::valueChanged};
};

TEST_F(SpeedScrollBarTest, ArrowKeysMoveTheWayTheyPointAndReportEachStep)
{
    QTest::keyClick(&bar, Qt::Key_Left);
    EXPECT_EQ(bar.value(), 19);
    QTest::keyClick(&bar, Qt::Key_Right);
    QTest::keyClick(&bar, Qt::Key_Right);
    EXPECT_EQ(bar.value(), 21);
    EXPECT_EQ(reports.count(), 3);
    EXPECT_EQ(storedPeriod(), 21 * 50);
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
    const QPoint grab = part(QStyle::SC_ScrollBarSlider).center();
    const QPoint far = grab + QPoint(30, 0);
    sendMouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, grab + QPoint(15, 0), Qt::LeftButton);
    sendMouse(QEvent::MouseMove, far, Qt::LeftButton);
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(bar.value(), 20);
    EXPECT_FALSE(storedPeriod().has_value()) << "the player heard of the drag before release";

    sendMouse(QEvent::MouseButtonRelease, far, Qt::NoButton);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_GT(bar.value(), 20);
    EXPECT_EQ(reports.at(0).at(0).toInt(), bar.value());
    EXPECT_EQ(storedPeriod(), bar.value() * 50);
}

} // namespace
} // namespace flipbook
