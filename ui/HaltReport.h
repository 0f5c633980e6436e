#pragma once

#include <QString>

namespace flipbook {

// What the window tells the user when the flip-book halts: what happened,
// where (when a file or folder is to blame), why, and what Start will do.
struct HaltReport {
    QString summary;
    // "File" or "Folder"; empty when no place is to blame.
    QString placeKind;
    QString place;
    // One short sentence: a capital first, no full stop.
    QString reason;
    QString nextStep;
};

// A frame that could not be shown: the file and the reader's reason, or the
// frames folder when the system cannot look into it (missing, gone with its
// filesystem, not to be entered), since then every file is out of reach.
HaltReport frameNotShown(int frame, const QString& path, const QString& reason);

// Any other error that halted the loop, with its own message as the reason.
HaltReport loopStopped(const QString& message);

// The reasons come from several readers and the run time, in their own
// styles; the report writes each as one short sentence.
QString asReason(const QString& text);

} // namespace flipbook
