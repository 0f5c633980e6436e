#include "ui/PictureBox.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

const QColor kBackground(192, 255, 255);
const QColor kCover(255, 255, 255);

QImage solid(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// A window with a picture box and, lying over part of it, an opaque label, as
// the frame label and the right-hand controls lie over a large frame.
class PictureBoxOnScreen : public ::testing::Test {
protected:
    PictureBoxOnScreen()
    {
        QPalette background = window.palette();
        background.setColor(QPalette::Window, kBackground);
        window.setPalette(background);
        window.setAutoFillBackground(true);
        window.resize(400, 300);
        box->move(8, 48);

        QPalette white = cover->palette();
        white.setColor(QPalette::Window, kCover);
        cover->setPalette(white);
        cover->setAutoFillBackground(true);
        cover->setGeometry(60, 40, 80, 40);
        cover->raise();
        window.show();
        settle();
    }

    // Lets every pending repaint reach the window's backing store.
    void settle()
    {
        for (int pass = 0; pass < 5; ++pass) {
            QCoreApplication::processEvents();
        }
    }

    // The window as the screen holds it: what was flushed, not a fresh rendering.
    QColor onScreen(QPoint at)
    {
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(at);
    }

    QWidget window;
    PictureBox* box = new PictureBox(&window);
    QLabel* cover = new QLabel(&window);
};

TEST_F(PictureBoxOnScreen, EveryNewFrameReachesTheScreenAllAroundAControlLyingOnIt)
{
    box->replacePicture({solid({200, 150}, Qt::red)});
    settle();
    const QColor border = onScreen({9, 49});
    box->replacePicture({solid({200, 150}, Qt::blue)});
    settle();

    // Left of, right of, under and far from the label on top, then the label
    // itself and the border, which stays as it was.
    for (const QPoint at : {QPoint(30, 60), QPoint(180, 60), QPoint(100, 120), QPoint(205, 195)}) {
        SCOPED_TRACE(at.x() * 1000 + at.y());
        EXPECT_EQ(onScreen(at), QColor(Qt::blue));
    }
    EXPECT_EQ(onScreen({100, 60}), kCover);
    EXPECT_EQ(onScreen({9, 49}), border);
    EXPECT_NE(border, QColor(Qt::red));
}

// A see-through frame after an opaque one: the window must be painted beneath
// it again, or the old frame would show through the new one.
TEST_F(PictureBoxOnScreen, SeeThroughPictureShowsTheWindowBackgroundNotTheFrameBefore)
{
    box->replacePicture({solid({200, 150}, Qt::red)});
    settle();
    box->replacePicture({solid({200, 150}, QColor(0, 0, 255, 0), QImage::Format_ARGB32)});
    settle();
    EXPECT_EQ(onScreen({100, 120}), kBackground);
}

TEST_F(PictureBoxOnScreen, SmallerPictureShrinksTheBoxAndUncoversTheWindow)
{
    box->replacePicture({solid({200, 150}, Qt::red)});
    settle();
    box->replacePicture({solid({100, 80}, Qt::blue)});
    settle();
    EXPECT_EQ(onScreen({50, 100}), QColor(Qt::blue));
    EXPECT_EQ(onScreen({180, 180}), kBackground);
}

// A frame held only in part (the rest out of the window's sight when it was
// decoded): what the box does not hold shows the box's own background, never
// stale pixels, until a part decoded for this very frame arrives. A part
// decoded for a frame since replaced is never put in.
TEST_F(PictureBoxOnScreen, PartNotHeldShowsTheBackgroundUntilItsPartArrives)
{
    box->replacePicture({solid({120, 60}, Qt::red), {}, QSize(300, 200), {}, QByteArray("bytes")});
    settle();
    const QColor background = box->palette().button().color();
    EXPECT_EQ(onScreen({50, 80}), QColor(Qt::red));
    EXPECT_EQ(onScreen({250, 200}), background);
    EXPECT_EQ(onScreen({50, 200}), background);

    const auto missing = box->missingPart();
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->bytes, QByteArray("bytes"));
    box->addPart(missing->frame + 1, {solid({300, 200}, Qt::green), {}, QSize(300, 200)});
    settle();
    EXPECT_EQ(onScreen({250, 200}), background) << "a part of another frame was put in";

    box->addPart(missing->frame, {solid({300, 200}, Qt::blue), {}, QSize(300, 200)});
    settle();
    EXPECT_EQ(onScreen({250, 200}), QColor(Qt::blue));
    EXPECT_EQ(onScreen({50, 200}), QColor(Qt::blue));
    EXPECT_FALSE(box->missingPart().has_value());
}

// The box tells Qt it paints all of itself whenever it holds an opaque
// picture; every pixel it owns must then really be painted, border included,
// or whatever was there before would show through.
TEST(PictureBoxPainting, OpaquePictureAndBorderCoverEveryPixelOfTheBox)
{
    PictureBox box;
    box.replacePicture({solid({120, 90}, QColor(40, 80, 120))});
    ASSERT_TRUE(box.testAttribute(Qt::WA_OpaquePaintEvent));

    QImage painted(box.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    box.render(&painted, {}, {}, QWidget::DrawChildren);
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            ASSERT_EQ(qAlpha(painted.pixel(x, y)), 255) << "at " << x << ", " << y;
        }
    }
}

} // namespace
} // namespace flipbook
