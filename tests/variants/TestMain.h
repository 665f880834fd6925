#pragma once
// One test program for the variants and the cutting run dialog: every test
// class registers itself and main() runs them in turn (offscreen).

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

#define SARNELO_REGISTER_TEST(Class) \
    static const sarnelo::test::RegisterTest registered##Class(#Class, [] { return new Class; })
