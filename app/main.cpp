#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "platform/SystemRuntimeServices.h"
#include "ui/Form1.h"
#include "ui/FrameWorkers.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QScreen>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

QList<QByteArray> argumentList(int argc, char* argv[])
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QByteArray(argv[i]);
    }
    return arguments;
}

flipbook::DisplaySetting displaySetting(const flipbook::CommandLine& commandLine)
{
    flipbook::DisplaySetting setting;
    setting.platform = commandLine.qtPlatform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM")
                                                        : commandLine.qtPlatform;
    setting.x11Display = qEnvironmentVariable("DISPLAY");
    if (!commandLine.qtDisplay.isEmpty()) {
        setting.x11Display = commandLine.qtDisplay;
        setting.x11DisplayFrom = QStringLiteral("-display");
    }
    setting.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    setting.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    setting.runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    setting.waylandSocketGiven = qEnvironmentVariableIsSet("WAYLAND_SOCKET");
    setting.waylandSupportInstalled =
        QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                          QStringLiteral("/platforms/libqwayland-generic.so"));
    return setting;
}

void printLine(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    // A closed standard error makes a write fail, not end the program.
    std::signal(SIGPIPE, SIG_IGN);

    using flipbook::CommandLine;
    const CommandLine commandLine =
        flipbook::parseCommandLine(argumentList(argc, argv), QStringLiteral(FLIPBOOK_VERSION));
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        std::fputs(commandLine.text.toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLine::Action::Play:
        break;
    }

    // Qt aborts where it finds no display, with a hint to reinstall; the
    // displays it would try are asked first, so the user learns which.
    const flipbook::DisplaySetting setting = displaySetting(commandLine);
    auto checkedDisplay = std::make_unique<flipbook::HeldDisplay>();
    const auto noDisplay =
        flipbook::displayProblem(setting, [&setting, &checkedDisplay](const QString& platform) {
            return flipbook::displayOpens(platform, setting, checkedDisplay.get());
        });
    if (noDisplay) {
        printLine(*noDisplay);
        return 1;
    }

    // Qt is handed the arguments before any "--" only, ended as main's are.
    int qtArgc = commandLine.qtArgumentCount;
    std::vector<char*> qtArgv(argv, argv + qtArgc);
    qtArgv.push_back(nullptr);
    const QApplication app(qtArgc, qtArgv.data());
    // Qt has its own connection now; the check's may go.
    checkedDisplay.reset();
    const QScreen* const screen = QGuiApplication::primaryScreen();
    if (const auto shallow = flipbook::shallowScreenProblem(screen ? screen->depth() : 0)) {
        printLine(*shallow);
        return 1;
    }
    // Lets the desktop match the window with the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(FLIPBOOK_APP_ID));
    const flipbook::SystemRuntimeServices services(commandLine.frameFolder.path());
    int status = 0;
    {
        flipbook::Form1 window(services);
        window.show();
        status = QApplication::exec();
    }
    // The window is gone, but a frame it gave up may still be read on a
    // worker thread, held in the kernel by a slow or stalled filesystem. The
    // program writes nothing, so nothing is lost by not waiting for it; but
    // the static destructors a normal exit runs could be pulled from under
    // that thread. So then the process ends here, at once; otherwise it ends
    // as usual, and a leak checker sees all of it.
    if (!flipbook::FrameWorkers::awaitThreadsLeftBehind(std::chrono::milliseconds(100))) {
        std::fflush(stdout);
        std::_Exit(status);
    }
    return status;
}
