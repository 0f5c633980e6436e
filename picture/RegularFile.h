#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace flipbook {

// Reads the whole of a regular file into a buffer kept by the caller, or says
// why not. Anything else at the path (a folder, a pipe, a device) is refused
// before it is opened, and again on the opened descriptor, which is opened so
// that it cannot block: reading a pipe or a device could hang the window.
// A file whose size or time stamps change while it is read is read again, so
// a file being replaced or rewritten is not handed back half old, half new.
// A writer that overwrites the bytes in place, same size, within one step of
// the file system's clock, can still go unseen: only a lock would tell.
std::optional<QString> readRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes);

} // namespace flipbook
