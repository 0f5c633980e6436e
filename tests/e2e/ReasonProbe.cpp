// Reads one frame file as the window's reader does and prints what the
// window's report would say of it, so a script can hold the reasons against
// the faults a filesystem of its own plays:
//
//   flipbook_reason_probe PATH
//
// prints "shown" for a frame that reads, or the place and the reason, as
// "File: PATH" or "Folder: PATH" and then "Reason: ...".
#include "picture/PictureReader.h"
#include "ui/HaltReport.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: flipbook_reason_probe PATH\n");
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    flipbook::PictureReader reader;
    const flipbook::PictureLoad load = reader.read(path);
    if (load.succeeded()) {
        std::printf("shown\n");
        return 0;
    }
    const flipbook::HaltReport report = flipbook::frameNotShown(1, path, load.failure);
    std::printf("%s: %s\nReason: %s\n", qPrintable(report.placeKind), qPrintable(report.place),
                qPrintable(report.reason));
    return 0;
}
