#pragma once

#include <QImage>
#include <gtest/gtest.h>

namespace flipbook {

// Whether two pictures have the same format, size and pixels; if not, says
// how many pixels differ and where the first one is, with both values.
::testing::AssertionResult samePixels(const QImage& actual, const QImage& expected);

} // namespace flipbook
