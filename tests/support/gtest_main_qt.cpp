// GoogleTest entry for tests that use Qt: a core application must exist for
// the SQL drivers and the file helpers.

#include "TestPlatform.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    sarnelo::test::preparePlatform();
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
