#include "ui/HaltReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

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
    const QFileInfo folder(QFileInfo(path).path());
    // The folder is to blame only when the system cannot look into it. It is
    // missing only when the system says so; a filesystem that has gone away
    // or a folder the user may not enter says why in the system's own words.
    std::error_code failure;
    const std::filesystem::file_status found = std::filesystem::status(
        std::filesystem::path(QFile::encodeName(folder.filePath()).toStdString()), failure);
    if (found.type() == std::filesystem::file_type::not_found &&
        failure == std::errc::no_such_file_or_directory) {
        return {summary, tr("Folder"), folder.filePath(),
                tr("The folder %1 is missing").arg(folder.fileName()), startAgain()};
    }
    if (failure) {
        return {summary, tr("Folder"), folder.filePath(),
                asReason(QString::fromLocal8Bit(failure.message())), startAgain()};
    }
    return {summary, tr("File"), path, asReason(reason), startAgain()};
}

HaltReport loopStopped(const QString& message)
{
    return {tr("The flip-book has stopped."), {}, {}, asReason(message), startAgain()};
}

} // namespace flipbook
