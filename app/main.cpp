#include "platform/SystemRuntimeServices.h"
#include "ui/Form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Lets the desktop match the window with the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(FLIPBOOK_APP_ID));
    const flipbook::SystemRuntimeServices services;
    flipbook::Form1 window(services);
    window.show();
    return QApplication::exec();
}
