#pragma once

#include <QString>

namespace flipbook {

// Where Qt was told to open the window, as far as the program can see before
// Qt tries.
struct DisplaySetting {
    QString platform;   // -platform or QT_QPA_PLATFORM; empty for Qt's own choice
    QString x11Display; // -display or DISPLAY
    QString x11DisplayFrom = QStringLiteral("DISPLAY"); // which of the two
    QString waylandDisplay;                             // WAYLAND_DISPLAY
    bool waylandSupportInstalled = true;
    // What else decides where Qt and the Wayland library look.
    QString sessionType;             // XDG_SESSION_TYPE
    QString runtimeFolder;           // XDG_RUNTIME_DIR
    bool waylandSocketGiven = false; // WAYLAND_SOCKET: a connection handed down
};

// The one line to print when Qt could open no display at all.
QString noDisplayMessage(const DisplaySetting& setting);

} // namespace flipbook
