// Rows of the table of frame files again, this time through the real window:
// frame 1 is a good picture, the row's file stands at frame 2, and one tick
// must show it (at the right size and way up) or halt with one report,
// keeping frame 1. The reader's own tests take every row; the window does
// the same with every picture and every reason, so one row for each thing
// it does differently and for each wording of a reason is enough here.
#include "support/FakeRuntimeServices.h"
#include "support/RecordingReport.h"
#include "support/WindowProbe.h"
#include "support/pictures/FrameFileRows.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

using namespace fixtures;
using testing::child;
using testing::fireTimer;

const QString kSecondFrame = QStringLiteral("GCL/M132.jpg");
constexpr QSize kFirstFrameSize(50, 40);

const char* const kWindowRows[] = {
    "Baseline420",                 // shown, in its colours
    "ExifOrientation6",            // shown turned: the box takes the turned size
    "PngRgba8",                    // see-through, and of another size and format
    "FolderWithSpacesAndNonAscii", // the folder's name passed on byte for byte
    "Nothing",                     // "file not found"
    "TextFile",                    // "not a picture this program can read"
    "JpegCutAtHalf",               // "the file is incomplete or damaged"
    "Fifo",                        // "not a regular file", which must not be waited on
    "HeaderClaims60000x60000",     // "too large" for its pixels
    "FileOver512Megabytes",        // "too large" for its bytes, refused unread
};

bool named(const FrameFileRow& row, const char* name)
{
    return std::strcmp(row.name, name) == 0;
}

std::vector<FrameFileRow> windowRows()
{
    const std::vector<FrameFileRow> all = frameFileRows();
    std::vector<FrameFileRow> chosen;
    for (const char* name : kWindowRows) {
        const auto row = std::find_if(all.begin(), all.end(),
                                      [name](const FrameFileRow& r) { return named(r, name); });
        if (row != all.end()) {
            chosen.push_back(*row);
        }
    }
    return chosen;
}

// A row renamed or dropped from the reader's table would silently leave its
// path untried here.
TEST(Form1FrameFileRows, EveryChosenRowIsInTheReadersTable)
{
    const std::vector<FrameFileRow> all = frameFileRows();
    for (const char* name : kWindowRows) {
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [name](const FrameFileRow& r) {
            return named(r, name);
        })) << name;
    }
}

class Form1FrameFileTest : public ::testing::TestWithParam<FrameFileRow> {};

TEST_P(Form1FrameFileTest, TickShowsTheFrameOrHaltsWithOneReport)
{
    const FrameFileRow& row = GetParam();
    const FixtureFolder folder;
    const QString secondFrame = row.make(folder, kSecondFrame);
    // The folder standing for the executable's is wherever the row put GCL.
    const QString programFolder = secondFrame.chopped(kSecondFrame.size() + 1);
    folder.write(QDir(folder.path({})).relativeFilePath(programFolder + "/GCL/M131.jpg"),
                 compressJpeg(quadrantPicture(kFirstFrameSize)));

    testing::FakeRuntimeServices services;
    services.folder = QFile::encodeName(programFolder).toStdString();
    testing::RecordingReport report;
    Form1 window(services, &report);
    child<QAbstractButton>(window, "Command1").click();
    testing::awaitFrame(window);
    ASSERT_TRUE(report.reports.empty()) << report.reports[0].details().toStdString();
    auto& timer = child<QTimer>(window, "Timer1");
    ASSERT_TRUE(fireTimer(timer));

    const QImage shown = testing::shownPicture(child<PictureBox>(window, "Picture1"));
    const QString caption = child<QLabel>(window, "Label1").text();
    const QString described = child<QWidget>(window, "Picture1").accessibleDescription();
    if (row.shown) {
        EXPECT_TRUE(report.reports.empty());
        EXPECT_EQ(caption, "No  2");
        EXPECT_EQ(described, "Frame 2");
        EXPECT_EQ(shown.size(), row.shown->size);
        if (row.shown->colours) {
            EXPECT_TRUE(quadrantsMatch(sampleQuadrants(shown), *row.shown->colours));
        }
        EXPECT_TRUE(timer.isActive());
        return;
    }
    ASSERT_EQ(report.reports.size(), 1u);
    EXPECT_EQ(report.reports[0].summary, "Frame 2 could not be shown.");
    EXPECT_TRUE(report.reports[0].details().contains(secondFrame))
        << report.reports[0].details().toStdString();
    // The report writes the reader's reason as a sentence of its own.
    EXPECT_TRUE(report.reports[0].reason.startsWith(row.failure, Qt::CaseInsensitive))
        << report.reports[0].details().toStdString();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(caption, "No  1");
    EXPECT_EQ(described, "Frame 1") << "a screen reader must hear of the frame still shown";
    EXPECT_EQ(shown.size(), kFirstFrameSize) << "the previous picture must stay";
}

INSTANTIATE_TEST_SUITE_P(FrameFiles, Form1FrameFileTest, ::testing::ValuesIn(windowRows()),
                         [](const ::testing::TestParamInfo<FrameFileRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace flipbook
