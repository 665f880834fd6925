#pragma once
// Every question and message of the program goes through one dialog service,
// so that a test can answer "Да" or "Нет" and read what was shown, and a
// command-line run never blocks on a window.

#include <QString>
#include <QStringList>

#include <deque>

namespace sarnelo {

enum class Answer { Yes, No, Cancel, Ok };

class DialogService {
public:
    virtual ~DialogService() = default;

    // A Yes/No question ("Да" / "Нет"); withCancel adds "Отмена".
    virtual Answer question(const QString& text, const QString& caption = {}, bool withCancel = false) = 0;
    // An information message with "OK".
    virtual void message(const QString& text, const QString& caption = {}) = 0;
    // An error message with "OK".
    virtual void error(const QString& text, const QString& caption = {}) = 0;

    // The service in use; a console service until the program installs another.
    static DialogService& current();
    // Installs a service (not owned); nullptr restores the console service.
    static void install(DialogService* service);
};

// Answers questions with a fixed answer and writes messages to standard
// error: the service of the command line.
class ConsoleDialogService : public DialogService {
public:
    explicit ConsoleDialogService(Answer answer = Answer::Yes) : m_answer(answer) {}
    Answer question(const QString& text, const QString& caption, bool withCancel) override;
    void message(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;
private:
    Answer m_answer;
};

// For tests: answers from a queue (Yes when it runs dry) and records every
// text it was shown, questions and messages alike, in order.
class RecordingDialogService : public DialogService {
public:
    std::deque<Answer> answers;
    QStringList shown;          // texts in the order they were shown
    QStringList captions;

    Answer question(const QString& text, const QString& caption, bool withCancel) override;
    void message(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;
};

// Installs a service for the lifetime of a scope.
class ScopedDialogService {
public:
    explicit ScopedDialogService(DialogService& s) { DialogService::install(&s); }
    ~ScopedDialogService() { DialogService::install(nullptr); }
};

} // namespace sarnelo
