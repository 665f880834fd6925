/*
 * Runs the import-cad and cells commands against a database location, reusing the main window's
 * import and storage cell logic. Each command checks its arguments before opening the database,
 * and a mismatch returns the usage exit code with its own usage lines. The import runs with an
 * answering dialog service in force, so the import's replacement question is answered from the
 * --replace option and echoed to standard output. The import's outcome then becomes one printed
 * line and an exit code.
 */
#include "CadCommands.h"

#include "Cli.h"
#include "common/Database.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "database/Connection.h"
#include "main_window/CadImport.h"
#include "main_window/cards/CellLogic.h"

#include <QFileInfo>

namespace sarnelo::cli {

namespace {

Database openDatabase(const QString& dir)
{
    // Both commands connect under the same connection name as the rest of the command line, after
    // normalizing the location.
    return connectDatabase(normalizedLocation(dir), QStringLiteral("sarnelo-cli"));
}

// Answers the replacement question as the option says and prints what the
// window would show.
class AnsweringDialogs : public DialogService {
public:
    AnsweringDialogs(Answer answer, QTextStream& out) : m_answer(answer), m_out(out) {}
    // Every question gets the fixed answer, and the echo adds Да for Yes and Нет for anything
    // else.
    Answer question(const QString& text, const QString&, bool) override
    {
        m_out << text << (m_answer == Answer::Yes ? " — Да" : " — Нет") << "\n";
        return m_answer;
    }
    void message(const QString& text, const QString&) override { m_out << text << "\n"; }
    void error(const QString& text, const QString&) override { m_out << text << "\n"; }

private:
    Answer m_answer;
    QTextStream& m_out;
};

// Prints the given usage lines and gives the usage exit code, 2.
int usage(QTextStream& err, const char* text)
{
    err << QString::fromUtf8(text) << "\n";
    return UsageError;
}

} // namespace

int importCadCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // The answer stays No unless exactly four arguments end in --replace yes. Four arguments with
    // another third word, or with a fourth word other than yes or no, fall through to the count
    // check and become a usage error, as does any count other than 2 or 4.
    Answer replace = Answer::No;
    if (args.size() == 4 && args[2] == QLatin1String("--replace") &&
        (args[3] == QLatin1String("yes") || args[3] == QLatin1String("no")))
        replace = args[3] == QLatin1String("yes") ? Answer::Yes : Answer::No;
    else if (args.size() != 2)
        return usage(err, "import-cad: нужны каталог базы данных и файл TRELMRAS.DBF\n"
                          "Использование: sarnelo-cli import-cad DIR FILE [--replace yes|no]");
    if (!QFileInfo(args[1]).isFile()) {
        err << "Не найден файл " << args[1] << "\n";
        return Failure;
    }
    // The database is opened only after the file is known to exist.
    Database db = openDatabase(args[0]);
    AnsweringDialogs dialogs(replace, out);
    // Declared after dialogs, so it is destroyed first and never outlives the service it was
    // given.
    ScopedDialogService scope(dialogs);
    NoProgress progress;
    const CadImportResult r =
        importCadFile(db, args[1], progress, [&](const QString& line) { out << line << "\n"; });
    switch (r.outcome) {
    case CadImportResult::Outcome::Stopped:
        // Lines the import already printed are flushed ahead of the error, so the error comes
        // after them.
        out.flush();
        err << r.error << "\n";
        return Failure;
    case CadImportResult::Outcome::Declined:
        out << "Набор деталей по заказу № " << r.order << " не заменен\n";
        break;
    case CadImportResult::Outcome::Empty:
        out << "Файл не содержит деталей\n";
        break;
    case CadImportResult::Outcome::Imported:
        // The count of replaced parts is added only when it is nonzero.
        out << "Заказ № " << r.order << ": загружено деталей " << r.imported << ", из них блоков " << r.blocks;
        if (r.replaced)
            out << ", заменено прежних деталей " << r.replaced;
        out << "\n";
        break;
    }
    // Declined, Empty and Imported all end in success; only Stopped fails.
    return Success;
}

int cellsCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QStringList ops = {QStringLiteral("auto"), QStringLiteral("clear"), QStringLiteral("rebind")};
    // The operation word must be exactly one of the three, and only two arguments are allowed.
    if (args.size() != 2 || !ops.contains(args[1]))
        return usage(err, "cells: нужны каталог базы данных и auto, clear или rebind\n"
                          "Использование: sarnelo-cli cells DIR auto|clear|rebind");
    Database db = openDatabase(args[0]);
    if (args[1] == QLatin1String("auto")) {
        out << "Остатков положено в ячейки хранения: " << placeRemnantsAutomatically(db) << "\n";
    } else if (args[1] == QLatin1String("clear")) {
        clearAllCells(db);
        out << "Все ячейки хранения пусты\n";
    } else {
        out << "Ячеек привязано к остаткам: " << rebindCells(db) << "\n";
    }
    return Success;
}

} // namespace sarnelo::cli
