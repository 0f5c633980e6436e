#pragma once

#include "app/NoDisplayMessage.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace flipbook {

// Qt's platforms in the order Qt tries them for this setting: -platform or
// QT_QPA_PLATFORM as given, and otherwise Wayland first where the session
// names it, then X11. Options after a platform's name ("xcb:...") are left out.
QStringList platformsQtTries(const DisplaySetting& setting);

// Whether the display a platform would use answers; only asked about the X11
// and Wayland platforms.
using DisplayOpens = std::function<bool(const QString& platform)>;

// The one line to print instead of starting Qt, when every platform Qt would
// try is an X11 or Wayland one whose display does not open; nothing when Qt
// may start. Qt is left to judge any other platform and gives its own reason
// if that fails.
std::optional<QString> displayProblem(const DisplaySetting& setting, const DisplayOpens& opens);

// Whether the display a platform would use answers, asked of the display
// itself: a connection made and closed again at once.
bool displayOpens(const QString& platform, const DisplaySetting& setting);

// The line to print when the screen has too few bits per pixel for the
// window's pictures and labels to show; nothing when it has enough.
std::optional<QString> shallowScreenProblem(int bitsPerPixel);

} // namespace flipbook
