#include "support/FakeRuntimeServices.h"
#include "support/RecordingReport.h"
#include "support/WindowProbe.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

using testing::child;
using testing::colourAt;

class Form1LayoutTest : public ::testing::Test {
protected:
    testing::FakeRuntimeServices services;
    testing::RecordingReport report;
    Form1 window{services, &report};
};

// Every control where the stored description puts it, in twips / 15.
TEST_F(Form1LayoutTest, ControlsSitAtTheirTwipPositions)
{
    struct Placement {
        const char* name;
        int left, top, width, height; // twips
    };
    const Placement placements[] = {
        {"Picture1", 120, 720, 4455, 2775},  {"HScroll1", 6960, 2160, 1455, 375},
        {"Command1", 6960, 1080, 1335, 495}, {"Command2", 7080, 3720, 1335, 495},
        {"Label1", 1080, 360, 1455, 375},    {"Label2", 7200, 1680, 975, 375},
        {"Label3", 6960, 2520, 1455, 375},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        const QRect expected(p.left / 15, p.top / 15, p.width / 15, p.height / 15);
        EXPECT_EQ(child<QWidget>(window, p.name).geometry(), expected);
    }
    EXPECT_EQ(window.size(), QSize(566, 491));
    EXPECT_EQ(window.windowTitle(), "+");
}

TEST_F(Form1LayoutTest, InitialTextsAndSilentTimer)
{
    EXPECT_EQ(child<QLabel>(window, "Label1").text(), "No");
    EXPECT_EQ(child<QLabel>(window, "Label2").text(), "Label2");
    EXPECT_EQ(child<QLabel>(window, "Label3").text(), "Fast      Slow");
    EXPECT_EQ(child<QPushButton>(window, "Command1").text(), "Start");
    EXPECT_EQ(child<QPushButton>(window, "Command2").text(), "End");
    EXPECT_TRUE(child<PictureBox>(window, "Picture1").frame().image.isNull());

    const auto& timer = child<QTimer>(window, "Timer1");
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
}

TEST_F(Form1LayoutTest, ScrollBarRangeStepsAndStartingValue)
{
    const auto& bar = child<QScrollBar>(window, "HScroll1");
    EXPECT_EQ(bar.orientation(), Qt::Horizontal);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.singleStep(), 1);
    EXPECT_EQ(bar.pageStep(), 1);
    EXPECT_EQ(bar.value(), 20);
}

// Colours as painted, sampled away from text and borders.
TEST_F(Form1LayoutTest, BackgroundsAsPainted)
{
    struct Sample {
        const char* name;
        QPoint at;
        QColor colour;
    };
    const Sample samples[] = {
        {"Label1", {90, 20}, QColor(255, 255, 255)},
        {"Label2", {60, 3}, QColor(255, 255, 128)},
        {"Label3", {52, 20}, QColor(255, 255, 255)},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(colourAt(child<QWidget>(window, s.name), s.at), s.colour);
    }
    EXPECT_EQ(colourAt(window, {400, 400}), QColor(192, 255, 255));
}

TEST_F(Form1LayoutTest, LabelsHaveASingleLineBorder)
{
    for (const char* name : {"Label1", "Label2", "Label3"}) {
        SCOPED_TRACE(name);
        const auto& label = child<QLabel>(window, name);
        EXPECT_EQ(label.frameShape(), QFrame::Box);
        EXPECT_EQ(label.frameShadow(), QFrame::Plain);
        EXPECT_EQ(label.lineWidth(), 1);
    }
}

// Without substitutes Qt would letter the labels in an unrelated face.
TEST_F(Form1LayoutTest, LabelFontsResolveToTheGothicSubstitute)
{
    struct Lettering {
        const char* name;
        qreal points;
        bool bold;
    };
    for (const Lettering l : {Lettering{"Label1", 12.0, true}, Lettering{"Label2", 14.25, true},
                              Lettering{"Label3", 12.0, false}}) {
        SCOPED_TRACE(l.name);
        const QFont font = child<QLabel>(window, l.name).font();
        EXPECT_EQ(font.family(), QStringLiteral("ＭＳ Ｐゴシック"));
        EXPECT_DOUBLE_EQ(font.pointSizeF(), l.points);
        EXPECT_EQ(font.bold(), l.bold);
        EXPECT_EQ(QFontInfo(font).family(), "IPAPGothic");
    }
}

TEST_F(Form1LayoutTest, TabMovesFocusThroughPictureScrollBarStartEnd)
{
    window.show();
    QApplication::setActiveWindow(&window);
    auto& picture = child<QWidget>(window, "Picture1");
    picture.setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), &picture);

    std::vector<QString> visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(visited, (std::vector<QString>{"HScroll1", "Command1", "Command2", "Picture1"}));
}

TEST_F(Form1LayoutTest, AccessibleNamesForScreenReaders)
{
    const std::pair<const char*, const char*> names[] = {
        {"Command1", "Start"},      {"Command2", "End"},        {"HScroll1", "Speed"},
        {"Label1", "Frame number"}, {"Label2", "Elapsed time"}, {"Picture1", "Frame picture"}};
    for (const auto& [control, accessible] : names) {
        EXPECT_EQ(child<QWidget>(window, control).accessibleName(), accessible) << control;
    }
}

// A picture far larger than its box must not cover or block the right-hand column.
TEST_F(Form1LayoutTest, LargePictureLiesBeneathEveryOtherControl)
{
    auto& picture = child<PictureBox>(window, "Picture1");
    QImage huge(900, 700, QImage::Format_RGB32);
    huge.fill(Qt::black);
    picture.replacePicture({huge});
    EXPECT_EQ(picture.pos(), QPoint(8, 48));

    for (const char* name : {"Command1", "Command2", "HScroll1", "Label1", "Label2", "Label3"}) {
        SCOPED_TRACE(name);
        const auto& control = child<QWidget>(window, name);
        EXPECT_EQ(window.childAt(control.geometry().center()), &control);
    }
}

TEST_F(Form1LayoutTest, WindowHasTheProgramIconAtTitleBarSizes)
{
    const QIcon icon = window.windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)}) {
        EXPECT_TRUE(sizes.contains(size)) << size.width();
    }
}

} // namespace
} // namespace flipbook
