// Runs every test class of the variants' tests (Qt Test, offscreen).
// A class can be chosen with SARNELO_TEST_CLASS=Name.

#include "TestMain.h"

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
    QStandardPaths::setTestModeEnabled(true);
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
