/*
 * Keeps one process-wide pointer to the installed service, and current() hands out that service or
 * a console fallback. The console variant prints each text to standard error and answers questions
 * with its fixed answer. The recording variant appends every text and caption to its lists and
 * takes answers from its queue.
 */
#include "DialogService.h"

#include <cstdio>

namespace sarnelo {

namespace {
DialogService* g_service = nullptr;

void printLine(const QString& caption, const QString& text)
{
    // An empty caption prints the text alone; otherwise the line reads "caption: text".
    const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}
} // namespace

DialogService& DialogService::current()
{
    // Built on first use and kept until exit, so current() always has a service to return; it
    // answers Yes, the constructor's default.
    static ConsoleDialogService console;
    return g_service ? *g_service : console;
}

void DialogService::install(DialogService* service) { g_service = service; }

Answer ConsoleDialogService::question(const QString& text, const QString& caption, bool)
{
    printLine(caption, text + (m_answer == Answer::Yes ? QStringLiteral(" — Да") : QStringLiteral(" — Нет")));
    return m_answer;
}

void ConsoleDialogService::message(const QString& text, const QString& caption) { printLine(caption, text); }
void ConsoleDialogService::error(const QString& text, const QString& caption) { printLine(caption, text); }

Answer RecordingDialogService::question(const QString& text, const QString& caption, bool)
{
    shown << text;
    captions << caption;
    // An empty queue answers Yes, so a test needs to queue only the answers that differ.
    if (answers.empty())
        return Answer::Yes;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

void RecordingDialogService::message(const QString& text, const QString& caption)
{
    shown << text;
    captions << caption;
}

void RecordingDialogService::error(const QString& text, const QString& caption)
{
    shown << text;
    captions << caption;
}

} // namespace sarnelo
