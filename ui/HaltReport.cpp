/*
 * Builds the texts of a halt report, blaming a folder, a file or no place, and brings messages
 * from elsewhere into one style.
 */
#include "ui/HaltReport.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace flipbook {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("HaltReport", text);
}

QString startAgain()
{
    return tr("Press Start to try again from frame 1.");
}

} // namespace

QString asReason(const QString& text)
{
    QString reason = text.trimmed();
    // Takes off every trailing stop: "read failed..." ends as "Read failed".
    while (reason.endsWith(u'.')) {
        reason.chop(1);
    }
    // Text of only full stops is empty by now, with no first letter to raise.
    if (!reason.isEmpty()) {
        reason[0] = reason[0].toUpper();
    }
    return reason;
}

HaltReport frameNotShown(int frame, const QString& path, const QString& reason)
{
    const QString summary = tr("Frame %1 could not be shown.").arg(frame);
    // For "a/b/7.bmp" this is "a/b"; if missing, the reason names "b" and the reader's own is
    // dropped.
    const QFileInfo folder(QFileInfo(path).path());
    if (!folder.exists()) {
        return {summary, tr("Folder"), folder.filePath(),
                tr("The folder %1 is missing").arg(folder.fileName()), startAgain()};
    }
    return {summary, tr("File"), path, asReason(reason), startAgain()};
}

HaltReport loopStopped(const QString& message)
{
    return {tr("The flip-book has stopped."), {}, {}, asReason(message), startAgain()};
}

} // namespace flipbook
