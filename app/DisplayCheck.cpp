#include "app/DisplayCheck.h"

#include <QFile>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

namespace flipbook {
namespace {

// Below this the window's pictures and labels have no colours to be drawn in:
// Qt paints nothing on such a screen and warns without end.
constexpr int kLeastBitsPerPixel = 16;

bool isX11(const QString& platform)
{
    return platform == QLatin1String("xcb");
}

bool isWayland(const QString& platform)
{
    // "wayland", "wayland-egl" and the other variants of Qt's Wayland support.
    return platform.startsWith(QLatin1String("wayland"));
}

// The X client library is loaded here, not linked: linked, it would join the
// program's global symbol scope ahead of Qt and slow every symbol lookup at
// start-up. It is left loaded, as Qt's X11 platform loads the same library
// next and would otherwise load it again.
bool x11DisplayOpens(const DisplaySetting& setting, HeldDisplay* keep)
{
    void* const library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    const auto connect = reinterpret_cast<decltype(&xcb_connect)>(::dlsym(library, "xcb_connect"));
    const auto hasError = reinterpret_cast<decltype(&xcb_connection_has_error)>(
        ::dlsym(library, "xcb_connection_has_error"));
    const auto disconnect =
        reinterpret_cast<decltype(&xcb_disconnect)>(::dlsym(library, "xcb_disconnect"));
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
        return false;
    }
    const QByteArray name = QFile::encodeName(setting.x11Display);
    xcb_connection_t* const connection = connect(name.constData(), nullptr);
    const bool opened = hasError(connection) == 0;
    if (opened && keep != nullptr) {
        keep->hold([disconnect, connection] { disconnect(connection); });
    } else {
        disconnect(connection);
    }
    return opened;
}

// As the Wayland client library finds its compositor: WAYLAND_DISPLAY, or
// "wayland-0" when unset, as an absolute path or inside XDG_RUNTIME_DIR.
bool waylandDisplayOpens(const DisplaySetting& setting)
{
    if (!setting.waylandSupportInstalled) {
        return false;
    }
    if (setting.waylandSocketGiven) {
        return true;
    }
    const QString name =
        setting.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : setting.waylandDisplay;
    QString path = name;
    if (!name.startsWith(QLatin1Char('/'))) {
        if (setting.runtimeFolder.isEmpty()) {
            return false;
        }
        path = setting.runtimeFolder + QLatin1Char('/') + name;
    }
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0) {
        return false;
    }
    const bool opened =
        ::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socketFd);
    return opened;
}

} // namespace

QStringList platformsQtTries(const DisplaySetting& setting)
{
    QStringList platforms;
    if (!setting.platform.isEmpty()) {
        for (const QString& entry : setting.platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            platforms << entry.section(QLatin1Char(':'), 0, 0);
        }
        return platforms;
    }
    if (!setting.waylandDisplay.isEmpty() || setting.sessionType == QLatin1String("wayland")) {
        platforms << QStringLiteral("wayland");
    }
    platforms << QStringLiteral("xcb");
    return platforms;
}

std::optional<QString> displayProblem(const DisplaySetting& setting, const DisplayOpens& opens)
{
    const QStringList platforms = platformsQtTries(setting);
    for (const QString& platform : platforms) {
        if (!isX11(platform) && !isWayland(platform)) {
            return std::nullopt;
        }
        if (opens(platform)) {
            return std::nullopt;
        }
    }
    return noDisplayMessage(setting);
}

HeldDisplay::~HeldDisplay()
{
    if (m_close) {
        m_close();
    }
}

void HeldDisplay::hold(std::function<void()> close)
{
    if (m_close) {
        m_close();
    }
    m_close = std::move(close);
}

bool displayOpens(const QString& platform, const DisplaySetting& setting, HeldDisplay* keep)
{
    if (isX11(platform)) {
        return x11DisplayOpens(setting, keep);
    }
    if (isWayland(platform)) {
        return waylandDisplayOpens(setting);
    }
    return true;
}

std::optional<QString> shallowScreenProblem(int bitsPerPixel)
{
    if (bitsPerPixel >= kLeastBitsPerPixel) {
        return std::nullopt;
    }
    return QStringLiteral("flipbook: the screen has %1 bits per pixel, too few to show the "
                          "window's pictures; it needs at least %2")
        .arg(bitsPerPixel)
        .arg(kLeastBitsPerPixel);
}

} // namespace flipbook
