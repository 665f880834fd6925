/*
 * Carries out the browser's commands that reach outside the database. These call entries of
 * plug-in libraries for printouts, reports and export, start REVED with a freshly written cutting
 * map, write a hand-over into the settings row before starting the editor, write RVar.ini for a
 * report program and start the program named in RPath.ini. The last command imports a variant
 * file. Messages go through DialogService::current() and programs are started through launcher().
 * Callers get back an outcome enum, an optional result or a bool. A DbfError raised during the
 * import is caught and returned as an outcome.
 */
#include "VariantCommands.h"

#include "common/Database.h"
#include "common/DialogService.h"
#include "common/EditorLock.h"
#include "common/Files.h"
#include "common/PluginLibrary.h"
#include "common/dbf/DbfError.h"
#include "plugins/PluginEntry.h"
#include "common/dbf/DbfTable.h"
#include "cutting/Interchange.h"
#include "database/Connection.h"
#include "database/Directories.h"
#include "database/Parameters.h"
#include "main_window/ExternalPrograms.h"

#include <QDir>
#include <QFileInfo>

namespace sarnelo {

QString sectionNotCalculatedMessage()
{
    // Shared by printCuttingMaps and sendSectionToCad.
    return QStringLiteral("Раздел варианта не расчитан Уточните наличие материалов в исходных данных программы!");
}

// ------------------------------------------------------------------ plug-ins

namespace {

// The database folder is passed as the plug-in's first two string arguments, from a single UTF-8
// buffer that must outlive the call. The numbers are narrowed to int, and the last argument is
// always 1. The result is whatever callPlugin returns.
std::optional<int> callVariantEntry(const QString& progDir, const char* library, const char* entry,
                                    const QString& dbDir, qint64 nbvr, qint64 nbvrt)
{
    const QByteArray d = dbDir.toUtf8();
    return callPlugin<SarneloVariantEntry>(progDir, library, entry, d.constData(), d.constData(), int(nbvr),
                                            int(nbvrt), 1);
}

} // namespace

const char* cuttingMapEntry(int rasCol)
{
    // RasCol 1, 2 and 3 pick their own entries; any other value, 0 or out of range, falls back to
    // the first.
    switch (rasCol) {
    case 1:
        return "ShowFmPrintKr2";
    case 2:
        return "ShowFmPrintKr5";
    case 3:
        return "ShowFmPrintKr7";
    default:
        return "ShowFmPrintKr1";
    }
}

std::optional<int> printCuttingMaps(const QString& progDir, const QString& dbDir, int rasCol, qint64 selectedNbvr,
                                    qint64 sectionNbvr, qint64 nbvrt, double isplst)
{
    // The sheet check applies only below 3. With RasCol 3 and ISPLST 0 the call goes ahead with
    // the section's variant. With RasCol 5 the check is skipped too, and the default entry is used
    // with the selected variant.
    if (rasCol < 3 && isplst == 0) {
        DialogService::current().message(sectionNotCalculatedMessage());
        return std::nullopt;
    }
    const qint64 nbvr = rasCol == 3 ? sectionNbvr : selectedNbvr;
    return callVariantEntry(progDir, "Listovka", cuttingMapEntry(rasCol), dbDir, nbvr, nbvrt);
}

std::optional<int> printBlockMaps(const QString& progDir, const QString& dbDir, qint64 selectedNbvr, qint64 nbvrt)
{
    // Block maps always use the tree's selected variant, whatever RasCol is.
    return callVariantEntry(progDir, "Listovka", "ShowFmPrintKr3", dbDir, selectedNbvr, nbvrt);
}

std::optional<int> printVariantReports(const QString& progDir, const QString& dbDir, qint64 sectionNbvr,
                                       qint64 nbvrt)
{
    // Reports take the section's own variant, not the tree's.
    return callVariantEntry(progDir, "Otchetnik", "ShowFmPrintVar", dbDir, sectionNbvr, nbvrt);
}

std::optional<int> exportVariants(const QString& progDir, const QString& dbDir, int list, qint64 selectedNbvr)
{
    // The buffer behind the folder's pointer must live until the plug-in returns. The next three
    // string arguments are empty, the number is 0.0, and the two integers at the end are 0.
    const QByteArray d = dbDir.toUtf8();
    const QByteArray empty;
    return callPlugin<ShowFmPerenosFn>(progDir, "Perenos", "ShowFmPerenos", d.constData(), empty.constData(),
                                       empty.constData(), empty.constData(), 0.0, list, int(selectedNbvr), 0, 0);
}

// ------------------------------------------------------ the design program

QString findRevedProgram(const QString& cadStartLine, const QString& progDir)
{
    // Directories are tried in order, and within each directory REVED.EXE comes before reved. The
    // first existing file wins. A start line that is blank once trimmed is skipped, so a start
    // line of spaces leaves only the program folder.
    QStringList names = {QStringLiteral("REVED.EXE")};
#ifndef Q_OS_WIN
    names << QStringLiteral("reved");
#endif
    for (const QString& dir : {cadStartLine.trimmed(), progDir}) {
        if (dir.isEmpty())
            continue;
        for (const QString& name : names) {
            const QString path = files::findNoCase(files::withSeparator(dir), name);
            // isFile rejects a directory, and also the empty result of a lookup that found
            // nothing.
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

CadOutcome sendSectionToCad(const Database& db, const AppDirs& dirs, qint64 nbvrt)
{
    // With nbvrt 0 the query is not expected to match a row, and the empty value converts to 0.
    // Both cases therefore end in the same message.
    const double isplst = db.scalar(QStringLiteral("select ISPLST from RVRT where NBVRT = ?"), {nbvrt}).toDouble();
    if (nbvrt == 0 || isplst == 0) {
        DialogService::current().message(sectionNotCalculatedMessage());
        return CadOutcome::NotCalculated;
    }
    // The map is written before REVED is looked for, so it stays written even when the start
    // fails.
    WriteCadMap(db, dirs.DataDir, nbvrt);
    const QString macro = db.scalar(QStringLiteral("select MacPath from RCNF")).toString().trimmed();
    const QString program = findRevedProgram(dirs.CadStartLine, dirs.ProgDir);
    // The same choice as the search: the trimmed start line when there is one, else the program
    // folder.
    const QString workDir = dirs.CadStartLine.trimmed().isEmpty() ? dirs.ProgDir : dirs.CadStartLine.trimmed();
    const QStringList args = {QStringLiteral("-m:") + QDir::toNativeSeparators(dirs.DataDir) + macro};
    // When no program is found, the launcher is never called.
    if (program.isEmpty() || !launcher().start(program, args, workDir)) {
        DialogService::current().error(QStringLiteral("Неверен путь запуска reved.exe."));
        return CadOutcome::CannotStart;
    }
    return CadOutcome::Started;
}

// ---------------------------------------------------------------- the editor

void writeEditorHandOver(const Database& db, int list, qint64 nbvr, qint64 nbvrt)
{
    // Clears the material filters and the customer number, sets G3 to 0 and stores the list and
    // the two variant numbers. Nothing is saved until post.
    RecordSet cnf = openSettings(db);
    cnf.set("TMAT", QString());
    cnf.set("MAT", QString());
    cnf.set("G3", 0);
    cnf.set("CUSTNUM", QString());
    cnf.set("OV", list);
    cnf.set("NBVR", nbvr);
    cnf.set("NBVRT", nbvrt);
    cnf.post();
}

EditorOutcome openInEditor(const Database& db, const AppDirs& dirs, int list, qint64 nbvr, qint64 nbvrt)
{
    // The first two cases return without any message of their own.
    if (nbvrt == 0)
        return EditorOutcome::NothingToEdit;
    if (isEditorOpen(dirs.DbDir, &db))
        return EditorOutcome::AlreadyOpen;
    const QString program = editorProgram(dirs.ProgDir);
    if (program.isEmpty()) {
        DialogService::current().error(editorMissingMessage(dirs.ProgDir));
        return EditorOutcome::ProgramMissing;
    }
    // Written before the start, so the settings row keeps the hand-over even when the start fails.
    writeEditorHandOver(db, list, nbvr, nbvrt);
    if (!launcher().start(program, {}, dirs.ProgDir)) {
        DialogService::current().error(QStringLiteral("Не удалось запустить программу визуальной корректировки "
                                                      "сарнелоных карт %1")
                                           .arg(QDir::toNativeSeparators(program)));
        return EditorOutcome::CannotStart;
    }
    return EditorOutcome::Started;
}

// ------------------------------------------------- outside helper programs

bool writeRVarIni(const QString& progDir, const RVarValues& v)
{
    // The file is found in progDir without regard to case. Seven lines are written in a fixed
    // order: section, material, name, database file and three colours. The database file keeps its
    // own form for a server location and otherwise gets native separators.
    const QString path = files::findNoCase(files::withSeparator(progDir), QStringLiteral("RVar.ini"));
    const QStringList lines = {QString::number(v.nbvrt), v.mat, v.vname,
                               isServerLocation(v.databaseFile) ? v.databaseFile
                                                                : QDir::toNativeSeparators(v.databaseFile),
                               QString::number(v.clrDet), QString::number(v.clrOst), QString::number(v.clrBlk)};
    return files::writeLinesForWindowsPrograms(path, lines);
}

bool startReportProgram(const Database& db, const AppDirs& dirs, qint64 nbvrt)
{
    RecordSet cnf = openSettings(db);
    const QString program = cnf.str("PrnPath").trimmed();
    // A missing or blank PrnPath fails silently, with no message.
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return false;
    RVarValues v;
    v.nbvrt = nbvrt;
    RecordSet section = db.select(QStringLiteral("select MAT, VNAME from RVRT where NBVRT = ?"), {nbvrt});
    // Without a section row, MAT and VNAME stay empty and the file is still written.
    if (!section.isEmpty()) {
        v.mat = section.str("MAT");
        v.vname = section.str("VNAME");
    }
    v.databaseFile = databasePath(dirs.database());
    v.clrDet = cnf.i("ClrDet");
    v.clrOst = cnf.i("ClrOst");
    v.clrBlk = cnf.i("ClrBlk");
    // RVar.ini goes into the home folder, not into the report program's folder.
    if (!writeRVarIni(dirs.home(), v)) {
        DialogService::current().error(QStringLiteral("Не удалось записать файл %1")
                                           .arg(QDir::toNativeSeparators(dirs.home() + QStringLiteral("RVar.ini"))));
        return false;
    }
    // The program is started in its own folder.
    if (!launcher().start(program, {}, QFileInfo(program).absolutePath())) {
        DialogService::current().error(QStringLiteral("Не удалось запустить программу %1")
                                           .arg(QDir::toNativeSeparators(program)));
        return false;
    }
    return true;
}

QString rpathProgram(const QString& progDir, int line)
{
    QStringList lines;
    const QString path = files::findNoCase(files::withSeparator(progDir), QStringLiteral("RPath.ini"));
    if (!files::readLines(path, &lines) || lines.size() < line || line < 1)
        return {};
    return parseRPathLine(lines[line - 1]).program.trimmed();
}

QString externalProgramMissingMessage(const QString& path)
{
    return QStringLiteral("Проверьте в режиме ПАРАМЕТРЫ программы настройку и наличии файла внешней программ ") +
           path;
}

QString externalVariantNumber(const Database& db)
{
    return db.scalar(QStringLiteral("select KOD from RCNF")).toString();
}

PassOutcome passVariantToExternalProgram(const Database& db, const QString& progDir, const QString& sectionVName)
{
    const QString kod = externalVariantNumber(db);
    // The number must first come from the external program.
    if (kod.isEmpty()) {
        DialogService::current().message(
            QStringLiteral("Необходимо получить номер варианта раскроя из внешней программы и произвести его сарнело"));
        return PassOutcome::NoNumber;
    }
    // An exact string comparison, so KOD must equal the section's VNAME character for character.
    if (kod != sectionVName) {
        DialogService::current().message(QStringLiteral("Необходимо выбрать вариант ") + kod +
                                         QStringLiteral(" и передать его во внешнюю программу"));
        return PassOutcome::OtherVariant;
    }
    const QString program = rpathProgram(progDir, 4);
    // A path that is missing, not a file or fails to launch gives the same message, shown through
    // message rather than error.
    if (program.isEmpty() || !QFileInfo(program).isFile() ||
        !launcher().start(program, {}, QFileInfo(program).absolutePath())) {
        DialogService::current().message(externalProgramMissingMessage(program));
        return PassOutcome::ProgramMissing;
    }
    return PassOutcome::Started;
}

// -------------------------------------------------------------- the import

ImportFileResult importVariantFile(const Database& db, const QString& path)
{
    // Starts as Unreadable, so any DbfError caught below leaves that outcome.
    ImportFileResult result;
    try {
        // Opened read-only; a DbfError from opening or from any later step lands in the catch.
        const dbf::DbfTable file = dbf::DbfTable::open(path, dbf::DbfTable::Access::ReadOnly);
        if (importRecordCount(file) == 0) {
            DialogService::current().message(QStringLiteral("Внимание ! Нет данных для импорта варианта файл ") +
                                             QDir::toNativeSeparators(path));
            result.outcome = ImportOutcome::Empty;
            return result;
        }
        // The name as the variant table keeps it.
        const QString name = importVariantName(file).left(30);
        if (db.scalar(QStringLiteral("select count(*) from RVR where VNAME = ?"), {name}).toInt() > 0) {
            DialogService::current().message(QStringLiteral("Внимание ! Вариант с названием [ ") + name +
                                             QStringLiteral(" ] существует в списке вариантов!"));
            result.outcome = ImportOutcome::NameExists;
            return result;
        }
        // result.variant is set only once the import returns, so a throw leaves it as it was
        // built.
        result.variant = ImportVariant(db, file);
        result.outcome = ImportOutcome::Imported;
    } catch (const dbf::DbfError& e) {
        DialogService::current().error(e.message());
        result.outcome = ImportOutcome::Unreadable;
    }
    return result;
}

} // namespace sarnelo
