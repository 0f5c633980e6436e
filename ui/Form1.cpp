#include "ui/Form1.h"

#include "ui/Accessibility.h"
#include "ui/ErrorReport.h"
#include "ui/FramePictureError.h"
#include "ui/LabelFonts.h"
#include "ui/MessageBoxReport.h"
#include "ui/WidgetFrameView.h"
#include "ui_Form1.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QMetaObject>
#include <QPixmap>
#include <QTimer>
#include <utility>

namespace flipbook {
namespace {

QIcon programIcon()
{
    // The title bar and task switcher ask the window for small sizes only; the
    // desktop takes larger ones from the installed icon theme. Every size given
    // here is decoded and sent to the window system at start-up, so the build
    // puts only the small ones into the resources. The build draws them as
    // PNG, and they are read as PNG and nothing else: an icon given by file
    // name, or a reader left to guess the format, makes Qt load every image
    // plug-in to ask each whether it reads the file.
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString& name : folder.entryList(QDir::Files)) {
        QImageReader reader(folder.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

std::unique_ptr<Ui::Form1> buildControls(QWidget& window)
{
    // The label faces must have their substitutes before the labels resolve
    // them, and the widgets their roles before a screen reader reads them.
    installLabelFontSubstitutes();
    installAccessibleRoles(Form1::staticMetaObject);
    auto controls = std::make_unique<Ui::Form1>();
    controls->setupUi(&window);
    applyLabelFonts(*controls->Label1, *controls->Label2, *controls->Label3);
    return controls;
}

std::unique_ptr<ErrorReport> messageBoxUnless(ErrorReport* given, QWidget* owner)
{
    if (given) {
        return nullptr;
    }
    return std::make_unique<MessageBoxReport>(owner);
}

} // namespace

Form1::Form1(const RuntimeServices& services, ErrorReport* report, FramePictureSources pictures,
             QWidget* parent)
    : QWidget(parent), ui(buildControls(*this)), Timer1(new QTimer(this)),
      m_view(std::make_unique<WidgetFrameView>(*ui->Label2, *Timer1, *ui->Picture1, *ui->Label1,
                                               std::move(pictures))),
      m_player(*m_view, services), m_ownReport(messageBoxUnless(report, this)),
      m_report(report ? *report : *m_ownReport)
{
    setWindowIcon(programIcon());

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The default coarse timer may fire up to 5% early; the pace is the point here.
    Timer1->setTimerType(Qt::PreciseTimer);

    connect(ui->Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(ui->HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

Form1::~Form1() = default;

void Form1::Command1_Click()
{
    if (m_view->readUnderWay()) {
        // Start wins over the frame being read: the read is given up, nothing
        // of it shown or reported, and Start runs once the abandoned tick has
        // unwound, never inside it. No tick may come in between.
        Timer1->stop();
        m_startAfterTick = true;
        m_view->abandonRead();
        return;
    }
    m_report.withdraw();
    // Start plays from its own tick; a tick due from before it has no place.
    m_overdueTick = false;
    // Start counts the next period from the click: a running timer at the
    // same period would otherwise keep its old schedule.
    Timer1->stop();
    runTick([this] { m_player.Start(); });
}

void Form1::Command2_Click()
{
    endProgram();
}

void Form1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A report still open is a window of its own; the program ends all the same.
    endProgram();
}

void Form1::endProgram()
{
    // Nothing may run after End: silence the timer before leaving the loop.
    // A frame still being read is given up and not waited for, whatever the
    // filesystem does with it.
    m_ending = true;
    Timer1->stop();
    m_view->abandonRead();
    QCoreApplication::exit(0);
}

void Form1::resizeEvent(QResizeEvent* event)
{
    // Growing the window can bring into view more of a frame the box holds
    // only in part; the worker decodes it, even while the loop is halted.
    QWidget::resizeEvent(event);
    m_view->decodeWhatComesIntoView();
}

void Form1::HScroll1_Change()
{
    // The scroll bar's range (0 to 100) always fits in the player's 16 bits.
    const auto value = static_cast<std::int16_t>(ui->HScroll1->value());
    if (m_view->readUnderWay()) {
        // Stored for after the tick: it is installed by the next tick either
        // way, and the player's operations never overlap.
        m_speedAfterTick = value;
        return;
    }
    haltOnError([this, value] { m_player.SetSpeed(value); });
}

void Form1::Timer1_Timer()
{
    // While a tick waits for its frame, the timer's events are dropped, not
    // queued: a slow frame must not make the loop burst to catch up. Only the
    // fact is kept: the tick overran, and one more follows it at once.
    if (m_view->readUnderWay()) {
        m_timerFellDue = true;
        return;
    }
    // Qt holds the timer's own events back while its tick runs, so a tick it
    // raised overran if it took its period.
    QElapsedTimer took;
    took.start();
    runTick([this] { m_player.Tick(); }, [&] { return took.elapsed() >= Timer1->interval(); });
}

void Form1::overdueTick()
{
    if (!std::exchange(m_overdueTick, false) || m_ending || !Timer1->isActive() ||
        m_view->readUnderWay()) {
        return;
    }
    runTick([this] { m_player.Tick(); });
}

template <typename Operation, typename Overran>
void Form1::runTick(Operation operation, Overran overran)
{
    m_timerFellDue = false;
    haltOnError(operation);
    if (m_ending) {
        return;
    }
    if (const auto speed = std::exchange(m_speedAfterTick, std::nullopt)) {
        haltOnError([this, value = *speed] { m_player.SetSpeed(value); });
    }
    if (std::exchange(m_startAfterTick, false)) {
        QMetaObject::invokeMethod(this, &Form1::Command1_Click, Qt::QueuedConnection);
        return;
    }
    // As Qt's timer does after a long event: the next tick at once, never a
    // burst. It runs after the events already waiting, and its frame replaces
    // this one only once this one has been painted.
    if ((std::exchange(m_timerFellDue, false) || overran()) && Timer1->isActive()) {
        m_overdueTick = true;
        QMetaObject::invokeMethod(this, &Form1::overdueTick, Qt::QueuedConnection);
    }
}

template <typename Operation> void Form1::haltOnError(Operation operation)
{
    try {
        operation();
    } catch (const AbandonedRead&) {
        // Given up by Start or End, which take it from here.
    } catch (const FramePictureError& error) {
        Timer1->stop();
        m_report.report(frameNotShown(m_player.frameNo(), QFile::decodeName(error.path().c_str()),
                                      QString::fromStdString(error.reason())));
    } catch (const std::exception& error) {
        // Anything else, the player's overflow check among it, halts the same
        // way: an exception must never reach Qt's event loop.
        Timer1->stop();
        m_report.report(loopStopped(QString::fromStdString(error.what())));
    }
}

} // namespace flipbook
