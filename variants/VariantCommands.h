#pragma once
// The variant browser's commands that reach outside the database: the
// plug-in printouts, reports and export, the cutting map for the design
// program, the hand-over to the visual editor, the external report program
// (RVar.ini), the external program that takes a variant over (RPath.ini),
// and the import of a variant file. No windows here: messages go through the
// dialog service, programs are started through the launcher.

#include "cutting/VariantImport.h"

#include <QString>

#include <optional>

namespace sarnelo {

class Database;
struct AppDirs;

// "Раздел варианта не расчитан Уточните наличие материалов в исходных данных программы!"
QString sectionNotCalculatedMessage();

// ----------------------------------------------------------------- plug-ins

// The printout entry for the layout setting RasCol (0..3).
const char* cuttingMapEntry(int rasCol);

// "Карта раскроя  отчет". selectedNbvr is the tree's variant (0 for the
// root); the section's own variant is passed instead with RasCol 3. With
// RasCol below 3 a section with no sheets used is refused with its message.
// Nothing (std::nullopt) when refused or when the library is missing.
std::optional<int> printCuttingMaps(const QString& progDir, const QString& dbDir, int rasCol, qint64 selectedNbvr,
                                    qint64 sectionNbvr, qint64 nbvrt, double isplst);
// "Карты раскроя по блокам".
std::optional<int> printBlockMaps(const QString& progDir, const QString& dbDir, qint64 selectedNbvr, qint64 nbvrt);
// "Отчеты".
std::optional<int> printVariantReports(const QString& progDir, const QString& dbDir, qint64 sectionNbvr,
                                       qint64 nbvrt);
// "Экспорт вариантов в другие форматы".
std::optional<int> exportVariants(const QString& progDir, const QString& dbDir, int list, qint64 selectedNbvr);

// ------------------------------------------------------ the design program

// REVED.EXE in the design program's start folder, else in the program
// folder (names without regard to case; "reved" also on other systems).
// Empty when none is found.
QString findRevedProgram(const QString& cadStartLine, const QString& progDir);

enum class CadOutcome { NotCalculated, Started, CannotStart };

// "Карта раскроя в Трелм": writes the section's cutting-map table and starts
// REVED with "-m:" + DataDir + MacPath. Shows the section's message when it
// has no sheets, "Неверен путь запуска reved.exe." when REVED cannot start.
CadOutcome sendSectionToCad(const Database& db, const AppDirs& dirs, qint64 nbvrt);

// ---------------------------------------------------------------- the editor

enum class EditorOutcome { NothingToEdit, AlreadyOpen, ProgramMissing, CannotStart, Started };

// Writes the hand-over into the settings row: the variant and section to
// edit, with the material filters emptied.
void writeEditorHandOver(const Database& db, int list, qint64 nbvr, qint64 nbvrt);

// "Модуль визуализации и корректировки сарнелоных карт": nothing when there
// is no section or the editor is open; otherwise the hand-over is written
// and the editor started in the program folder.
EditorOutcome openInEditor(const Database& db, const AppDirs& dirs, int list, qint64 nbvr, qint64 nbvrt);

// ------------------------------------------------- outside helper programs

// The values of RVar.ini, one a line.
struct RVarValues {
    qint64 nbvrt = 0;
    QString mat;
    QString vname;
    QString databaseFile;
    int clrDet = 0, clrOst = 0, clrBlk = 0;
};
bool writeRVarIni(const QString& progDir, const RVarValues& values);

// "Печать дополнительных  отчетов": only when PrnPath names an existing
// file; writes RVar.ini for the section and starts the program in its own
// folder. False when nothing was started.
bool startReportProgram(const Database& db, const AppDirs& dirs, qint64 nbvrt);

// Line 3 or 4 of RPath.ini (1-based) as a program path: the bracketed
// window caption in front of it is not part of the path. Empty when the file
// or the line is missing.
QString rpathProgram(const QString& progDir, int line);

// "Проверьте в режиме ПАРАМЕТРЫ программы настройку и наличии файла внешней программ " + path.
QString externalProgramMissingMessage(const QString& path);

enum class PassOutcome { Started, ProgramMissing, NoNumber, OtherVariant };

// The "..." button: passes the section's variant to the external program
// when RCNF.KOD names it; the messages of the other cases are shown.
PassOutcome passVariantToExternalProgram(const Database& db, const QString& progDir, const QString& sectionVName);

// The external variant number now in the settings row.
QString externalVariantNumber(const Database& db);

// -------------------------------------------------------------- the import

enum class ImportOutcome { Unreadable, Empty, NameExists, Imported };
struct ImportFileResult {
    ImportOutcome outcome = ImportOutcome::Unreadable;
    ImportedVariant variant;
};

// "Импорт варианта из внешнего файла" after the file was chosen: an empty
// file and a name that exists are refused with their messages.
ImportFileResult importVariantFile(const Database& db, const QString& path);

} // namespace sarnelo
