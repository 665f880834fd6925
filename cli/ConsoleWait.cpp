/*
 * Implements the command line's waiter for a database busy with another program's write. The limit
 * is read once when the waiter is made. A non-empty waiting text installs a SIGINT handler that
 * only sets a flag, and keepWaiting reports that flag; an empty text puts back the handler that
 * was there before.
 */
#include "ConsoleWait.h"

#include <csignal>
#include <cstdio>

namespace sarnelo::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
using Handler = void (*)(int);
Handler g_previous = SIG_DFL;

extern "C" void interruptWait(int)
{
    g_interrupted = 1;
}

} // namespace

ConsoleWait::ConsoleWait()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("SARNELO_DB_WAIT", &ok);
    // A negative or unreadable value falls back to the default. SARNELO_DB_WAIT=30 gives 30000 ms,
    // and 0 gives 0.
    m_limitMs = qint64(ok && seconds >= 0 ? seconds : kDefaultWaitSeconds) * 1000;
}

void ConsoleWait::waiting(const QString& text)
{
    if (text.isEmpty()) {
        std::signal(SIGINT, g_previous);
        return;
    }
    // The flag is cleared for each new wait, so an earlier Ctrl+C does not end this one.
    g_interrupted = 0;
    g_previous = std::signal(SIGINT, interruptWait);
    // If installing failed, SIG_DFL is what the empty text restores later.
    if (g_previous == SIG_ERR)
        g_previous = SIG_DFL;
    std::fputs((text + QStringLiteral(" (Ctrl+C - прекратить ожидание)\n")).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

bool ConsoleWait::keepWaiting()
{
    return g_interrupted == 0;
}

} // namespace sarnelo::cli
