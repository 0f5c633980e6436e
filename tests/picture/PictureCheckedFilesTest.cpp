// What a JPEG view does not show is checked the first time its bytes are
// read, and trusted afterwards for those very bytes only: a verdict is kept
// by the hash of the whole file, never a picture, never a refusal.
#include "picture/CheckedFiles.h"
#include "picture/FileHash.h"
#include "picture/PictureDecoder.h"
#include "picture/PictureReader.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/JpegEdits.h"
#include "support/pictures/JpegFixtures.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace flipbook {
namespace {

using namespace fixtures;

FileHash hashOf(const QByteArray& bytes)
{
    return hashOfFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())));
}

// Tall, so that everything changed lies hundreds of rows below the view.
QByteArray tallFrame()
{
    return compressJpeg(noisePicture({96, 640}, 5));
}

const QRect kTopView(0, 0, 64, 24);

// A hash of a sample of the file, of its start or of anything less than all
// of it, lets a file changed elsewhere pass for the one checked.
TEST(FileHashTest, EveryByteOfTheFileCounts)
{
    const QByteArray bytes = tallFrame();
    for (const qsizetype at : {qsizetype{0}, bytes.size() / 2, bytes.size() - 1}) {
        QByteArray changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        EXPECT_FALSE(hashOf(changed) == hashOf(bytes)) << "byte " << at;
    }
    EXPECT_TRUE(hashOf(QByteArray(bytes)) == hashOf(bytes));
    EXPECT_FALSE(hashOf(bytes.left(bytes.size() - 1)) == hashOf(bytes));
}

// A store that forgets what is in use, or keeps more than its bound, either
// checks the playing frames again or grows without end.
TEST(CheckedFilesTest, ForgetsTheLeastRecentlyUsedFirst)
{
    const FileHash a{1, 1}, b{2, 2}, c{3, 3}, d{4, 4};
    CheckedFiles checked(3);
    EXPECT_FALSE(checked.foundSound(a));
    checked.recordSound(a);
    checked.recordSound(b);
    checked.recordSound(c);
    EXPECT_TRUE(checked.foundSound(a)); // a is now the most recent
    checked.recordSound(d);             // and b the one to go

    EXPECT_FALSE(checked.foundSound(b));
    EXPECT_TRUE(checked.foundSound(a));
    EXPECT_TRUE(checked.foundSound(c));
    EXPECT_TRUE(checked.foundSound(d));
    EXPECT_FALSE(checked.foundSound(FileHash{1, 2}));
}

// Bytes checked whole and sound are recorded, and decoded again for the same
// view they show the same pixels as the whole decode's.
TEST(PictureCheckedFilesTest, SameBytesKeepTheirVerdictAndShowTheSame)
{
    const QByteArray bytes = tallFrame();
    const PictureLoad whole = PictureDecoder().decode(bytes);
    ASSERT_TRUE(whole.succeeded());
    const auto checked = std::make_shared<CheckedFiles>();
    PictureDecoder decoder({}, checked);

    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        const PictureLoad part = decoder.decode(bytes, kTopView);
        ASSERT_TRUE(part.succeeded()) << part.failure.toStdString();
        EXPECT_EQ(part.part(), kTopView);
        EXPECT_EQ(part.image, whole.image.copy(kTopView));
        EXPECT_TRUE(checked->foundSound(hashOf(bytes)));
    }
}

// The kept verdict is what spares the decode the rest of the file: bytes
// recorded as sound are not checked below the view, so a decoder that
// ignored the record would refuse this damaged file, checked at every read.
TEST(PictureCheckedFilesTest, BytesRecordedSoundAreNotCheckedBelowTheView)
{
    const QByteArray good = tallFrame();
    const QByteArray damaged = withOneByteMadeAMarkerInLastScan(good, 0.9);
    const auto checked = std::make_shared<CheckedFiles>();
    checked->recordSound(hashOf(damaged));

    const PictureLoad part = PictureDecoder({}, checked).decode(damaged, kTopView);
    ASSERT_TRUE(part.succeeded()) << part.failure.toStdString();
    EXPECT_EQ(part.image, PictureDecoder().decode(good).image.copy(kTopView));
    // A whole decode has nothing left to trust and reads every byte.
    EXPECT_FALSE(PictureDecoder({}, checked).decode(damaged).succeeded());
}

struct ChangedRow {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const ChangedRow& row, std::ostream* out)
{
    *out << row.name;
}

class PictureChangedBytesTest : public ::testing::TestWithParam<ChangedRow> {};

// A store keyed on less than the bytes (the size, a part of them) lets a
// version damaged below the view pass for the sound one checked before it;
// and a refusal kept as if it were sound would let it pass the next time.
TEST_P(PictureChangedBytesTest, ChangedBytesAreCheckedAfreshAndRefusedEveryTime)
{
    const QByteArray good = tallFrame();
    const QByteArray& changed = GetParam().bytes;
    const PictureLoad fresh = PictureDecoder().decode(changed, kTopView);
    ASSERT_FALSE(fresh.succeeded());
    const auto checked = std::make_shared<CheckedFiles>();
    PictureDecoder decoder({}, checked);
    ASSERT_TRUE(decoder.decode(good, kTopView).succeeded());

    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        const PictureLoad part = decoder.decode(changed, kTopView);
        EXPECT_EQ(part.failure.toStdString(), fresh.failure.toStdString());
        EXPECT_TRUE(part.image.isNull());
    }
    EXPECT_FALSE(checked->foundSound(hashOf(changed)));
    EXPECT_TRUE(decoder.decode(good, kTopView).succeeded());
}

std::vector<ChangedRow> changedRows()
{
    const QByteArray good = tallFrame();
    return {
        {"OneByteMadeAMarker", withOneByteMadeAMarkerInLastScan(good, 0.9)},
        {"CutAt92Percent", cutInsideLastScan(good, 0.92)},
        {"StrayMarkerAt96Percent", withStrayMarkerInLastScan(good, 0.96)},
        {"ArithmeticCutAt96Percent",
         cutInsideLastScan(compressJpeg(noisePicture({96, 640}, 5), {.arithmetic = true}), 0.96)},
    };
}

INSTANTIATE_TEST_SUITE_P(Damage, PictureChangedBytesTest, ::testing::ValuesIn(changedRows()),
                         [](const ::testing::TestParamInfo<ChangedRow>& info) {
                             return std::string(info.param.name);
                         });

// A frame rewritten in place keeps its name, and may keep its size and time:
// the reader must judge its new bytes all the same.
TEST(PictureCheckedFilesTest, AFrameRewrittenWithItsNameSizeAndTimeIsCheckedAfresh)
{
    const QByteArray good = tallFrame();
    const QByteArray damaged = withOneByteMadeAMarkerInLastScan(good, 0.96);
    ASSERT_EQ(damaged.size(), good.size());
    const FixtureFolder folder;
    const QString path = folder.write(QStringLiteral("M131.jpg"), good);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime written = file.fileTime(QFileDevice::FileModificationTime);
    PictureReader reader({}, std::make_shared<CheckedFiles>());
    ASSERT_TRUE(reader.read(path, kTopView).succeeded());

    ASSERT_EQ(file.write(damaged), damaged.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();

    const PictureLoad load = reader.read(path, kTopView);
    EXPECT_EQ(load.failure.toStdString(), "the file is incomplete or damaged");
}

} // namespace
} // namespace flipbook
