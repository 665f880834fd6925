// The shared library as the main program loads it: two entries and nothing else.

#include "cut.h"
#include "support.h"

#include <gtest/gtest.h>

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
    const SharedLibrary library(CUT_SHARED_LIBRARY);
    ASSERT_TRUE(library.loaded()) << library.error();
    auto start = library.entry<bool()>("start_sarnelo");
    auto setSink = library.entry<void(SarneloMessageSink)>("sarnelo_set_message_sink");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(setSink, nullptr);
    for (const char* hidden : {"_ZN3cut6EngineEv", "_ZN3cut11ShowMessageERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_"})
        EXPECT_FALSE(library.exports(hidden)) << hidden;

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
}

} // namespace
} // namespace cut::test
