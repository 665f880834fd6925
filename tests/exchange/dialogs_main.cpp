// GoogleTest entry of the dialogs' tests: a widgets application, offscreen.

#include "support/TestPlatform.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <clocale>

// Runs every test with a widgets application alive, which the dialogs need.
int main(int argc, char** argv)
{
    // Only an unset platform is replaced by offscreen, so dialogs build without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    sarnelo::test::preparePlatform();
    QApplication app(argc, argv);
    // Numbers then parse and print with a point as the decimal separator.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
