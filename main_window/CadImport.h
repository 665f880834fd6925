#pragma once
// The import of the design program's exchange table "TRELMRAS.DBF"
// (LoadCustDet): every row becomes a part of the main list, its overall
// sizes turned into finished and blank sizes by the edges and the allowances
// of the settings, its blocks linked, its order, material kind and edge
// materials registered. The file is consumed: it is deleted after the run,
// also when the user declines to replace an order that already has parts.
// Needs no window: the main window passes its progress overlay and status
// panel, the command line passes nothing.

#include "Progress.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace sarnelo {

class Database;
namespace dbf {
class DbfTable;
}

inline const char* const kCadFileName = "TRELMRAS.DBF";
inline const char* const kCadFileMissing = "Не подготовлен файл TRELMRAS.DBF";
inline const char* const kCadVersion3 = "Проверка: Файл TRELMRAS.DBF версия 3.00   -  OK";
inline const char* const kCadVersion2 =
    "Проверка: Файл TRELMRAS.DBF версия 2.XX - ПРЕОБРАЗОВАН к версии 3.00 (см. инструкцию по обновлению...)";
inline const char* const kCadDone = "Загрузка данных из Файла TRELMRAS.DBF - завершена...";
inline const char* const kCadImportCaption = "Загрузка  набора деталей из Трелм Мебель";
inline const char* const kCadDeleteCaption = "Удаление  набора деталей по заказу";

struct CadImportResult {
    enum class Outcome { Imported, Declined, Empty, Stopped };
    Outcome outcome = Outcome::Imported;
    bool version3 = false;
    int imported = 0;          // part rows appended
    int replaced = 0;          // parts of the order deleted before the import
    int blocks = 0;            // block rows among the imported
    QString order;             // the first row's order number
    QString error;             // why the import stopped (Stopped), as told to the user
};

// A row of the exchange table; columns an older file lacks read as empty
// text or 0. The library of typical products reads its products' parts
// from the same table by the same rules.
class CadRow {
public:
    CadRow(const dbf::DbfTable& table, int record) : m_table(table), m_record(record) {}
    QString text(const char* column) const;
    double number(const char* column) const;
    int whole(const char* column) const { return roundWhole(number(column)); }
    static int roundWhole(double v);

private:
    const dbf::DbfTable& m_table;
    int m_record;
};

// The grain of the row's CUSTID text: "0" along, "1" across, else 2.
int cadGrain(const QString& text);

// The settings' allowances added on import (RCNF ChDelta, ChDeltaK).
struct CadAllowances {
    bool delta = false, deltaK = false;
    double g1 = 0, g2 = 0, k1 = 0, k2 = 0;
};
CadAllowances readCadAllowances(const Database& db);

// The file's sizes include the edges: the finished size is the overall size
// less the edges of its two sides, the blank size that plus the allowances.
struct CadSizes {
    double gd1 = 0, gd2 = 0, g1 = 0, g2 = 0, gp1 = 0, gp2 = 0, gpk1 = 0, gpk2 = 0;
};
CadSizes cadPartSizes(const CadRow& row, bool curved, const CadAllowances& allow);

// What keeps a row of the exchange table from being a part, for the user
// (without the row's place); empty when the row is one. The part number must
// be a number; the sizes G1, G2 and the thickness G3 keep the size rule, the
// edges KB..KE the length rule and COUNT the count rule (InputRules); the
// columns rounded to whole numbers must fit one; the size less the edges must
// be above 0 and the blank with the allowances within the longest length.
QString cadRowProblem(const CadRow& row, const CadAllowances& allow);
// The columns without which a table is no exchange table.
QStringList cadRequiredFields();

// The question asked when the order already has parts.
QString cadReplaceQuestion(const QString& order);

// Imports the table at PATH (opened with DbfTable::openToImport: its code
// page is that of its header, 866 as the design program writes it, 1251
// accepted, and read from its texts when the header names none). Rows marked
// deleted are left out. The replacement question goes through the dialog
// service. `status` receives the texts of the main window's second status
// panel. Every row is checked (cadRowProblem) before anything is asked or
// written: a row that is no part stops the import with nothing stored,
// `error` names the row and the column (the caller shows it) and the file is
// left in place so that the corrected file can be imported again. Errors of
// the table layer (a file that is no table, a truncated one, a numeric field
// without a number, a table without the exchange table's columns) are thrown
// as dbf::DbfError before anything is written.
CadImportResult importCadFile(const Database& db, const QString& path, ProgressSink& progress,
                              const std::function<void(const QString&)>& status = {});

// The exchange file in the program folder (name matched without regard to
// case); empty when there is none.
QString findCadFile(const QString& progDir);

} // namespace sarnelo
