#include "support/FakeRuntimeServices.h"
#include "support/RecordingReport.h"
#include "support/WindowProbe.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Shows a setting that differs as its type and value, not as raw bytes.
static void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << value.typeName() << "(" << value.toString().toStdString() << ")";
}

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

// What the stored description sets, as each control reports it. A setting
// lost in the description or overridden in code shows as one row.
TEST_F(Form1LayoutTest, StoredSettingsAndInitialValues)
{
    struct Setting {
        const char* object;
        const char* property;
        QVariant value;
    };
    const Setting settings[] = {
        {"Label1", "text", "No"},
        {"Label2", "text", "Label2"},
        {"Label3", "text", "Fast      Slow"},
        {"Command1", "text", "Start"},
        {"Command2", "text", "End"},
        {"Timer1", "active", false},
        {"Timer1", "timerType", QVariant::fromValue(Qt::PreciseTimer)},
        {"HScroll1", "orientation", QVariant::fromValue(Qt::Horizontal)},
        {"HScroll1", "minimum", 0},
        {"HScroll1", "maximum", 100},
        {"HScroll1", "singleStep", 1},
        {"HScroll1", "pageStep", 1},
        {"HScroll1", "value", 20},
        {"Label1", "frameShape", QVariant::fromValue(QFrame::Box)},
        {"Label1", "frameShadow", QVariant::fromValue(QFrame::Plain)},
        {"Label1", "lineWidth", 1},
        {"Label2", "frameShape", QVariant::fromValue(QFrame::Box)},
        {"Label2", "frameShadow", QVariant::fromValue(QFrame::Plain)},
        {"Label2", "lineWidth", 1},
        {"Label3", "frameShape", QVariant::fromValue(QFrame::Box)},
        {"Label3", "frameShadow", QVariant::fromValue(QFrame::Plain)},
        {"Label3", "lineWidth", 1},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(std::string(s.object) + "." + s.property);
        EXPECT_EQ(child<QObject>(window, s.object).property(s.property), s.value);
    }
    EXPECT_TRUE(testing::showsNoPicture(child<PictureBox>(window, "Picture1")));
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

// The columns of a label's text, as the label itself lays the text out:
// measured on a twin of the label, wide enough never to clip it.
struct CaptionExtent {
    int inkLeft = -1;
    int inkRight = -1;
    int advanceRight = -1; // one past where the text's advance ends
};

CaptionExtent captionExtent(const QLabel& label, const QString& caption)
{
    QLabel twin;
    twin.setFont(label.font());
    twin.setFrameShape(label.frameShape());
    twin.setFrameShadow(label.frameShadow());
    twin.setLineWidth(label.lineWidth());
    twin.setIndent(label.indent());
    twin.setMargin(label.margin());
    twin.setAlignment(label.alignment());
    twin.setText(caption);
    twin.resize(label.width() * 4, label.height());
    const QImage painted = twin.grab().toImage();
    const QRect inside = twin.contentsRect();

    CaptionExtent extent;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (qGray(painted.pixel(x, y)) < 128) {
                extent.inkLeft = extent.inkLeft < 0 ? x : extent.inkLeft;
                extent.inkRight = x;
                break;
            }
        }
    }
    const QFontMetrics metrics(twin.font());
    const int textLeft = extent.inkLeft - metrics.leftBearing(caption.front());
    extent.advanceRight = textLeft + metrics.horizontalAdvance(caption);
    return extent;
}

// Qt's default indent for a framed label pushes the captions right, and the
// last pixels of "Label2" and of the "w" of "Slow" fell outside the box; from
// 100 s on, the stopwatch's last digit was cut by the border.
TEST_F(Form1LayoutTest, EveryCaptionFitsInsideItsLabel)
{
    std::vector<std::pair<const char*, QString>> captions = {
        {"Label1", "No"},
        {"Label1", "No  1"},
        {"Label1", "No  2"},
        {"Label1", "No  3"},
        {"Label1", "No  4"},
        {"Label2", "Label2"},
        {"Label3", "Fast      Slow"},
    };
    for (char digit = '0'; digit <= '9'; ++digit) {
        captions.emplace_back("Label2", QString("%1%1.%1%1").arg(QChar(digit)));
    }
    // The stopwatch's digits all have one width, so among the texts of the
    // same length only the first and the last digit decide where the ink
    // begins and ends: every pair of them, from "100.00" to "999.99".
    for (char first = '1'; first <= '9'; ++first) {
        for (char last = '0'; last <= '9'; ++last) {
            captions.emplace_back("Label2", QChar(first) + QString("00.0") + QChar(last));
        }
        captions.emplace_back("Label2", QString(3, QChar(first)) + '.' + QString(2, QChar(first)));
    }
    captions.emplace_back("Label2", "125.50");
    // The stopwatch is fitted to its box when it first shows a time.
    child<QPushButton>(window, "Command1").click();
    testing::awaitFrame(window);
    for (const auto& [name, caption] : captions) {
        SCOPED_TRACE(std::string(name) + " \"" + caption.toStdString() + "\"");
        const auto& label = child<QLabel>(window, name);
        const QRect inside = label.contentsRect();
        const CaptionExtent extent = captionExtent(label, caption);
        ASSERT_GE(extent.inkLeft, inside.left()) << "no text was painted";
        EXPECT_LE(extent.inkRight, inside.right());
        EXPECT_LE(extent.advanceRight, inside.right() + 1);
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

// A screen reader reads a control by its accessible name. A fixed name on a
// label would hide its caption, the frame number and the stopwatch; what the
// label is goes in its description instead. The picture box is read as a
// picture, not as the window frame Qt takes a plain frame for.
TEST_F(Form1LayoutTest, ScreenReadersReadTheLabelsCaptionsAndWhatEachControlIs)
{
    struct Reading {
        const char* control;
        QAccessible::Role role;
        const char* name;
        const char* description;
    };
    const Reading readings[] = {
        {"Command1", QAccessible::PushButton, "Start", ""},
        {"Command2", QAccessible::PushButton, "End", ""},
        {"HScroll1", QAccessible::ScrollBar, "Speed", "1000 ms between frames"},
        {"Picture1", QAccessible::Graphic, "Frame picture", "No frame yet"},
        {"Label1", QAccessible::StaticText, "No", "Frame number"},
        {"Label2", QAccessible::StaticText, "Label2", "Elapsed time"},
        {"Label3", QAccessible::StaticText, "Fast      Slow", ""},
    };
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.control);
        QAccessibleInterface* read =
            QAccessible::queryAccessibleInterface(&child<QWidget>(window, r.control));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), r.role);
        EXPECT_EQ(read->text(QAccessible::Name).toStdString(), r.name);
        if (*r.description) {
            EXPECT_EQ(read->text(QAccessible::Description).toStdString(), r.description);
        }
    }
    child<QLabel>(window, "Label1").setText("No  3");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&child<QWidget>(window, "Label1"))
                  ->text(QAccessible::Name)
                  .toStdString(),
              "No  3");
}

TEST_F(Form1LayoutTest, ScreenReadersReadTheLegendWithTheScrollBarAndNameTheWindow)
{
    QAccessibleInterface* bar =
        QAccessible::queryAccessibleInterface(&child<QWidget>(window, "HScroll1"));
    QAccessibleInterface* legend =
        QAccessible::queryAccessibleInterface(&child<QWidget>(window, "Label3"));
    ASSERT_NE(bar, nullptr);
    bool labelled = false;
    for (const auto& [other, relation] : bar->relations(QAccessible::Label)) {
        labelled = labelled || other == legend;
    }
    EXPECT_TRUE(labelled) << "\"Fast ... Slow\" must be read with the scroll bar";

    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    EXPECT_EQ(top->text(QAccessible::Name).toStdString(), "Flipbook");
    // A desktop window, where Qt would read a plain widget as a filler.
    EXPECT_EQ(top->role(), QAccessible::Window);
    EXPECT_EQ(window.windowTitle(), "+");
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
