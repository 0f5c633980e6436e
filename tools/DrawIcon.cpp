// Draws the program's icon as PNG files, one per size, or as one Windows icon
// file holding every size.
//
//   draw_icon png OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/flipbook-SIZE.png
//   draw_icon ico OUTPUT_FILE SIZE...     writes one .ico with the sizes in order

#include "IcoFile.h"
#include "IconArt.h"

#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <cstdio>

namespace {

bool writePngs(const QString& folder, const QList<int>& sizes)
{
    for (const int size : sizes) {
        const QString file = QStringLiteral("%1/flipbook-%2.png").arg(folder).arg(size);
        if (!flipbook::drawProgramIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "draw_icon: cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

bool writeIco(const QString& fileName, const QList<int>& sizes)
{
    QList<QImage> images;
    for (const int size : sizes) {
        images.append(flipbook::drawProgramIcon(size));
    }
    const std::optional<QByteArray> bytes = flipbook::icoFileOf(images);
    QFile file(fileName);
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
        std::fprintf(stderr, "draw_icon: cannot write %s\n", qPrintable(fileName));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QList<int> sizes;
    for (qsizetype i = 3; i < args.size(); ++i) {
        sizes.append(args[i].toInt());
    }
    const bool sizesGiven = !sizes.isEmpty() && !sizes.contains(0);
    if (sizesGiven && args[1] == QStringLiteral("png")) {
        return writePngs(args[2], sizes) ? 0 : 1;
    }
    if (sizesGiven && args[1] == QStringLiteral("ico")) {
        return writeIco(args[2], sizes) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: draw_icon png OUTPUT_FOLDER SIZE... | ico OUTPUT_FILE SIZE...\n");
    return 2;
}
