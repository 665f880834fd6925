// The shared library as the main program loads it: two entries and nothing else.

#include "cut.h"
#include "support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace cut::test {
namespace {

std::vector<MessageCatcher::Message> g_shown;

void Record(const char* text, const char* caption)
{
    g_shown.push_back({text, caption});
}

TEST(SharedLibrary, ExportsOnlyItsTwoEntries)
{
    void* library = dlopen(CUT_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto start = reinterpret_cast<bool (*)()>(dlsym(library, "start_sarnelo"));
    auto setSink = reinterpret_cast<void (*)(SarneloMessageSink)>(dlsym(library, "sarnelo_set_message_sink"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(setSink, nullptr);
    for (const char* hidden : {"_ZN3cut6EngineEv", "_ZN3cut11ShowMessageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_"})
        EXPECT_EQ(dlsym(library, hidden), nullptr) << hidden;

    // A run without registry and without settings file: one box, false.
    TempDir dir;
    const ScopedEnv registry("SARNELO_REGISTRY", dir.file("none.ini"));
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    g_shown.clear();
    setSink(&Record);
    EXPECT_FALSE(start());
    setSink(nullptr);
    std::filesystem::current_path(old);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], (MessageCatcher::Message{"Error", "Bad registry path"}));

    // The default sink writes "caption: text" to stderr.
    std::filesystem::current_path(dir.path());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(start());
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(old);
    EXPECT_EQ(err, "Bad registry path: Error\n");
    dlclose(library);
}

} // namespace
} // namespace cut::test
