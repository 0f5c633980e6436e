/*
 * Builds the text that ends up in PictureLoad::failure; succeeded() tests that string for
 * emptiness, so each function here must return non-empty text or a failed read would pass as a
 * picture.
 */
#include "picture/PictureFailures.h"

namespace flipbook::picture_failure {

QString fileNotFound()
{
    return QStringLiteral("file not found");
}

QString notRegularFile()
{
    return QStringLiteral("not a regular file");
}

QString notAPicture()
{
    return QStringLiteral("not a picture this program can read");
}

QString incompleteOrDamaged()
{
    return QStringLiteral("the file is incomplete or damaged");
}

QString keptChanging()
{
    return QStringLiteral("the file kept changing while it was being read");
}

QString endedBeforeItsSize()
{
    return QStringLiteral("the file ended before its size");
}

// Reported after the last attempt only if no attempt saw the size or time move; a single one that
// did gives keptChanging() instead.
QString wentBeyondItsSize()
{
    return QStringLiteral("the file went on beyond its size");
}

QString tooLarge(QSize pixels)
{
    // Each arg() fills the lowest-numbered marker left, so width must come first: QSize(60000,
    // 50000) gives "too large (60000 x 50000 pixels)".
    return QStringLiteral("too large (%1 x %2 pixels)").arg(pixels.width()).arg(pixels.height());
}

QString tooLargeFile(qint64 bytes)
{
    return QStringLiteral("too large (%1 bytes)").arg(bytes);
}

QString tooMuchWork(QSize pixels)
{
    return QStringLiteral("too large (too many scans for a picture of %1 x %2 pixels)")
        .arg(pixels.width())
        .arg(pixels.height());
}

QString tooMuchImageData(QSize pixels)
{
    return QStringLiteral("too large (too much image data for a picture of %1 x %2 pixels)")
        .arg(pixels.width())
        .arg(pixels.height());
}

QString notEnoughMemory()
{
    // PictureReader::read calls this while handling std::bad_alloc; the literal's static data
    // needs no heap allocation there.
    return QStringLiteral("not enough memory to read the file");
}

QString outOfMemory(QSize pixels)
{
    return QStringLiteral("not enough memory for a picture of %1 x %2 pixels")
        .arg(pixels.width())
        .arg(pixels.height());
}

QString stopped()
{
    return QStringLiteral("reading was stopped");
}

} // namespace flipbook::picture_failure
