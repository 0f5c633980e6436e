#include "ui/Form1.h"

#include "ui/Accessibility.h"
#include "ui/ErrorReport.h"
#include "ui/HaltReport.h"
#include "ui/LabelFonts.h"
#include "ui/MessageBoxReport.h"
#include "ui/WidgetFrameView.h"
#include "ui_Form1.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>
#include <QTimer>
#include <cstdint>
#include <exception>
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
    installAccessibleRoles();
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
      m_ownReport(messageBoxUnless(report, this)), m_report(report ? *report : *m_ownReport),
      m_view(std::make_unique<WidgetFrameView>(*ui->Label2, *Timer1, *ui->HScroll1, *ui->Picture1,
                                               *ui->Label1, m_report, std::move(pictures))),
      m_player(*m_view, services)
{
    setWindowIcon(programIcon());

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The default coarse timer may fire up to 5% early; the pace is the point here.
    Timer1->setTimerType(Qt::PreciseTimer);

    connect(ui->Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(ui->HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    // Desktop programs end on their Quit key; this one as End does.
    // Some platforms' themes (Qt's offscreen one, Windows-like schemes) bind
    // no Quit key; Ctrl+Q is then the desktop's usual. From the report's
    // window too, which is the program's as much.
    const QKeySequence themeQuit(QKeySequence::Quit);
    auto* quit =
        new QShortcut(themeQuit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : themeQuit, this);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, &Form1::endProgram);
}

Form1::~Form1() = default;

void Form1::Command1_Click()
{
    // A report still open belongs to the run that Start replaces.
    m_report.withdraw();
    m_player.Start();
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
    // Nothing may run after End: the player silences the timer and gives up a
    // frame still being read, which is not waited for, whatever the
    // filesystem does with it.
    m_player.End();
    QCoreApplication::exit(0);
}

void Form1::resizeEvent(QResizeEvent* event)
{
    // Growing the window can bring into view more of a frame the box holds
    // only in part; a worker decodes it, even while the loop is halted.
    QWidget::resizeEvent(event);
    m_view->decodeWhatComesIntoView();
}

void Form1::HScroll1_Change()
{
    // The scroll bar's range (0 to 100) always fits in the player's 16 bits,
    // so its overflow check cannot fire from here; were it to, the loop halts
    // with a report rather than let the error reach Qt's event loop.
    try {
        m_player.SetSpeed(static_cast<std::int16_t>(ui->HScroll1->value()));
    } catch (const std::exception& error) {
        Timer1->stop();
        m_report.report(loopStopped(QString::fromStdString(error.what())));
    }
}

void Form1::Timer1_Timer()
{
    m_player.Tick();
}

} // namespace flipbook
