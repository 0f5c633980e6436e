#include "ui/HaltReport.h"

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

TEST(HaltReport, AnyOtherErrorSaysWhatStartWillDo)
{
    const HaltReport report = loopStopped("Arithmetic overflow.");
    EXPECT_TRUE(report.place.isEmpty());
    EXPECT_EQ(report.reason.toStdString(), "Arithmetic overflow");
    EXPECT_EQ(report.nextStep.toStdString(), "Press Start to try again from frame 1.");
}

} // namespace
} // namespace flipbook
