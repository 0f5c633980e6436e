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

// A connection the display check made, held open until Qt has made its own:
// an X server whose last client leaves starts afresh, and a client that
// connects meanwhile may be turned away. Closed when this goes.
class HeldDisplay {
public:
    HeldDisplay() = default;
    ~HeldDisplay();
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;

    void hold(std::function<void()> close);

private:
    std::function<void()> m_close;
};

// Whether the display a platform would use answers, asked of the display
// itself: a connection made and closed again at once, or, with keep, closed
// only when keep goes.
bool displayOpens(const QString& platform, const DisplaySetting& setting,
                  HeldDisplay* keep = nullptr);

// The line to print when the screen has too few bits per pixel for the
// window's pictures and labels to show; nothing when it has enough.
std::optional<QString> shallowScreenProblem(int bitsPerPixel);

} // namespace flipbook
