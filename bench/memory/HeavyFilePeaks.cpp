// The peak memory and the time of reading each of the tests' heavy files
// (a PNG claiming 100 million rows, a JPEG behind 512 MiB of XMP, progressive
// pictures at 100 MP, a 45-scan photo, ...), each in a process of its own:
//   peak_mb_<row> M MB, seconds_<row> S s, and peak_mb_worst, the highest.
// An argument names another build's picture_peak_probe to measure instead,
// an older reader's for one.
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/HeavyFiles.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace {

QString field(const QString& out, const char* name)
{
    const QRegularExpression line(QStringLiteral("^%1 (.*)$").arg(QLatin1String(name)),
                                  QRegularExpression::MultilineOption);
    return line.match(out).captured(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The fixtures paint their small pictures.
    const QGuiApplication app(argc, argv);
    const QString probe =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FLIPBOOK_PEAK_PROBE);
    double worst = 0;
    for (const flipbook::fixtures::HeavyFileRow& row : flipbook::fixtures::heavyFileRows()) {
        const flipbook::fixtures::FixtureFolder folder;
        const QString path = folder.path(QStringLiteral("M131.jpg"));
        row.write(path);
        QProcess child;
        child.start(probe, flipbook::fixtures::probeArguments(row, path));
        if (!child.waitForFinished(600'000) || child.exitCode() != 0) {
            std::fprintf(stderr, "%s: the probe did not finish\n", row.name);
            return 1;
        }
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const double peak = field(out, "peak_mb").toDouble();
        worst = std::max(worst, peak);
        // The verdict goes beside the figures, for whoever compares readers.
        std::fprintf(stderr, "%s: %s\n", row.name, qPrintable(field(out, "verdict")));
        std::printf("peak_mb_%s %.1f MB\n", row.name, peak);
        std::printf("seconds_%s %s s\n", row.name, qPrintable(field(out, "seconds")));
        std::fflush(stdout);
    }
    std::printf("peak_mb_worst %.1f MB\n", worst);
    return 0;
}
