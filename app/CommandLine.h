#pragma once

#include "app/FrameFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace flipbook {

// What the command line asks for. Worked out before any window system is
// touched, so help, version and mistakes are answered over ssh or in a script.
struct CommandLine {
    enum class Action {
        Play,        // open the window
        ShowHelp,    // print text on standard output, exit status 0
        ShowVersion, // likewise
        Refuse,      // print text on standard error, exit status 2
    };

    Action action = Action::Play;
    // For Play: the folder the user named, opened; none for GCL beside the
    // program.
    FrameFolder frameFolder;
    // What Qt's own -platform and -display options say, if given; Qt reads
    // them itself, the program only to name the display it could not open.
    QString qtPlatform;
    QString qtDisplay;
    // How many of the arguments, the program's name first, are Qt's to read.
    // Qt knows no "--", so what follows it is kept from Qt: a folder named
    // -reverse is played, not taken as Qt's switch as well.
    int qtArgumentCount = 0;
    // For the other actions: what to print, ending in a newline.
    QString text;
};

// Reads the arguments as main() gets them, the program's name first, as the
// bytes they are: a folder's name need not be valid text. Qt's own options
// (-style, -platform and the like) are accepted and left for Qt.
CommandLine parseCommandLine(const QList<QByteArray>& arguments, const QString& version);

} // namespace flipbook
