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
// The size or the time of the file moved between the checks around a read.
QString keptChanging();
// The reads ended before the size the system gives for the file, though
// nothing about it changed: a network file cut short, a filesystem that lies.
QString endedBeforeItsSize();
// Reads went on past that size, every time, with nothing about the file changed.
QString wentBeyondItsSize();
QString tooLarge(QSize pixels);
QString tooLargeFile(qint64 bytes);
// A picture whose scans would take too long to decode, each a pass over all of it.
QString tooMuchWork(QSize pixels);
QString tooMuchImageData(QSize pixels);
QString outOfMemory(QSize pixels);
QString notEnoughMemory();
// The caller stopped the read before the picture was whole.
QString stopped();

} // namespace picture_failure
} // namespace flipbook
