/*
 * Words the one line that tells the user why no display could be opened. Each window system Qt
 * would try is sorted into one of two lists, variables that are unset or displays that were named
 * but did not open, and the lists decide the sentence. The caller adds the newline.
 */
#include "app/NoDisplayMessage.h"

#include <QStringList>

namespace flipbook {

QString noDisplayMessage(const DisplaySetting& setting)
{
    const QString prefix = QStringLiteral("flipbook: ");
    const bool qtChooses = setting.platform.isEmpty();
    // A list such as "wayland;xcb" counts for both.
    const bool triesX11 = qtChooses || setting.platform.contains(QLatin1String("xcb"));
    const bool triesWayland = qtChooses || setting.platform.contains(QLatin1String("wayland"));

    QStringList unset;
    QStringList unopened;
    if (triesWayland) {
        if (setting.waylandDisplay.isEmpty()) {
            unset << QStringLiteral("WAYLAND_DISPLAY");
        } else if (!setting.waylandSupportInstalled) {
            unopened << QStringLiteral("the Wayland display \"%1\" (WAYLAND_DISPLAY): Qt's "
                                       "Wayland support, Debian package qt6-wayland, is not "
                                       "installed")
                            .arg(setting.waylandDisplay);
        } else {
            unopened << QStringLiteral("the Wayland display \"%1\" (WAYLAND_DISPLAY)")
                            .arg(setting.waylandDisplay);
        }
    }
    if (triesX11) {
        if (setting.x11Display.isEmpty()) {
            unset << QStringLiteral("DISPLAY");
        } else {
            // Both values go in with one arg call, so a "%2" inside the display's name stays as it
            // is.
            unopened << QStringLiteral("the X display \"%1\" (%2)")
                            .arg(setting.x11Display, setting.x11DisplayFrom);
        }
    }

    // Unset variables are mentioned only when no display was named: with DISPLAY=:0 alone, the
    // line speaks of ":0" and not of WAYLAND_DISPLAY.
    if (unopened.isEmpty()) {
        const QString names = unset.size() == 2
                                  ? QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")
                                  : unset.front() + QStringLiteral(" is not set");
        return prefix + QStringLiteral("no display to open the window on: ") + names;
    }
    if (unopened.size() == 1) {
        return prefix + QStringLiteral("cannot open ") + unopened.front();
    }
    return prefix + QStringLiteral("can open neither ") + unopened.join(QStringLiteral(" nor "));
}

} // namespace flipbook
