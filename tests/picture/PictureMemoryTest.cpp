// Files small or legal that a careless reader takes past 1 GB of memory:
// each is read in a process of its own, whose peak of resident memory is
// checked along with the verdict.
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/HeavyFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

using namespace fixtures;

// The whole program must stay under 1 GB; the reader alone in a process of
// its own has less around it, so this leaves room for the window. The same
// holds under AddressSanitizer, whose shadow memory adds about a tenth here.
constexpr double kPeakLimitMb = 1000;

struct ProbeResult {
    QString verdict;
    double peakMb = -1;
};

ProbeResult probe(const QStringList& arguments)
{
    QProcess child;
    child.start(QStringLiteral(FLIPBOOK_PEAK_PROBE), arguments);
    if (!child.waitForFinished(300'000) || child.exitCode() != 0) {
        return {QStringLiteral("the probe did not finish: ") +
                    QString::fromLocal8Bit(child.readAllStandardError()),
                -1};
    }
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const auto field = [&out](const char* name) {
        const QRegularExpression line(QStringLiteral("^%1 (.*)$").arg(QLatin1String(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(out).captured(1);
    };
    return {field("verdict"), field("peak_mb").toDouble()};
}

class PictureMemoryTest : public ::testing::TestWithParam<HeavyFileRow> {};

TEST_P(PictureMemoryTest, ShowsOrFailsAsTheTableSaysUnder1GB)
{
    const HeavyFileRow& row = GetParam();
    const FixtureFolder folder;
    const QString path = folder.path(QStringLiteral("M131.jpg"));
    row.write(path);

    const ProbeResult result = probe(probeArguments(row, path));

    const QString expected =
        row.shown ? QStringLiteral("shown %1x%2").arg(row.shown->width()).arg(row.shown->height())
                  : QStringLiteral("failed ") + row.failure;
    EXPECT_EQ(result.verdict.toStdString(), expected.toStdString());
    EXPECT_GT(result.peakMb, 0);
    EXPECT_LT(result.peakMb, kPeakLimitMb);
}

INSTANTIATE_TEST_SUITE_P(HeavyFiles, PictureMemoryTest, ::testing::ValuesIn(heavyFileRows()),
                         [](const ::testing::TestParamInfo<HeavyFileRow>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace flipbook
