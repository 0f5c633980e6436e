#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace flipbook::testing {

// Call before the application is made. Qt's offscreen platform paints into
// memory as a real one does, so the window runs and is measured without a
// display server; an environment that names another platform keeps it.
inline void preferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace flipbook::testing
