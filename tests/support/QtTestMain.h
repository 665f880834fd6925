#pragma once
// One Qt Test program per subsystem: every test class registers itself with
// SARNELO_TEST_CLASS(Name); and the shared main() runs them in turn
// (offscreen). One class can be chosen with the variable SARNELO_TEST_CLASS.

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
    static const sarnelo::test::RegisterTest registered##Class(#Class, [] { return new Class; })
