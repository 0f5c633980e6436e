// The picture tests' entry: one Qt Gui application for the run, so Qt's image
// readers and the fixtures' painter find their plug-ins, on the offscreen
// platform unless told otherwise, so no screen is needed.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
