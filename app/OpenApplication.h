#pragma once

#include "app/NoDisplayMessage.h"

#include <QApplication>
#include <memory>

namespace flipbook {

// Creates the QApplication. Where Qt finds no display it can open and would
// abort with a hint to reinstall, prints the one line noDisplayMessage gives
// for setting and ends the program with status 1 instead. What Qt and the
// window system libraries say while starting is held back until then and
// passed on unchanged once the start has worked.
std::unique_ptr<QApplication> openApplication(int& argc, char** argv,
                                              const DisplaySetting& setting);

} // namespace flipbook
