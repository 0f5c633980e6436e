#pragma once

#include <QSize>
#include <QString>

namespace flipbook {

// The plain words a frame that cannot be shown is reported with. Kept in one
// place so every path through the reader says the same thing for the same fault.
namespace picture_failure {

QString fileNotFound();
QString notRegularFile();
QString notAPicture();
QString incompleteOrDamaged();
QString keptChanging();
// The read was given up because its picture is no longer wanted.
QString abandoned();
QString tooLarge(QSize pixels);
QString tooLargeFile(qint64 bytes);
// A picture whose scans would take too long to decode, each a pass over all of it.
QString tooMuchWork(QSize pixels);
QString tooMuchImageData(QSize pixels);
QString outOfMemory(QSize pixels);
QString notEnoughMemory();

} // namespace picture_failure
} // namespace flipbook
