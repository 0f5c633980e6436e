// Saves what an X window shows as a PNG file, for the screenshot the software
// centres and the README show:
//
//   grab_window WINDOW_ID FILE
//
// The window is taken as the X server draws it, without a frame: the screenshot
// script runs it on a private server with no window manager.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    bool isNumber = false;
    const WId window = arguments.size() == 3 ? arguments[1].toULongLong(&isNumber, 0) : 0;
    if (!isNumber) {
        std::fputs("usage: grab_window WINDOW_ID FILE\n", stderr);
        return 2;
    }
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
    if (picture.isNull() || !picture.save(arguments[2], "PNG")) {
        std::fprintf(stderr, "grab_window: cannot grab window %s into %s\n",
                     qPrintable(arguments[1]), qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}
