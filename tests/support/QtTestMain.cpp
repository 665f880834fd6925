// Runs every registered Qt Test class (offscreen).
// A class can be chosen with SARNELO_TEST_CLASS=Name.

#include "QtTestMain.h"

#include "TestPlatform.h"

#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

#include <clocale>
#include <memory>

namespace sarnelo::test {

std::vector<std::pair<const char*, TestFactory>>& testClasses()
{
    static std::vector<std::pair<const char*, TestFactory>> classes;
    return classes;
}

} // namespace sarnelo::test

int main(int argc, char** argv)
{
    // Windows keep their state in the user's configuration folder; tests use
    // a folder of their own.
    QStandardPaths::setTestModeEnabled(true);
    sarnelo::test::preparePlatform();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    const QByteArray only = qgetenv("SARNELO_TEST_CLASS");
    int failed = 0;
    for (const auto& [name, make] : sarnelo::test::testClasses()) {
        if (!only.isEmpty() && only != name)
            continue;
        std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed;
}
