// Qt's image plug-ins (GIF, JPEG, ICO and the rest) must not be on the frame
// path: their readers hand back pixels they never wrote. A plug-in, once
// loaded, stays mapped into the process, which is what this checks.
#include "picture/PictureReader.h"
#include "support/pictures/BmpWriter.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/FrameFileRows.h"
#include "support/pictures/GifEncoding.h"
#include "support/pictures/PngWriter.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <png.h>

namespace flipbook {
namespace {

using namespace fixtures;

// The image plug-ins mapped into this process, one line of the memory map each.
QStringList mappedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("cannot read /proc/self/maps")};
    }
    QStringList plugins;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("/imageformats/")) {
            plugins.append(QString::fromUtf8(line.trimmed()));
        }
    }
    return plugins;
}

TEST(PictureNoPluginTest, ReadsEveryFormatWithoutLoadingAQtImagePlugin)
{
    // The frames are written here without Qt, so only the reading path can
    // bring a plug-in in.
    const FixtureFolder folder;
    BmpPicture bmp;
    bmp.width = 5;
    bmp.height = 3;
    bmp.pixels = bmpPattern(5, 3, 24);
    const QByteArray frames[] = {
        goodJpeg(),
        writePng(patternPng(PNG_COLOR_TYPE_RGB, 8, {5, 3}, false, false)),
        writeGif({{5, 3}, gifTable(4), {patternBlock(QRect(0, 0, 5, 3), 4)}}),
        writeBmp(bmp),
    };
    ASSERT_TRUE(mappedImagePlugins().isEmpty()) << mappedImagePlugins().join('\n').toStdString();

    PictureReader reader;
    for (const QByteArray& frame : frames) {
        const PictureLoad load = reader.read(folder.write(QStringLiteral("M131.jpg"), frame));
        EXPECT_TRUE(load.succeeded()) << load.failure.toStdString();
    }

    EXPECT_TRUE(mappedImagePlugins().isEmpty()) << mappedImagePlugins().join('\n').toStdString();
}

} // namespace
} // namespace flipbook
