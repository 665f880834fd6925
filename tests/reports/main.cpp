// GoogleTest entry of the reports' tests: pages are painted with fonts and
// the dialogs are shown, so a widgets application is needed; it runs
// offscreen.

#include "support/TestPlatform.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    sarnelo::test::preparePlatform();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
