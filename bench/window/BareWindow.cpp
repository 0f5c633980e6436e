// The yardstick of the program's start-up: an empty Qt window of the program
// window's size, shown the way the program shows its own, nothing else.

#include "BenchSettings.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(flipbook::bench::kProgramWindowSize);
    window.show();
    return QApplication::exec();
}
