/*
 * Runs an Xvfb for the lifetime of the object and supplies the environment that points programs at
 * it. The constructor returns only once the display number is read and the runtime folder is
 * ready, so environment() needs no check of its own.
 */
#include "PrivateXServer.h"

#include <QFile>
#include <stdexcept>

namespace flipbook::bench {
namespace {

constexpr int kStartTimeoutMs = 10'000;

} // namespace

PrivateXServer::PrivateXServer()
{
    // Xvfb writes the number of the display it found free to the descriptor.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1920x1200x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(kStartTimeoutMs)) {
        throw std::runtime_error("Xvfb did not start");
    }
    // Waits for a whole line, since the number may arrive in pieces. A timeout or the server's
    // exit also ends the loop, and if nothing was written the display stays empty and the
    // constructor throws.
    while (!m_server.canReadLine() && m_server.waitForReadyRead(kStartTimeoutMs)) {
    }
    m_display = QString::fromLatin1(m_server.readLine()).trimmed();
    if (m_display.isEmpty()) {
        throw std::runtime_error("Xvfb named no display");
    }
    if (!m_runtime.isValid() ||
        !QFile::setPermissions(m_runtime.path(),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        throw std::runtime_error("cannot make a runtime folder for the X session");
    }
}

PrivateXServer::~PrivateXServer()
{
    // A polite request first, so that Xvfb can remove its lock and socket; it is killed only if it
    // outlasts the timeout.
    m_server.terminate();
    if (!m_server.waitForFinished(kStartTimeoutMs)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

QProcessEnvironment PrivateXServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // With the Wayland name gone, programs cannot reach the desktop's own session through it.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

} // namespace flipbook::bench
