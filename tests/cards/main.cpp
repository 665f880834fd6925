// The tests of the cards and directories, one Qt Test class per window
// family, run one after another offscreen.

#include "support/TestPlatform.h"

#include <QApplication>
#include <QLocale>
#include <QtTest>

#include <clocale>
#include <memory>
#include <vector>

std::unique_ptr<QObject> makePartLogicTests();
std::unique_ptr<QObject> makePartCardTests();
std::unique_ptr<QObject> makeBlockTests();
std::unique_ptr<QObject> makeDirectoryTests();
std::unique_ptr<QObject> makeSheetCardTests();
std::unique_ptr<QObject> makeOrdersCellsTests();

int main(int argc, char** argv)
{
    // The platform is prepared before QApplication is constructed, so the windows in the tests run
    // offscreen.
    sarnelo::test::preparePlatform();
    QApplication app(argc, argv);
    // Both the C library and Qt's default locale are set to C, so numbers use a decimal point; the
    // tests compare texts such as "4.00" and "20.5".
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    std::vector<std::unique_ptr<QObject>> suites;
    suites.push_back(makePartLogicTests());
    suites.push_back(makePartCardTests());
    suites.push_back(makeBlockTests());
    suites.push_back(makeDirectoryTests());
    suites.push_back(makeSheetCardTests());
    suites.push_back(makeOrdersCellsTests());
    // qExec returns the number of failed functions of a suite. Every suite runs even after a
    // failure, and the process exits with 1 if any failed.
    int failed = 0;
    for (const auto& suite : suites)
        failed += QTest::qExec(suite.get(), argc, argv);
    return failed == 0 ? 0 : 1;
}
