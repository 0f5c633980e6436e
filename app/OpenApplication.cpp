#include "app/OpenApplication.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace flipbook {
namespace {

// Standard error, while the application starts, goes to a file in memory, so
// a start that fails shows one line and not the libraries' own chatter. The
// Wayland client library writes to the descriptor directly, so nothing short
// of the descriptor would catch it all.
class HeldBackStandardError {
public:
    HeldBackStandardError()
        : m_real(dup(STDERR_FILENO)), m_held(memfd_create("flipbook-start", MFD_CLOEXEC))
    {
        if (m_real >= 0 && m_held >= 0) {
            std::fflush(stderr);
            dup2(m_held, STDERR_FILENO);
        }
    }
    ~HeldBackStandardError()
    {
        if (m_real < 0 || m_held < 0) {
            closeAll();
            return;
        }
        std::fflush(stderr);
        dup2(m_real, STDERR_FILENO);
        // Passed on as it was written.
        char buffer[4096];
        ssize_t length = 0;
        off_t offset = 0;
        while ((length = pread(m_held, buffer, sizeof buffer, offset)) > 0) {
            writeAll(STDERR_FILENO, buffer, static_cast<std::size_t>(length));
            offset += length;
        }
        closeAll();
    }
    HeldBackStandardError(const HeldBackStandardError&) = delete;
    HeldBackStandardError& operator=(const HeldBackStandardError&) = delete;

    // Straight to the real standard error, past what is held back.
    void writeLine(const QByteArray& line) const
    {
        const int target = m_real >= 0 ? m_real : STDERR_FILENO;
        writeAll(target, line.constData(), static_cast<std::size_t>(line.size()));
        writeAll(target, "\n", 1);
    }

private:
    static void writeAll(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t written = write(fd, data, size);
            if (written <= 0) {
                return;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    void closeAll()
    {
        if (m_real >= 0) {
            close(m_real);
        }
        if (m_held >= 0) {
            close(m_held);
        }
    }

    int m_real;
    int m_held;
};

// Qt's message handler is a plain function, so what it needs while the
// application starts is reachable from here, and only then.
const HeldBackStandardError* startingStandardError = nullptr;
QByteArray noDisplayLine;
QtMessageHandler qtHandler = nullptr;

void handleStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt reports a platform that cannot start as a fatal message and then
    // aborts; that, and only that, becomes our one line and status 1.
    if (type == QtFatalMsg && startingStandardError != nullptr) {
        startingStandardError->writeLine(noDisplayLine);
        std::_Exit(1);
    }
    if (qtHandler != nullptr) {
        qtHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}

} // namespace

std::unique_ptr<QApplication> openApplication(int& argc, char** argv, const DisplaySetting& setting)
{
    noDisplayLine = noDisplayMessage(setting).toLocal8Bit();
    std::unique_ptr<QApplication> application;
    {
        const HeldBackStandardError held;
        startingStandardError = &held;
        qtHandler = qInstallMessageHandler(handleStartMessage);
        application = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(qtHandler);
        startingStandardError = nullptr;
    }
    return application;
}

} // namespace flipbook
