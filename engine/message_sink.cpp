/*
 * Hands every engine message to a sink the host may replace; by default, or after a null sink,
 * messages go to stderr as "caption: text".
 */
#include "message_sink.h"

#include "cut.h"

#include <atomic>
#include <cstdio>

namespace cut {
namespace {

void WriteToStderr(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}

std::atomic<SarneloMessageSink> g_sink{&WriteToStderr};

} // namespace

void ShowMessage(const std::string& text, const std::string& caption)
{
    g_sink.load()(text.c_str(), caption.c_str());
}

} // namespace cut

extern "C" CUT_EXPORT void sarnelo_set_message_sink(SarneloMessageSink sink)
{
    // Null falls back to stderr, so ShowMessage never calls a null sink.
    cut::g_sink.store(sink ? sink : &cut::WriteToStderr);
}
