/*
 * Compares two images in stages, format and size first, then pixels row by row, counting every
 * difference but describing only the first.
 */
#include "support/SamePixels.h"

#include <QString>

namespace flipbook {

::testing::AssertionResult samePixels(const QImage& actual, const QImage& expected)
{
    // Equal sizes keep the loops' coordinates valid in both images; two null images pass, having
    // no pixels.
    if (actual.format() != expected.format() || actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "format " << actual.format() << " at " << actual.width() << " x "
               << actual.height() << ", expected format " << expected.format() << " at "
               << expected.width() << " x " << expected.height();
    }
    // Pixels compared as QRgb, so the unused byte of RGB32 does not count.
    qint64 differing = 0;
    QString first;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // The count rises only on a mismatch, and its old value is 0 just once, so later
            // mismatches leave the text alone.
            if (actual.pixel(x, y) != expected.pixel(x, y) && differing++ == 0) {
                // Eight hex digits, alpha first: opaque red reads ffff0000.
                first = QStringLiteral("(%1, %2) is %3, expected %4")
                            .arg(x)
                            .arg(y)
                            .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                            .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
            }
        }
    }
    if (differing > 0) {
        return ::testing::AssertionFailure()
               << differing << " pixels differ; the first: " << first.toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace flipbook
