#pragma once
// The settings row RCNF as the parameters dialog "Общие параметры раскроя"
// edits it: loading into dialog texts, checking and saving them, the
// 25-character switch string DialogDet, the companion file RPath.ini and the
// macro files that connect the design program's prototype library.
//
// Nothing here needs a window: the dialog only moves these values in and out
// of its controls.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace sarnelo {

class Database;

// ------------------------------------------------------------ DialogDet

inline constexpr int kDialogDetLength = 25;

// The switch string after the repair of old rows: 20 characters gain
// "00000"; anything shorter than 25 becomes 25 zeros (all switches off).
QString repairedDialogDet(const QString& dialogDet);

// Reads DialogDet from the settings row, repairs it there when needed (the
// row is posted) and returns the repaired text.
QString repairDialogDet(const Database& db);

// The settings row's DialogDet as it is stored (no repair).
QString readDialogDet(const Database& db);

// Character at a 1-based position; '0' when the text is shorter.
QChar dialogSwitch(const QString& dialogDet, int position);
// True when the character at the position is "1".
bool dialogSwitchOn(const QString& dialogDet, int position);
// The switch of the settings row read now (settings take effect when read).
bool dialogSwitchOn(const Database& db, int position);

// Per position 1..25 the choice the dialog shows: 0/1 for the Нет/Да boxes
// and check boxes, the index for positions 5 (0..3) and 19 (0..2), 0 for the
// unused positions 22 to 24. Index 0 is unused.
using DialogChoices = std::array<int, kDialogDetLength + 1>;

DialogChoices dialogChoicesFrom(const QString& dialogDet);
QString dialogDetFrom(const DialogChoices& choices);

// ------------------------------------------------------------- RPath.ini

// An outside program of RPath.ini: an optional bracketed prefix ("EFORM")
// and the program path ("EPRIL").
struct ExternalProgram {
    QString form;
    QString program;
    bool operator==(const ExternalProgram&) const = default;
};

// Lines 3, 4 and 5: the program that delivers a variant number, the program
// that receives a variant, the program that receives a variant's DBF file.
using ExternalPrograms = std::array<ExternalProgram, 3>;

ExternalProgram parseRPathLine(const QString& line);
QString rpathLine(const ExternalProgram& program);

// Reads RPath.ini of the program folder (name compared without regard to
// case); a missing file leaves every field empty and returns false.
bool readRPath(const QString& progDir, ExternalPrograms* programs);
// Creates or truncates RPath.ini with its five lines; false when the file
// cannot be written.
bool writeRPath(const QString& progDir, const ExternalPrograms& programs);

// ------------------------------------------------------ Ranges of settings

// "Время поиска наилучшего раскроя" (`BestTime`): the seconds the best-yield
// method searches each kind; also what a database older than the setting
// (or one that holds 0) is given.
inline constexpr double kShortestBestTime = 0.1;
inline constexpr double kLongestBestTime = 3600;
inline constexpr double kDefaultBestTime = 3;

// "Листов в пакете" (`BookSheets`): how many identical sheets the panel saw
// cuts at once. A new database cuts one at a time; older databases get the
// same value when the start-up adds the column.
inline constexpr int kFewestBookSheets = 1;
inline constexpr int kMostBookSheets = 10;
inline constexpr int kDefaultBookSheets = 1;

// The values a numeric column of the settings row may take. Both the
// parameters dialog and the command line's `set` check against this one
// table, so that no road writes a kerf of -5 mm or an edge trim of a
// kilometre into the row the cutting run reads.
struct SettingRange {
    const char* column;
    double low;
    double high;
    bool whole;       // an int or yes/no column: whole numbers only
};

// The range of a column of RCNF (any case); nullptr for the text columns.
const SettingRange* settingRange(const QString& column);

// "Значение поля «Ширина реза» должно быть от 0 до 50" (whole numbers
// say so).
QString settingRangeMessage(const QString& caption, const SettingRange& range);

// Checks a text for a column of RCNF (any case) and converts it to the value
// to store: a number within the column's range, a text within the column's
// length, DialogDet a valid switch string of 25 characters. On refusal
// returns false with the message for the user; `caption` names the field in
// it.
bool checkSettingText(const QString& column, const QString& text, const QString& caption, QVariant* value,
                      QString* message);

// ------------------------------------------------------ Dialog values

// The numeric entries of the dialog, in the order they are checked.
enum class NumericField { Lkr, Lrez, MinSize, MinS, DeltaG1, DeltaG2, DeltaKG1, DeltaKG2, Kof, BestTime, BookSheets };
inline constexpr int kNumericFieldCount = 11;

// The field's name as the user reads it in a message.
QString numericFieldCaption(NumericField field);
// The settings column the field edits.
QString numericFieldColumn(NumericField field);

// The dialog's content as texts and choices, as loaded from the row.
struct ParameterValues {
    QString trelmRunSt;      // edTrelmRun
    QString expPath;         // edExpPath
    QString macPath;         // edFile
    QString prnPath;         // edPrnPath
    QString kod;             // EKOD

    // Numeric texts, indexed by NumericField.
    std::array<QString, kNumericFieldCount> numbers;
    QString& number(NumericField f) { return numbers[size_t(f)]; }
    const QString& number(NumericField f) const { return numbers[size_t(f)]; }

    bool chDelta = false, chDeltaK = false;
    bool kr1 = false, pr1 = false;
    bool ckd = false, txp = false, krm = false, chUtkOst = false;
    bool chArc1 = false, chArc2 = false, chArc3 = false, chArc4 = false;
    int rasCol = 0;
    int clrDet = 0, clrOst = 0, clrBlk = 0;     // colour values 0x00BBGGRR
    int fntDet = 0, fntOst = 0, fntBlk = 0;     // 0 black, 1 white

    DialogChoices dialog{};
    ExternalPrograms external;

    bool operator==(const ParameterValues&) const = default;
};

// LoadParams: repairs DialogDet, then reads the row and RPath.ini.
ParameterValues loadParameters(const Database& db, const QString& progDir);

struct SaveOutcome {
    bool saved = false;
    bool badNumber = false;          // a numeric text was refused (not a number or out of its range)
    NumericField field = NumericField::Lkr;
    QString message;                 // for the user, when not saved
};

// The message for a numeric text that is not a number.
QString notANumberMessage(NumericField field);

// Checks every numeric text first: a text that is not a number, or a number
// outside the column's range, refuses the save (neither the row nor
// RPath.ini is written). Then writes the row and
// RPath.ini.
SaveOutcome saveParameters(const Database& db, const QString& progDir, const ParameterValues& values);

// ------------------------------------------- Design program's library

extern const char* const kMacroCopiedMessage;
extern const char* const kMacrosAddedMessage;

// The executable name written into start_r.mac.
QString programFileName();

// Connects the prototype library in `dir`: writes start_r.mac there, copies
// the standard sarnelo.mac from dataDir when the library has none (with its
// message), rewrites Xname1.buf of dataDir from the library's sarnelo.mac
// with the exchange file's path and copies it back over the library's macro
// (with its message). Messages and input/output errors go through the
// dialog service. Returns false when a file could not be read or written.
bool connectPrototypeLibrary(const QString& dir, const QString& progDir, const QString& dataDir);

} // namespace sarnelo
