#include "support/FakeRuntimeServices.h"
#include "support/RecordingReport.h"
#include "support/ScratchProgramFolder.h"
#include "support/WindowProbe.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

using testing::child;

class Form1KeyboardTest : public ::testing::Test {
protected:
    Form1KeyboardTest()
    {
        services.folder = frames.folder().toStdString();
        frames.writeAllFrames();
        window.show();
        QApplication::setActiveWindow(&window);
    }

    testing::ScratchProgramFolder frames;
    testing::FakeRuntimeServices services;
    testing::RecordingReport report;
    Form1 window{services, &report};
};

// A keyboard user presses the focused button with Return or Enter as well as
// Space; Qt's buttons outside a dialog answer Space only.
TEST_F(Form1KeyboardTest, ReturnEnterAndSpacePressTheFocusedButton)
{
    for (const char* name : {"Command1", "Command2"}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            SCOPED_TRACE(std::string(name) + " key " + std::to_string(key));
            auto& button = child<QPushButton>(window, name);
            button.setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button.hasFocus());
            const QSignalSpy clicks(&button, &QPushButton::clicked);
            // End leaves the event loop; pressed inside one, it leaves that
            // one, and the next read's wait is not told to end too.
            QTimer::singleShot(0, &button, [&button, key] {
                QTest::keyClick(&button, key);
                QCoreApplication::exit(0);
            });
            QApplication::exec();
            EXPECT_EQ(clicks.count(), 1);
        }
    }
}

// The picture box is the first to take focus; a keyboard user must see that
// it has it, so its border changes while it does.
TEST_F(Form1KeyboardTest, PictureBoxShowsWhenItHasFocus)
{
    auto& picture = child<QWidget>(window, "Picture1");
    // Empty, and then showing a frame, which the highlight must not cover.
    for (const bool showingAFrame : {false, true}) {
        SCOPED_TRACE(showingAFrame ? "showing a frame" : "empty");
        if (showingAFrame) {
            child<QPushButton>(window, "Command1").click();
            testing::awaitFrame(window);
        }
        picture.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(picture.hasFocus());
        const QImage focused = picture.grab().toImage();
        child<QWidget>(window, "Command1").setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(picture.hasFocus());
        const QImage unfocused = picture.grab().toImage();

        const QColor highlight = picture.palette().color(QPalette::Highlight);
        for (const QPoint at : {QPoint(0, 0), QPoint(1, picture.height() / 2),
                                QPoint(picture.width() - 1, picture.height() - 1)}) {
            SCOPED_TRACE(at.x() * 1000 + at.y());
            EXPECT_EQ(focused.pixelColor(at), highlight);
            EXPECT_NE(unfocused.pixelColor(at), highlight);
        }
        const QPoint middle(picture.width() / 2, picture.height() / 2);
        EXPECT_EQ(focused.pixelColor(middle), unfocused.pixelColor(middle));
    }
}

} // namespace
} // namespace flipbook
