#include "ui/MessageBoxReport.h"

#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>

namespace flipbook {
namespace {

// About as wide as a message box grows for its text of its own accord; a
// longer path goes on over more lines.
constexpr int kWidestPathLinePx = 480;

bool isSeparator(QChar c)
{
    return c == u'/' || c == QDir::separator();
}

// The heading and the path, as lines that each end after a separator (the
// last one excepted) and are no wider than the limit unless one folder's
// name alone is.
QStringList placeLines(const QString& heading, const QString& path, const QFontMetrics& metrics)
{
    QStringList lines{heading};
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isSeparator(path[i]) && i + 1 < path.size()) {
            continue;
        }
        const QString piece = path.mid(pieceStart, i + 1 - pieceStart);
        pieceStart = i + 1;
        if (lines.back() != heading &&
            metrics.horizontalAdvance(lines.back() + piece) > kWidestPathLinePx) {
            lines.append(piece);
        } else {
            lines.back() += piece;
        }
    }
    return lines;
}

QString paragraph(const QString& text)
{
    return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

QString richDetails(const HaltReport& report, const QFontMetrics& metrics)
{
    QString details;
    if (!report.place.isEmpty()) {
        QStringList lines =
            placeLines(report.placeKind + QStringLiteral(": "), report.place, metrics);
        for (QString& line : lines) {
            line = line.toHtmlEscaped();
        }
        // Lines laid out as given: no break but the ones made here.
        details += QStringLiteral("<p style=\"white-space:pre\">%1</p>")
                       .arg(lines.join(QStringLiteral("<br>")));
    }
    details += paragraph(QObject::tr("Reason: %1").arg(report.reason));
    details += paragraph(report.nextStep);
    return details;
}

} // namespace

MessageBoxReport::MessageBoxReport(QWidget* owner) : m_owner(owner) {}

void MessageBoxReport::report(const HaltReport& report)
{
    // One report at a time: a second failure replaces the first rather than
    // stacking boxes on top of each other.
    withdraw();
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Flipbook"),
                                report.summary.toHtmlEscaped(), QMessageBox::Ok, m_owner);
    box->setObjectName(QStringLiteral("FrameErrorReport"));
    box->setTextFormat(Qt::RichText);
    box->setInformativeText(richDetails(report, QFontMetrics(box->font())));
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_open = box;
    box->setWindowModality(Qt::NonModal);
    box->show();
    // Not modal, yet the report is what the user reads next: its OK answers
    // Return as a modal box's would.
    box->activateWindow();
}

void MessageBoxReport::withdraw()
{
    if (m_open) {
        m_open->close();
    }
}

} // namespace flipbook
