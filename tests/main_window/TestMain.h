#pragma once
// One test program for the main window: every test class registers itself
// and main() runs them in turn.

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

namespace sarnelo::test {

using TestFactory = std::function<QObject*()>;
std::vector<std::pair<const char*, TestFactory>>& testClasses();

struct RegisterTest {
    RegisterTest(const char* name, TestFactory factory) { testClasses().emplace_back(name, std::move(factory)); }
};

} // namespace sarnelo::test

#define SARNELO_TEST_CLASS(Class) \
    static const sarnelo::test::RegisterTest registered##Class(#Class, [] { return new Class; });
