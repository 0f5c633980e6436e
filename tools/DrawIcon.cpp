// Draws the program's icon as PNG files, one per size:
//
//   draw_icon OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/flipbook-SIZE.png

#include "IconArt.h"

#include <QCoreApplication>
#include <QList>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Painting on an image needs no window system: no platform is started,
    // so the build's output carries none of its warnings.
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QList<int> sizes;
    for (qsizetype i = 2; i < args.size(); ++i) {
        sizes.append(args[i].toInt());
    }
    if (sizes.isEmpty() || sizes.contains(0)) {
        std::fprintf(stderr, "usage: draw_icon OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    for (const int size : sizes) {
        const QString file = QStringLiteral("%1/flipbook-%2.png").arg(args[1]).arg(size);
        if (!flipbook::drawProgramIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "draw_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
