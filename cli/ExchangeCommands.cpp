/*
 * Runs the export and import commands of the exchange plug-in from the command line. Each command
 * parses its arguments into Options and installs a CliDialogs as the current dialog service, so
 * questions and messages raised during the command go to its output. It then opens the database
 * named by the first positional argument and dispatches on the second, the format name. Exports
 * try the part formats of partFormats() first, then stock sheets and statistics, then the
 * variant-based formats that need --variant. Imports print the count of loaded records, except the
 * Invertor import, which reports its own result.
 */
#include "ExchangeCommands.h"

#include "common/DialogService.h"
#include "common/Files.h"
#include "database/Directories.h"
#include "common/dbf/DbfTable.h"
#include "plugins/exchange/ExchangeData.h"
#include "plugins/exchange/Imports.h"
#include "plugins/exchange/InvertorImport.h"
#include "plugins/exchange/PartExports.h"
#include "plugins/exchange/VariantExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sarnelo::cli {

using namespace sarnelo::exchange;

namespace {

// Messages of the exports go to the command's output; questions get the
// answer of --answer (yes by default).
class CliDialogs : public DialogService {
public:
    CliDialogs(QTextStream& out, Answer answer) : m_out(out), m_answer(answer) {}
    // Writes the question with the preset answer word after it, so the transcript shows what was
    // decided without waiting for input. The title and flag arguments are ignored.
    Answer question(const QString& text, const QString&, bool) override
    {
        m_out << text << (m_answer == Answer::Yes ? " Да" : " Нет") << "\n";
        return m_answer;
    }
    // Trimmed so that messages ending in line breaks do not leave blank lines in the output.
    void message(const QString& text, const QString&) override { m_out << text.trimmed() << "\n"; }
    void error(const QString& text, const QString&) override { m_out << text << "\n"; }

private:
    // Held by reference, so the stream must outlive the object. The commands build it from their
    // Context's stream, which outlives the local dialogs object.
    QTextStream& m_out;
    Answer m_answer;
};

// Parsed arguments shared by export and import; each format reads only the options it needs.
struct Options {
    QStringList positional;
    QString variant;
    ListFilters filters;
    NoteChoice note = NoteChoice::OrderAndNumber;
    // Set only when --note appears, so an export can tell an explicit choice from the default and
    // otherwise use the format's own choice.
    bool noteGiven = false;
    bool cellInNote = false;
    bool primInNote = false;
    Answer answer = Answer::Yes;
};

// Walks the arguments once. Options with a value take the next argument through the value lambda,
// which advances i; any other text not starting with -- is positional. A repeated option
// overwrites the earlier value. Exactly three positionals are required: database directory, format
// and file.
Options parse(const QStringList& args, const char* command)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        // Throws BadUsage when the option is the last argument. For example, {dir, fmt, file,
        // --variant} fails at --variant instead of reading past the end.
        const auto value = [&]() {
            if (i + 1 >= args.size())
                throw BadUsage{QStringLiteral("%1: у %2 нет значения").arg(QLatin1String(command), a)};
            return args[++i];
        };
        if (a == QLatin1String("--variant"))
            o.variant = value();
        else if (a == QLatin1String("--tmat"))
            o.filters.tmat = value();
        else if (a == QLatin1String("--mat"))
            o.filters.mat = value();
        else if (a == QLatin1String("--order"))
            o.filters.order = value();
        else if (a == QLatin1String("--thickness")) {
            // A text that is not a number is refused rather than taken as zero.
            bool ok = false;
            o.filters.thickness = value().toDouble(&ok);
            if (!ok)
                throw BadUsage{QStringLiteral("%1: толщина должна быть числом").arg(QLatin1String(command))};
        } else if (a == QLatin1String("--note")) {
            const QString v = value();
            if (v != QLatin1String("1") && v != QLatin1String("2") && v != QLatin1String("3"))
                throw BadUsage{QStringLiteral("%1: --note ожидает 1, 2 или 3").arg(QLatin1String(command))};
            // --note 1, 2 and 3 become NoteChoice 0, 1 and 2. For example, --note 2 gives
            // NoteChoice(1).
            o.note = NoteChoice(v.toInt() - 1);
            o.noteGiven = true;
        } else if (a == QLatin1String("--cell"))
            o.cellInNote = true;
        else if (a == QLatin1String("--prim"))
            o.primInNote = true;
        else if (a == QLatin1String("--answer")) {
            const QString v = value();
            if (v != QLatin1String("yes") && v != QLatin1String("no"))
                throw BadUsage{QStringLiteral("%1: --answer ожидает yes или no").arg(QLatin1String(command))};
            o.answer = v == QLatin1String("yes") ? Answer::Yes : Answer::No;
        } else if (a.startsWith(QLatin1String("--")))
            throw BadUsage{QStringLiteral("%1: неизвестный аргумент \"%2\"").arg(QLatin1String(command), a)};
        else
            o.positional << a;
    }
    if (o.positional.size() != 3)
        throw BadUsage{QStringLiteral("%1: нужны каталог базы данных, формат и файл").arg(QLatin1String(command))};
    return o;
}

QString programTemplates()
{
    // Templates are looked up next to the running executable, not in the current directory.
    return templateDir(QCoreApplication::applicationDirPath());
}

// Turns a variant name into its NBVR. An empty name is a usage error, because only the formats
// that call this need --variant. Zero or several matches are a database error, so an ambiguous
// name never picks one of its variants.
qint64 variantId(const Database& db, const QString& name)
{
    if (name.isEmpty())
        throw BadUsage{QStringLiteral("export: для этого формата нужен --variant НАЗВАНИЕ")};
    RecordSet v = db.select(QStringLiteral("select NBVR from RVR where VNAME = ? order by NBVR"), {name});
    if (v.count() != 1)
        throw DbError(QStringLiteral("Вариант с названием \"%1\" не найден или не единственный").arg(name));
    return v.i64("NBVR");
}

// Maps part-export format names to PartFormat. It is built on first use, and cmdExport matches the
// format argument against these names.
const QList<std::pair<QString, PartFormat>>& partFormats()
{
    static const QList<std::pair<QString, PartFormat>> f = {{"cut194", PartFormat::Cutting194},
                                                             {"cut200", PartFormat::Cutting200},
                                                             {"astra", PartFormat::Astra},
                                                             {"bestcut", PartFormat::BestCut},
                                                             {"reidet", PartFormat::Reidet}};
    return f;
}

// Declared here so cmdImport can call it; it is defined after cmdImport.
int importInvertorCommand(const Database& db, const QString& file, QTextStream& out);

} // namespace

int cmdExport(Context& c)
{
    const Options o = parse(c.args, "export");
    const QString format = o.positional[1];
    // Made absolute so the messages and the archive's exact path name the file regardless of the
    // working directory.
    const QString file = QFileInfo(o.positional[2]).absoluteFilePath();
    CliDialogs dialogs(c.out, o.answer);
    // While scope lives, DialogService::current() below reaches these dialogs, so the closing
    // messages are written to c.out.
    ScopedDialogService scope(dialogs);
    Database db = openDb(o.positional[0]);
    const int ov = settingsOv(db);

    for (const auto& [name, f] : partFormats()) {
        if (name != format)
            continue;
        RecordSet parts = selectParts(db, ov, o.filters);
        RecordSet stock = selectStock(db, ov, o.filters);
        // An explicit --note wins. Otherwise formatNoteChoice chooses for this format, given
        // OrderAndNumber.
        const NoteChoice note = o.noteGiven ? o.note : formatNoteChoice(f, NoteChoice::OrderAndNumber);
        parts.first();
        // The order of the first selected part is passed as the current order; with no parts the
        // order is empty.
        const QString currentOrder = parts.isEmpty() ? QString() : parts.str("CUSTNUM");
        writePartExport(f, db, parts, stock, note, currentOrder, programTemplates(), file);
        DialogService::current().message(partExportMessage(f, file));
        return Success;
    }
    if (format == QLatin1String("reilst")) {
        RecordSet stock = selectStock(db, ov, o.filters);
        writeStockSheets(stock, o.cellInNote, o.primInNote, programTemplates(), file);
        DialogService::current().message(stockSheetsMessage(file));
        return Success;
    }
    if (format == QLatin1String("reilstst")) {
        writeStockStatistics(db, o.filters, programTemplates(), file);
        DialogService::current().message(statisticsMessage(file));
        return Success;
    }

    const QFileInfo target(file);
    if (format == QLatin1String("variant") || format == QLatin1String("variant-stats")) {
        // FILE names the file itself: "V" or "S" + name + ".dbf".
        const qint64 nbvr = variantId(db, o.variant);
        // For V123.dbf the base is V123, the prefix check passes, and 123 (base.mid(1)) is used as
        // the name.
        const QString base = target.completeBaseName();
        const QChar prefix = format == QLatin1String("variant") ? QLatin1Char('V') : QLatin1Char('S');
        // compare() is nonzero when the suffix differs, so any suffix other than dbf, in any
        // letter case, is refused. For example, s12.DBF passes for variant-stats.
        if (!base.startsWith(prefix, Qt::CaseInsensitive) || target.suffix().compare("dbf", Qt::CaseInsensitive))
            throw BadUsage{QStringLiteral("export: файл варианта называется %1НАЗВАНИЕ.dbf").arg(prefix)};
        const QList<qint64> sections = sectionIds(db, nbvr);
        // Statistics go into the folder of the named file under the name without its prefix. The
        // exporter's bool becomes the exit code.
        if (format == QLatin1String("variant-stats"))
            return exportVariantStatistics(db, sections, target.absolutePath(), base.mid(1), programTemplates())
                       ? Success
                       : Failure;
        ArchiveRequest r;
        r.nbvr = nbvr;
        r.sections = sections;
        r.name = base.mid(1);
        r.dbDir = dirArg(o.positional[0]);
        r.templateFolder = programTemplates();
        // The command writes the file where it is named, not in the date
        // folder of the dialog, so that the message names where it lies.
        r.targetDir = target.absolutePath();
        r.exactPath = file;
        // Only a Refused outcome fails the command; any other outcome counts as success.
        return exportVariantArchive(db, r) == ArchiveOutcome::Refused ? Failure : Success;
    }
    if (format == QLatin1String("dxf")) {
        // Each path the DXF export returns is printed on its own line, so a script can collect
        // them.
        const QStringList paths = exportVariantDxf(db, sectionIds(db, variantId(db, o.variant)), file);
        for (const QString& p : paths)
            c.out << p << "\n";
        return Success;
    }
    if (format == QLatin1String("csv")) {
        writeBinaryFile(file, variantCsv(db, sectionIds(db, variantId(db, o.variant))));
        return Success;
    }
    // Reached only when no branch above matched the format.
    throw BadUsage{QStringLiteral("export: неизвестный формат \"%1\"").arg(format)};
}

int cmdImport(Context& c)
{
    const Options o = parse(c.args, "import");
    const QString format = o.positional[1];
    // Unlike in export, the path is used as given, not made absolute.
    const QString file = o.positional[2];
    CliDialogs dialogs(c.out, o.answer);
    ScopedDialogService scope(dialogs);
    Database db = openDb(o.positional[0]);
    int n = 0;
    if (format == QLatin1String("parts-txt")) {
        n = importPartsTextFile(db, file);
    } else if (format == QLatin1String("stock-txt")) {
        n = importStockTextFile(db, file);
    } else if (format == QLatin1String("reidet") || format == QLatin1String("reilst")) {
        // The table file is looked up first, so a missing table gives a DbError naming the file
        // before openToImport runs.
        if (!QFileInfo(dbf::findTableFile(file)).isFile())
            throw DbError(QStringLiteral("Не найден файл %1").arg(file));
        const dbf::DbfTable table = dbf::DbfTable::openToImport(file);
        n = format == QLatin1String("reidet") ? importPartsDbf(db, table) : importStockDbf(db, table);
    } else if (format == QLatin1String("invertor")) {
        // Returns at once: the Invertor import prints its own result and sets the exit code, so
        // the common count line is skipped.
        return importInvertorCommand(db, file, c.out);
    } else {
        throw BadUsage{QStringLiteral("import: неизвестный формат \"%1\"").arg(format)};
    }
    c.out << "Загружено записей: " << n << "\n";
    return Success;
}

namespace {

// The order number comes from the file's name, as when the file is chosen
// in the dialog.
int importInvertorCommand(const Database& db, const QString& file, QTextStream& out)
{
    const QVector<InvertorRow> rows = readInvertorFile(file);
    const QString order = invertorOrderNumber(file);
    // Each progress line of the import is written to the output as it arrives.
    const int count = importInvertorRows(db, order, rows, [&out](const QString& line) { out << line << "\n"; });
    DialogService::current().message(invertorResultMessage(count, order));
    // A file that yields no imported rows fails the command.
    return count > 0 ? Success : Failure;
}

} // namespace

} // namespace sarnelo::cli
