#pragma once
// The imports of parts and stock from the files other programs prepare: the
// two line-oriented text files ("{B}" ... "{F}" records) and the two DBF
// templates. Each import runs in one transaction: a line or a record that
// cannot be read is reported with its place and field, and nothing of that
// file is stored.

#include <QByteArray>
#include <QString>

#include <functional>

namespace sarnelo {
class Database;
namespace dbf {
class DbfTable;
}
} // namespace sarnelo

namespace sarnelo::exchange {

// The questions of the dialog.
QString partsTextQuestion();   // "Добавить список деталяей из файла Xname1.det ?"
QString stockTextQuestion();   // "Добавить список  материалам из файла Xname1.ls ?"
QString partsDbfQuestion();    // "Добавить список  деталей из внешнего DBF файла ?"
QString stockDbfQuestion();    // "Добавить список  материалов из внешнего DBF файла ?"
QString stockDbfEmptyQuestion(); // " Удалить список  материалов из внешнего DBF файла ?"
QString replaceOrderQuestion(const QString& order);

// The text files' contents (code page 1251, or UTF-8 when the bytes are valid
// UTF-8). FILE names the file in messages. Return the number of records
// stored; throw DbError, naming the line and the field, when a value cannot
// be read or breaks its column's rule (InputRules: sizes and thicknesses
// above 0, counts whole within the limit, VID 1 or 2; nothing is stored
// then).
int importPartsText(const Database& db, const QByteArray& content, const QString& file);
int importStockText(const Database& db, const QByteArray& content, const QString& file);
// The same from a file; a missing file is a DbError.
int importPartsTextFile(const Database& db, const QString& path);
int importStockTextFile(const Database& db, const QString& path);

// The DBF parts (Reidet layout). The table is checked whole first (open it
// with DbfTable::openToImport, whose code-page rule it needs): a truncated
// file or a numeric field that holds no number is a dbf::DbfError; a table
// without the fields of its kind, a part number that is not a number, or a
// size, count, allowance or edge outside its rule (InputRules) is a DbError
// naming the record and the field. Nothing is asked or stored then. Else,
// per order that has parts, the question whether to delete them (asked
// through the dialog service); then every record not marked deleted is
// appended. Returns the number of parts stored.
// PROGRESS, when given, is told the number of records done after each one.
int importPartsDbf(const Database& db, const dbf::DbfTable& table, const std::function<void(int)>& progress = {});
// The DBF stock (Reilst layout), checked as the parts are (VID must be 1 or
// 2). Returns the number of rows stored.
int importStockDbf(const Database& db, const dbf::DbfTable& table, const std::function<void(int)>& progress = {});

} // namespace sarnelo::exchange
