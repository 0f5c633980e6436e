// Frames are files another program may replace at any moment. Every read
// sees one version of the file: the new one after a rename, and never a mix
// of two while it is being rewritten.
#include "picture/PictureReader.h"
#include "support/pictures/DecodePicture.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/JpegFixtures.h"
#include "support/pictures/RewritingWriter.h"

#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

using namespace fixtures;

constexpr QSize kSize(320, 240);

QImage decoded(const QByteArray& jpeg)
{
    return decodePicture(jpeg).image;
}

TEST(PictureLiveFileTest, ReadsTheNewFrameAfterARename)
{
    const FixtureFolder folder;
    const QByteArray oldFrame = compressJpeg(quadrantPicture(kSize));
    const QByteArray newFrame = compressJpeg(quadrantPicture(kSize).mirrored(true, false));
    const QString path = folder.write("M131.jpg", oldFrame);
    PictureReader reader;

    const PictureLoad before = reader.read(path);
    ASSERT_TRUE(before.succeeded());
    const QString replacement = folder.write("M131.jpg.new", newFrame);
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(),
                          QFile::encodeName(path).constData()),
              0);
    const PictureLoad after = reader.read(path);

    ASSERT_TRUE(after.succeeded());
    EXPECT_EQ(after.image, decoded(newFrame));
    EXPECT_NE(after.image, before.image);
}

// A writer thread rewrites the file in place (truncate, then write) as fast
// as it can while the reader reads it: each read is one of the two pictures,
// whole, or a failure; a cut or mixed file must never pass as a picture. Now
// and then the writer pauses, and a read of the settled file must show it.
TEST(PictureLiveFileTest, NeverShowsHalfARewrittenFile)
{
    const FixtureFolder folder;
    const QByteArray frames[] = {compressJpeg(quadrantPicture(kSize)),
                                 compressJpeg(quadrantPicture(kSize).mirrored(false, true))};
    const QImage pictures[] = {decoded(frames[0]), decoded(frames[1])};
    const QString path = folder.write("M131.jpg", frames[0]);

    RewritingWriter writer(path, {frames[0], frames[1]});
    PictureReader reader;
    const auto isOneOfThePictures = [&](const QImage& image) {
        return image == pictures[0] || image == pictures[1];
    };
    int wrong = 0;
    int settledShown = 0;
    constexpr int kReads = 400;
    constexpr int kReadsBetweenPauses = 50;
    for (int i = 1; i <= kReads; ++i) {
        if (i % kReadsBetweenPauses == 0) {
            writer.pause();
            PictureLoad settled = reader.read(path);
            writer.resume();
            EXPECT_TRUE(settled.succeeded()) << settled.failure.toStdString();
            settledShown += settled.succeeded() && isOneOfThePictures(settled.image) ? 1 : 0;
            reader.recycle(std::move(settled));
            continue;
        }
        PictureLoad load = reader.read(path);
        if (load.succeeded() && !isOneOfThePictures(load.image)) {
            ++wrong;
        }
        reader.recycle(std::move(load));
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(settledShown, kReads / kReadsBetweenPauses);
}

} // namespace
} // namespace flipbook
