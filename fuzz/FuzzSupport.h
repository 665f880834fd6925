#pragma once
// What the fuzz targets share: Qt started once per process, a temporary
// program folder, one database made once and every stored change rolled
// back after each input, and a dialog service that answers without a window.
//
// A reader's expected refusals (DbError, DbfError) are caught by the targets;
// anything else (a crash, a sanitizer report, another exception, a hang) is a
// fault that libFuzzer reports.

#include "common/Database.h"
#include "common/DialogService.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace sarnelo::fuzz {

// Starts Qt (QCoreApplication), installs the silent dialog service and
// silences the engine library's message boxes. Safe to call repeatedly.
void start();

// The process's temporary folder, with a trailing "/".
QString workDir();

// Writes the input as the file NAME of the work folder; returns its path.
QString writeInput(const QString& name, const uint8_t* data, size_t size);
QString writeInput(const QString& name, const QByteArray& bytes);

// The process's database folder (with "/") and its database: made once by
// the creation script with the demo workshop, so that the readers meet
// existing orders, kinds and variants.
QString databaseDir();
const Database& database();

// Runs FN inside a transaction that is rolled back afterwards, whatever FN
// stored (the readers' own transactions nest inside it).
template <class Fn>
void rolledBack(Fn&& fn)
{
    const Database& db = database();
    db.begin();
    try {
        fn();
    } catch (...) {
        db.rollback();
        throw;
    }
    db.rollback();
}

// The dialog service of the fuzz runs: every question gets ANSWER, messages
// are dropped. Counts what it was shown, so that a target can tell a
// refusal the user saw.
class SilentDialogs : public DialogService {
public:
    Answer answer = Answer::Yes;
    int shown = 0;
    Answer question(const QString&, const QString&, bool) override
    {
        ++shown;
        return answer;
    }
    void message(const QString&, const QString&) override { ++shown; }
    void error(const QString&, const QString&) override { ++shown; }
};
SilentDialogs& dialogs();

} // namespace sarnelo::fuzz
