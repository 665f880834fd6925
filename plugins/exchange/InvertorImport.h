#pragma once
// The import of parts from the design program Инвертор: its Access file
// holds the table "Export_Trelm" of text columns. The file is read through a
// small reader interface (libmdb in the program, rows made by hand in the
// tests); the rows become the parts of one order, which replace that order's
// parts in one transaction.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace sarnelo {
class Database;
}

namespace sarnelo::exchange {

// One row of "Export_Trelm": column name -> text.
using InvertorRow = QHash<QString, QString>;

// Reads the rows of "Export_Trelm" from an Access file; throws DbError when
// the file cannot be opened or has no such table.
QVector<InvertorRow> readInvertorFile(const QString& path);
// Whether this build can read Access files.
bool invertorReaderAvailable();

// The order number of a chosen file: its name without the folder, the four
// characters from its first "." removed, cut to 10 characters.
QString invertorOrderNumber(const QString& shownPath);
// The thickness of "Толщ_": its digits and points read as a whole number (0 otherwise).
int invertorThickness(const QString& text);

// Imports the rows as the parts of ORDER (its earlier parts deleted), in one
// transaction; each log line goes to LOG. Returns the number of parts
// imported. Rows without a usable size, thickness, material or décor are
// left out; when that leaves none, nothing changes (the order keeps its
// parts) and 0 is returned. A row whose length, width, thickness or count
// is a number outside its rule (InputRules), or whose size less its edges
// is not above 0, refuses the file: DbError naming the row and the column,
// nothing changed.
int importInvertorRows(const Database& db, const QString& order, const QVector<InvertorRow>& rows,
                       const std::function<void(const QString&)>& log);

// The final message for the count.
QString invertorResultMessage(int count, const QString& order);

} // namespace sarnelo::exchange
