// The ui tests' entry: one Qt application for the whole run, on the offscreen
// platform unless told otherwise, so the tests (and their listing, which ctest
// runs before them) need no screen.
#include "support/OffscreenPlatform.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    flipbook::testing::preferOffscreenPlatform();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
