// The least a Qt Widgets program can do to play the flip-book, the floor the
// program's whole-process cost is held against where the toolkit's share is
// all there is to cut:
//
//   flipbook_qt_floor_client PROGRAM_FOLDER PERIOD_MS PLAY_MS
//
// A window of the program's size with plain widgets where the program has its
// controls; every period a timer reads the next of the four frame files afresh
// (from GCL in PROGRAM_FOLDER, as the program finds them), decodes all of it
// with TurboJPEG into an image kept from frame to frame, and shows it with its
// caption and stopwatch text, in one paint. No picture box of the program's,
// no reader seam, no worker thread. After PLAY_MS it prints the processor
// seconds it took per 10 s of play.

#include "BenchSettings.h"
#include "ProcessCpu.h"
#include "support/pictures/TurboJpeg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <turbojpeg.h>
#include <utility>

namespace {

// The program's controls, in the window's pixels.
constexpr QRect kCaption(72, 24, 97, 25);
constexpr QPoint kPictureTopLeft(10, 50);
constexpr QRect kStartButton(464, 72, 89, 33);
constexpr QRect kStopwatch(480, 112, 65, 25);
constexpr QRect kSpeedBar(464, 144, 97, 25);
constexpr QRect kSpeedLabel(464, 168, 97, 25);
constexpr QRect kEndButton(472, 248, 89, 33);

// A picture drawn as it is, resized to fit it, as the program's box does.
class PlainPicture : public QWidget {
public:
    using QWidget::QWidget;

    // The image the next frame is decoded into, of that frame's size.
    QImage& imageOfSize(QSize size)
    {
        if (m_image.size() != size) {
            m_image = QImage(size, QImage::Format_RGB32);
            setAttribute(Qt::WA_OpaquePaintEvent);
            resize(size);
        }
        return m_image;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect().topLeft(), m_image, event->rect());
    }

private:
    QImage m_image;
};

class FloorWindow : public QWidget {
public:
    explicit FloorWindow(QString folder) : m_folder(std::move(folder))
    {
        resize(flipbook::bench::kProgramWindowSize);
        auto place = [this](QWidget* widget, QRect where) { widget->setGeometry(where); };
        place(new QPushButton(QStringLiteral("Start"), this), kStartButton);
        place(new QPushButton(QStringLiteral("End"), this), kEndButton);
        auto* speed = new QScrollBar(Qt::Horizontal, this);
        speed->setRange(0, 100);
        speed->setValue(flipbook::bench::kFastestSpeedValue);
        place(speed, kSpeedBar);
        place(new QLabel(QStringLiteral("Fast      Slow"), this), kSpeedLabel);
        place(m_caption, kCaption);
        place(m_stopwatch, kStopwatch);
        m_picture->move(kPictureTopLeft);
        connect(&m_timer, &QTimer::timeout, this, &FloorWindow::tick);
    }

    void play(int periodMs)
    {
        m_timer.start(periodMs);
        m_sinceStart.start();
    }

private:
    // The event loop must not see an exception: a frame that cannot be shown
    // ends the run with status 1.
    void tick()
    {
        try {
            showNextFrame();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "flipbook_qt_floor_client: %s\n", error.what());
            m_timer.stop();
            QCoreApplication::exit(1);
        }
    }

    void showNextFrame()
    {
        QFile file(QStringLiteral("%1/GCL/M13%2.jpg").arg(m_folder).arg(m_frame));
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot open " + file.fileName().toStdString());
        }
        const QByteArray bytes = file.readAll();
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        const auto size = static_cast<unsigned long>(bytes.size());
        int width = 0;
        int height = 0;
        int sampling = 0;
        int colourspace = 0;
        if (tjDecompressHeader3(m_decoder.get(), data, size, &width, &height, &sampling,
                                &colourspace) != 0) {
            throw std::runtime_error("a frame is not a JPEG");
        }
        QImage& image = m_picture->imageOfSize({width, height});
        if (tjDecompress2(m_decoder.get(), data, size, image.bits(), width,
                          int(image.bytesPerLine()), height,
                          flipbook::fixtures::kQImageRgb32PixelFormat, 0) != 0) {
            throw std::runtime_error("a frame did not decode");
        }
        m_picture->update();
        // As the program writes it: 3.256 s as 03.26.
        m_stopwatch->setText(QStringLiteral("%1").arg(double(m_sinceStart.elapsed()) / 1000.0, 5,
                                                      'f', 2, QLatin1Char('0')));
        m_caption->setText(QStringLiteral("No  %1").arg(m_frame));
        m_frame = m_frame % 4 + 1;
    }

    const QString m_folder;
    const flipbook::fixtures::TurboHandle m_decoder{tjInitDecompress()};
    QLabel* m_caption = new QLabel(QStringLiteral("No"), this);
    QLabel* m_stopwatch = new QLabel(QStringLiteral("Label2"), this);
    PlainPicture* m_picture = new PlainPicture(this);
    QTimer m_timer;
    QElapsedTimer m_sinceStart;
    int m_frame = 1;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int periodMs = arguments.size() == 4 ? arguments[2].toInt() : 0;
    const int playMs = arguments.size() == 4 ? arguments[3].toInt() : 0;
    if (periodMs <= 0 || playMs <= 0) {
        std::fprintf(stderr, "usage: flipbook_qt_floor_client PROGRAM_FOLDER PERIOD_MS PLAY_MS\n");
        return 2;
    }
    FloorWindow window(arguments[1]);
    // Shown and painted once before the clock starts, as the program's window
    // is in the bench.
    window.show();
    QCoreApplication::processEvents();
    const double cpuBefore = flipbook::bench::processCpuSeconds();
    window.play(periodMs);
    QTimer::singleShot(playMs, &window, [&] {
        std::printf("%.4f\n",
                    (flipbook::bench::processCpuSeconds() - cpuBefore) * 10'000.0 / playMs);
        QApplication::quit();
    });
    return QApplication::exec();
}
