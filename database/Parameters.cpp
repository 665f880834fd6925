/*
 * Reads, checks and writes the workshop's settings row (RCNF) together with the RPath.ini and
 * macro files that other programs read. The DialogDet string of one-character switches is turned
 * into a DialogChoices array and back, and that round trip also serves as its validator.
 * loadParameters and saveParameters go through the same column tables (numbers, flags, integers
 * and texts), which map each RCNF column to a ParameterValues member. saveParameters checks every
 * value before it edits the row once, and only then writes RPath.ini. connectPrototypeLibrary
 * writes the start macro and the data-preparation macro into the design program's library.
 */
#include "Parameters.h"

#include "Connection.h"
#include "common/Database.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace sarnelo {

// ------------------------------------------------------------ DialogDet

QString repairedDialogDet(const QString& dialogDet)
{
    // A stored string of 20 switches gets five '0' switches appended, which keeps it out of the
    // reset below. Any other string shorter than kDialogDetLength becomes all zeros, so a
    // 12-character string loses every switch. Longer strings are returned as they are.
    QString dd = dialogDet;
    if (dd.size() == 20)
        dd += QStringLiteral("00000");
    if (dd.size() < kDialogDetLength)
        dd = QString(kDialogDetLength, QLatin1Char('0'));
    return dd;
}

QString readDialogDet(const Database& db)
{
    return db.scalar(QStringLiteral("select DialogDet from RCNF")).toString();
}

QString repairDialogDet(const Database& db)
{
    RecordSet cnf = openSettings(db);
    const QString stored = cnf.str(QStringLiteral("DialogDet"));
    const QString repaired = repairedDialogDet(stored);
    // The row is written back only when the repair changed something, so an intact row is never
    // edited.
    if (repaired != stored) {
        cnf.edit();
        cnf.set(QStringLiteral("DialogDet"), repaired);
        cnf.post();
    }
    return repaired;
}

QChar dialogSwitch(const QString& dialogDet, int position)
{
    // Positions are 1-based; a position beyond the string reads as '0', so a short string reads as
    // switches that are off.
    if (position < 1 || position > dialogDet.size())
        return QLatin1Char('0');
    return dialogDet.at(position - 1);
}

bool dialogSwitchOn(const QString& dialogDet, int position)
{
    return dialogSwitch(dialogDet, position) == QLatin1Char('1');
}

bool dialogSwitchOn(const Database& db, int position)
{
    // A closed database reads as every switch off, without a query.
    return db.isOpen() && dialogSwitchOn(readDialogDet(db), position);
}

namespace {

enum class SwitchKind { YesNo, Check, Index, Unused };

SwitchKind switchKind(int position)
{
    // Position 5 and position 19 hold a choice index, positions 8 to 16 check boxes, and positions
    // 22 to 24 nothing; every other position is a yes/no switch.
    if (position == 5 || position == 19)
        return SwitchKind::Index;
    if (position >= 8 && position <= 16)
        return SwitchKind::Check;
    if (position >= 22 && position <= 24)
        return SwitchKind::Unused;
    return SwitchKind::YesNo;
}

// Number of entries of the index choices.
int choiceCount(int position)
{
    // Position 5 offers four entries (0..3) and position 19 offers three (0..2).
    return position == 5 ? 4 : 3;
}

} // namespace

DialogChoices dialogChoicesFrom(const QString& dialogDet)
{
    // Entries are indexed by the 1-based position itself.
    DialogChoices c{};
    for (int p = 1; p <= kDialogDetLength; ++p) {
        const QChar ch = dialogSwitch(dialogDet, p);
        switch (switchKind(p)) {
        case SwitchKind::YesNo:
        case SwitchKind::Check:
            // Any character other than '0' counts as on, so '2' reads as 1; writing it back gives
            // '1', and checkSettingText rejects the original text because the round trip differs.
            c[p] = ch != QLatin1Char('0') ? 1 : 0;
            break;
        case SwitchKind::Index: {
            // A character that is not one of the choice's digits selects the
            // first entry: saving an out-of-range index would write more than
            // one character and shift every later switch.
            const int digit = ch.isDigit() ? ch.digitValue() : 0;
            // At position 19 the character '5' gives 5, which is not below 3, so the first entry
            // (0) is chosen.
            c[p] = digit < choiceCount(p) ? digit : 0;
            break;
        }
        case SwitchKind::Unused:
            c[p] = 0;
            break;
        }
    }
    return c;
}

QString dialogDetFrom(const DialogChoices& choices)
{
    QString dd;
    for (int p = 1; p <= kDialogDetLength; ++p) {
        switch (switchKind(p)) {
        case SwitchKind::YesNo:
        case SwitchKind::Check:
            dd += choices[p] != 0 ? QLatin1Char('1') : QLatin1Char('0');
            break;
        case SwitchKind::Index:
            // The clamp keeps each index to one digit: a 7 at position 5 is written as '3'.
            dd += QString::number(qBound(0, choices[p], choiceCount(p) - 1));
            break;
        case SwitchKind::Unused:
            dd += QLatin1Char('0');
            break;
        }
    }
    return dd;
}

// ------------------------------------------------------------- RPath.ini

ExternalProgram parseRPathLine(const QString& line)
{
    ExternalProgram p;
    p.program = line;
    // "[Form]C:\p.exe" gives form "Form" and program "C:\p.exe"; "Form]x" with no '[' gives form
    // "Form"; a line with no ']' is all program.
    const int close = line.indexOf(QLatin1Char(']'));
    if (close >= 0) {
        const int open = line.indexOf(QLatin1Char('['));
        p.form = open >= 0 && open < close ? line.mid(open + 1, close - open - 1) : line.left(close);
        p.program = line.mid(close + 1);
    }
    return p;
}

QString rpathLine(const ExternalProgram& program)
{
    // With no form the bare program is written, which parseRPathLine reads back with an empty
    // form.
    if (program.form.isEmpty())
        return program.program;
    return QLatin1Char('[') + program.form + QLatin1Char(']') + program.program;
}

bool readRPath(const QString& progDir, ExternalPrograms* programs)
{
    *programs = ExternalPrograms{};
    const QString path = files::findNoCase(files::withSeparator(progDir), QStringLiteral("RPath.ini"));
    QStringList lines;
    if (!QFileInfo(path).isFile() || !files::readLines(path, &lines))
        return false;
    // Entries come from the third, fourth and fifth lines; the first two are skipped, and missing
    // lines give empty entries through value().
    for (int i = 0; i < 3; ++i)
        (*programs)[i] = parseRPathLine(lines.value(2 + i));
    return true;
}

bool writeRPath(const QString& progDir, const ExternalPrograms& programs)
{
    const QString path = files::findNoCase(files::withSeparator(progDir), QStringLiteral("RPath.ini"));
    // Two fixed leading lines take the places that readRPath skips.
    QStringList lines = {QStringLiteral("c:\\"), QStringLiteral("c:\\")};
    for (const ExternalProgram& p : programs)
        lines << rpathLine(p);
    return files::writeLinesForWindowsPrograms(path, lines);
}

// ------------------------------------------------------ Ranges of settings

namespace {

// Lengths in millimetres, areas in square metres; flags 0/1; colours are
// 0x00BBGGRR values; the remembered choices of the cutting run and the
// browser are the indexes of their lists.
const SettingRange kSettingRanges[] = {
    {"Lkr", 0, 100, false},
    {"Lrez", 0, 50, false},
    {"MinSize", 1, kMaxLength, false},
    {"MinS", 0, 10000, false},
    {"DeltaG1", 0, 100, false},
    {"DeltaG2", 0, 100, false},
    {"DeltaKG1", 0, 500, false},
    {"DeltaKG2", 0, 500, false},
    {"Kof", 1, 10000, true},
    {"Kr1", 0, 1, true},
    {"Pr1", 0, 1, true},
    {"Ckd", 0, 1, true},
    {"Txp", 0, 1, true},
    {"Krm", 0, 1, true},
    {"G3", 0, 1000, false},
    {"OV", 0, 1, true},
    {"NBVR", 0, 2147483647, true},
    {"NBVRT", 0, 2147483647, true},
    {"ClrDet", 0, 0xFFFFFF, true},
    {"ClrOst", 0, 0xFFFFFF, true},
    {"ClrBlk", 0, 0xFFFFFF, true},
    {"FntDet", 0, 1, true},
    {"FntOst", 0, 1, true},
    {"FntBlk", 0, 1, true},
    {"RasCol", 0, 3, true},
    {"RRCMB5", 0, 4, true},
    {"RRCMB6", 0, 3, true},
    {"RRCBRasOst", 0, 1, true},
    {"RRCMBRez", 0, 1, true},
    {"RRCBLists", 0, 2, true},
    {"VRCMB2", 0, 1, true},
    {"ChUtkOst", 0, 1, true},
    {"ChArc1", 0, 1, true},
    {"ChArc2", 0, 1, true},
    {"ChArc3", 0, 1, true},
    {"ChArc4", 0, 1, true},
    {"ChDelta", 0, 1, true},
    {"ChDeltaK", 0, 1, true},
    {"ChKrSys", 0, 1, true},
    // Seconds the best-yield method searches per material kind.
    {"BestTime", kShortestBestTime, kLongestBestTime, false},
    // Sheets the panel saw cuts at once (a book of identical layouts).
    {"BookSheets", kFewestBookSheets, kMostBookSheets, true},
};

} // namespace

// A case-insensitive linear search. The pointer points into the static table and stays valid;
// columns with no entry (the texts, DialogDet) give nullptr.
const SettingRange* settingRange(const QString& column)
{
    for (const SettingRange& r : kSettingRanges)
        if (column.compare(QLatin1String(r.column), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

QString settingRangeMessage(const QString& caption, const SettingRange& range)
{
    // The integer wording appears only for whole-number ranges; both bounds are printed by
    // fmt::shortest.
    return QStringLiteral("Значение поля «%1» должно быть %2от %3 до %4")
        .arg(caption, range.whole ? QStringLiteral("целым числом ") : QString(), fmt::shortest(range.low),
             fmt::shortest(range.high));
}

bool checkSettingText(const QString& column, const QString& text, const QString& caption, QVariant* value,
                      QString* message)
{
    // Checks run in order: the column must exist in RCNF, ranged columns are checked as numbers,
    // other non-text columns are refused, and texts are checked for control characters, length
    // and, for DialogDet, form. value is set only on success.
    const ColumnDef* def = schema::table(QStringLiteral("RCNF"))->column(column);
    if (!def) {
        *message = QStringLiteral("В строке настроек нет поля %1").arg(excerpt(column));
        return false;
    }
    if (const SettingRange* range = settingRange(def->name)) {
        double v = 0;
        if (!fmt::parseNumber(text, &v)) {
            *message = QStringLiteral("Значение поля «%1» не является числом: «%2»").arg(caption, excerpt(text));
            return false;
        }
        // For a whole-number range a fraction fails even within bounds: "2.5" for BookSheets is
        // rejected.
        if (v < range->low || v > range->high || (range->whole && v != std::floor(v))) {
            *message = settingRangeMessage(caption, *range) + QStringLiteral(" (введено «%1»)").arg(excerpt(text.trimmed()));
            return false;
        }
        *value = v;
        return true;
    }
    if (def->type != ColumnType::Text) {
        *message = QStringLiteral("Поле %1 строки настроек не записывается").arg(def->name);
        return false;
    }
    if (firstControlCharacter(text) >= 0) {
        *message = QStringLiteral("Недопустимый символ в поле «%1»: «%2»").arg(caption, excerpt(text));
        return false;
    }
    if (text.size() > def->length) {
        *message = QStringLiteral("Текст поля «%1» длиннее %2 символов").arg(caption).arg(def->length);
        return false;
    }
    // The switch string: 25 characters, each a choice the dialog can show.
    if (def->name == QLatin1String("DialogDet") && dialogDetFrom(dialogChoicesFrom(text)) != text) {
        *message = QStringLiteral("Значение поля «%1» должно состоять из %2 переключателей \"0\"/\"1\" "
                                  "(позиция 5: 0..3, позиция 19: 0..2, позиции 22..24: 0)")
                       .arg(caption)
                       .arg(kDialogDetLength);
        return false;
    }
    *value = text;
    return true;
}

// ------------------------------------------------------ Dialog values

namespace {

struct NumericColumn {
    NumericField field;
    const char* column;
    const char* picture;     // how the dialog shows it
    const char* caption;
};

// numericColumn indexes this table by int(field), so the rows must stay in NumericField order. A
// null picture makes the value read and shown as an integer.
const NumericColumn kNumeric[kNumericFieldCount] = {
    {NumericField::Lkr, "Lkr", "0.##", "Отход по краю листа"},
    {NumericField::Lrez, "Lrez", "000.0", "Ширина реза"},
    {NumericField::MinSize, "MinSize", "0.######", "Минимальный размер стороны детали"},
    {NumericField::MinS, "MinS", "0.######", "Минимальная площадь"},
    {NumericField::DeltaG1, "DeltaG1", "0.##", "По длине детали"},
    {NumericField::DeltaG2, "DeltaG2", "0.##", "По ширине детали"},
    {NumericField::DeltaKG1, "DeltaKG1", "0.##", "По длине для криволин. детали"},
    {NumericField::DeltaKG2, "DeltaKG2", "0.##", "По ширине для криволин. детали"},
    {NumericField::Kof, "Kof", nullptr, "Коэф-т корректировки отчета"},
    {NumericField::BestTime, "BestTime", "0.##", "Время поиска наилучшего раскроя"},
    {NumericField::BookSheets, "BookSheets", nullptr, "Листов в пакете"},
};

struct FlagColumn {
    const char* column;
    // The pointer to member lets one loop read and write each flag of ParameterValues.
    bool ParameterValues::*member;
};

const FlagColumn kFlags[] = {
    {"Kr1", &ParameterValues::kr1},         {"Pr1", &ParameterValues::pr1},
    {"Ckd", &ParameterValues::ckd},         {"Txp", &ParameterValues::txp},
    {"Krm", &ParameterValues::krm},         {"ChUtkOst", &ParameterValues::chUtkOst},
    {"ChArc1", &ParameterValues::chArc1},   {"ChArc2", &ParameterValues::chArc2},
    {"ChArc3", &ParameterValues::chArc3},   {"ChArc4", &ParameterValues::chArc4},
    {"ChDelta", &ParameterValues::chDelta}, {"ChDeltaK", &ParameterValues::chDeltaK},
};

struct IntColumn {
    const char* column;
    int ParameterValues::*member;
};

const IntColumn kInts[] = {
    {"RasCol", &ParameterValues::rasCol}, {"ClrDet", &ParameterValues::clrDet},
    {"ClrOst", &ParameterValues::clrOst}, {"ClrBlk", &ParameterValues::clrBlk},
    {"FntDet", &ParameterValues::fntDet}, {"FntOst", &ParameterValues::fntOst},
    {"FntBlk", &ParameterValues::fntBlk},
};

struct TextColumn {
    const char* column;
    QString ParameterValues::*member;
    const char* caption;
};

const TextColumn kTexts[] = {
    {"TrelmRunSt", &ParameterValues::trelmRunSt, "Каталог установки программы Трелм"},
    {"ExpPath", &ParameterValues::expPath, "Каталог файлов экспорта в другие форматы"},
    {"MacPath", &ParameterValues::macPath, "Макропрограмма сарнелоной карты в Трелм"},
    {"PrnPath", &ParameterValues::prnPath, "Модуль печати дополнительных отчетов"},
    {"KOD", &ParameterValues::kod, "Внешний номер варианта"},
};

const NumericColumn& numericColumn(NumericField f)
{
    // Direct indexing, valid only while kNumeric follows the enum order.
    return kNumeric[int(f)];
}

} // namespace

QString numericFieldCaption(NumericField field)
{
    return QString::fromUtf8(numericColumn(field).caption);
}

QString numericFieldColumn(NumericField field)
{
    return QString::fromLatin1(numericColumn(field).column);
}

QString notANumberMessage(NumericField field)
{
    // Columns with a whole-number range get the integer wording.
    const SettingRange* range = settingRange(numericFieldColumn(field));
    if (range && range->whole)
        return QStringLiteral("Значение поля «%1» не является целым числом").arg(numericFieldCaption(field));
    return QStringLiteral("Значение поля «%1» не является числом").arg(numericFieldCaption(field));
}

ParameterValues loadParameters(const Database& db, const QString& progDir)
{
    // The repair runs first through its own record set, so the row opened next already holds the
    // repaired string.
    const QString dialogDet = repairDialogDet(db);
    RecordSet cnf = openSettings(db);

    ParameterValues v;
    for (const NumericColumn& n : kNumeric) {
        const QString column = QString::fromLatin1(n.column);
        // Columns with a picture are formatted through it; the rest are shown as integers.
        v.number(n.field) = n.picture ? fmt::number(cnf.d(column), QString::fromLatin1(n.picture))
                                      : QString::number(cnf.i(column));
    }
    for (const TextColumn& t : kTexts)
        v.*t.member = cnf.str(QString::fromLatin1(t.column));
    for (const FlagColumn& f : kFlags)
        v.*f.member = cnf.value(QString::fromLatin1(f.column)).toDouble() != 0.0;
    for (const IntColumn& i : kInts)
        v.*i.member = cnf.i(QString::fromLatin1(i.column));
    v.dialog = dialogChoicesFrom(dialogDet);
    // The result is ignored: a missing RPath.ini leaves the external programs empty.
    readRPath(progDir, &v.external);
    return v;
}

SaveOutcome saveParameters(const Database& db, const QString& progDir, const ParameterValues& values)
{
    SaveOutcome out;
    // Every number is checked before anything is written.
    std::array<double, kNumericFieldCount> parsed{};
    for (const NumericColumn& n : kNumeric) {
        const QString text = values.number(n.field).trimmed();
        double number = 0;
        bool ok = fmt::parseNumber(text, &number);
        const SettingRange* range = settingRange(QString::fromLatin1(n.column));
        // Whole-number columns are parsed again with toInt, so text that parseNumber accepts but
        // that is not a plain integer, such as "3.0", fails.
        if (ok && range && range->whole) {
            bool isInt = false;
            number = text.toInt(&isInt);
            ok = isInt;
        }
        // The first failing field is reported with its field so the dialog can point at it;
        // nothing has been written yet.
        if (!ok) {
            out.badNumber = true;
            out.field = n.field;
            out.message = notANumberMessage(n.field);
            return out;
        }
        // Numbers of columns without a range entry are not bounded here.
        if (range && (number < range->low || number > range->high)) {
            out.badNumber = true;
            out.field = n.field;
            out.message = settingRangeMessage(numericFieldCaption(n.field), *range);
            return out;
        }
        parsed[size_t(n.field)] = number;
    }

    // Texts longer than their columns would be cut short without a word.
    for (const TextColumn& t : kTexts) {
        QVariant unused;
        QString message;
        const QString column = QString::fromLatin1(t.column);
        if (!checkSettingText(column, values.*t.member, QString::fromUtf8(t.caption), &unused, &message)) {
            // A text error sets only the message: badNumber and saved stay false.
            out.message = message;
            return out;
        }
    }

    RecordSet cnf = openSettings(db);
    // A single edit and post writes every column together, so a failed number never leaves a row
    // half saved.
    cnf.edit();
    for (const TextColumn& t : kTexts)
        cnf.set(QString::fromLatin1(t.column), values.*t.member);
    for (const NumericColumn& n : kNumeric)
        cnf.set(QString::fromLatin1(n.column), parsed[size_t(n.field)]);
    for (const FlagColumn& f : kFlags)
        cnf.set(QString::fromLatin1(f.column), values.*f.member ? 1 : 0);
    for (const IntColumn& i : kInts)
        cnf.set(QString::fromLatin1(i.column), values.*i.member);
    // The switch string is rebuilt from the choices, so it is always stored in its normalised
    // form.
    cnf.set(QStringLiteral("DialogDet"), dialogDetFrom(values.dialog));
    cnf.post();
    out.saved = true;

    // RPath.ini is written after the row is posted; if it fails, saved stays true and only the
    // message reports the error.
    if (!writeRPath(progDir, values.external))
        out.message = QStringLiteral("Ошибка ввода-вывода: не удалось записать файл %1")
                          .arg(QDir::toNativeSeparators(files::withSeparator(progDir) + QStringLiteral("RPath.ini")));
    return out;
}

// ------------------------------------------- Design program's library

const char* const kMacroCopiedMessage =
    "В библиотеки прототипов не найдена программа подготовки данных для Раскроя. "
    "Копируется штатный вариант Sarnelo.mac";
const char* const kMacrosAddedMessage =
    "В библиотеку прототипов добавлены макропрограмм для выполнения инструкций подготовки DBF файлов "
    "и запуска программы Сарнело 3.00";

QString programFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("sarnelo.exe");
#else
    return QStringLiteral("sarnelo");
#endif
}

namespace {

// The program folder as the design program's macros write it: native
// separators, every backslash doubled.
QString macroPath(const QString& progDir)
{
    QString p = QDir::toNativeSeparators(files::withSeparator(progDir));
    // On Windows "C:\Prog" becomes "C:\\Prog\\"; where the native separator is '/', there is no
    // backslash to double.
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return p;
}

void ioError(const QString& path, const char* what)
{
    DialogService::current().error(
        QStringLiteral("Ошибка ввода-вывода: %1 %2").arg(QString::fromUtf8(what), QDir::toNativeSeparators(path)));
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        ioError(path, "не удалось записать файл");
        return false;
    }
    f.write(bytes);
    // commit also reports an error met while writing.
    if (!f.commit()) {
        ioError(path, "не удалось записать файл");
        return false;
    }
    return true;
}

bool readBytes(const QString& path, QByteArray* bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ioError(path, "не удалось прочитать файл");
        return false;
    }
    *bytes = f.readAll();
    return true;
}

// Lines of a macro file kept as bytes: the design program's code page passes
// through untouched.
QList<QByteArray> byteLines(QByteArray text)
{
    // CRLF is turned into LF before the split; the empty element left by a final newline is
    // dropped, so no extra line is written back.
    text.replace("\r\n", "\n");
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

bool connectPrototypeLibrary(const QString& dir, const QString& progDir, const QString& dataDir)
{
    const QString lib = files::withSeparator(dir);
    const QString data = files::withSeparator(dataDir);
    const QByteArray progPath = macroPath(progDir).toUtf8();

    // 1. The start macro of the design program.
    const QByteArray start = "execute \"" + progPath + programFileName().toUtf8() + "\";\r\n";
    // findNoCase lets an existing file in any letter case be overwritten, not joined by a second
    // one.
    if (!writeBytes(files::findNoCase(lib, QStringLiteral("start_r.mac")), start))
        return false;

    // 2. The standard data-preparation macro when the library has none.
    QString libMacro = files::findNoCase(lib, QStringLiteral("sarnelo.mac"));
    if (!QFileInfo(libMacro).isFile()) {
        QByteArray standard;
        // The standard macro comes from the interchange folder; readBytes has already shown the
        // error when this fails.
        if (!readBytes(files::findNoCase(data, QStringLiteral("sarnelo.mac")), &standard))
            return false;
        // The copy gets a lower-case name in the library, and the rewrite below then works on it.
        libMacro = lib + QStringLiteral("sarnelo.mac");
        if (!writeBytes(libMacro, standard))
            return false;
        DialogService::current().message(QString::fromUtf8(kMacroCopiedMessage));
    }

    // 3. The macro with the exchange file of this installation, through
    // Xname1.buf of the interchange folder.
    QByteArray source;
    if (!readBytes(libMacro, &source))
        return false;
    QByteArray rewritten;
    for (const QByteArray& line : byteLines(source)) {
        // The test is case-insensitive through toUpper, and a matching line is replaced whole by
        // an assignment naming trelmras.dbf in the program folder. Every line ends in CRLF.
        if (line.toUpper().contains("TRELMRAS"))
            rewritten += "fn=\"" + progPath + "trelmras.dbf\"";
        else
            rewritten += line;
        rewritten += "\r\n";
    }
    // The same text goes to Xname1.buf first and then back into the library macro; a failure stops
    // the rest, and the final message is not shown.
    if (!writeBytes(files::findNoCase(data, QStringLiteral("Xname1.buf")), rewritten))
        return false;
    if (!writeBytes(libMacro, rewritten))
        return false;
    DialogService::current().message(QString::fromUtf8(kMacrosAddedMessage));
    return true;
}

} // namespace sarnelo
