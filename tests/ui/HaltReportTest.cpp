#include "ui/HaltReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

// The reader's own reasons are fragments in lower case; Qt's and the run
// time's are sentences with a full stop. The report shows them all alike.
TEST(HaltReport, EveryReasonReadsAsOneSentenceWithoutAFullStop)
{
    const std::pair<const char*, const char*> reasons[] = {
        {"file not found", "File not found"},
        {"Unsupported image format.", "Unsupported image format"},
        {"Arithmetic overflow: 32768 does not fit.", "Arithmetic overflow: 32768 does not fit"},
        {" not a regular file ", "Not a regular file"},
        {"", ""},
    };
    for (const auto& [given, shown] : reasons) {
        EXPECT_EQ(asReason(given).toStdString(), shown) << given;
    }
}

// The folder is called missing only when the system says it is not there;
// when it cannot be looked into for another reason, the report blames the
// folder in the system's words; when it is there, the file and its reason.
TEST(HaltReport, TheFolderIsBlamedOnlyWhenTheSystemCannotLookIntoIt)
{
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString plainFile = scratch.filePath("plain");
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    struct Row {
        QString folder;
        const char* placeKind;
        const char* reason;
    };
    const Row rows[] = {
        {scratch.path(), "File", "The reader's reason"},
        {scratch.filePath("absent"), "Folder", "The folder absent is missing"},
        // A file where the folder should be: there, but not a folder.
        {plainFile, "File", "The reader's reason"},
        {plainFile + "/inner", "Folder", "Not a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder.toStdString());
        const QString path = row.folder + "/M131.jpg";
        const HaltReport report = frameNotShown(1, path, "the reader's reason");
        EXPECT_EQ(report.placeKind.toStdString(), row.placeKind);
        EXPECT_EQ(report.place, report.placeKind == "File" ? path : row.folder);
        EXPECT_EQ(report.reason.toStdString(), row.reason);
    }
}

TEST(HaltReport, AnyOtherErrorSaysWhatStartWillDo)
{
    const HaltReport report = loopStopped("Arithmetic overflow.");
    EXPECT_TRUE(report.place.isEmpty());
    EXPECT_EQ(report.reason.toStdString(), "Arithmetic overflow");
    EXPECT_EQ(report.nextStep.toStdString(), "Press Start to try again from frame 1.");
}

} // namespace
} // namespace flipbook
