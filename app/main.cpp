#include "platform/SystemRuntimeServices.h"
#include "ui/Form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const flipbook::SystemRuntimeServices services;
    flipbook::Form1 window(services);
    window.show();
    return QApplication::exec();
}
