#pragma once
// Comma-separated text: quoted fields may hold commas, quotes ("") and line
// breaks.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace sarnelo::csv {

struct Row {
    int line = 0;          // 1-based line on which the row starts
    QStringList fields;
};

// The encodings a workshop's CSV files come in: UTF-8, Windows-1251 (files
// saved by Windows programs) and 866 (DOS programs).
enum class Encoding { Utf8, Cp1251, Cp866 };

// "utf-8"/"utf8", "cp1251"/"windows-1251", "cp866"/"ibm866" (any case).
bool encodingByName(const QString& name, Encoding* encoding);

// The file's bytes as text. UTF-8 loses a leading byte-order mark. False,
// with a message naming the first bad line ("строка 3: ..."), when the bytes
// are not valid UTF-8 or a line holds a control character (a binary file).
bool decode(const QByteArray& bytes, Encoding encoding, QString* text, QString* error);

// Splits the text into rows; false (with a message) on an unterminated quote.
bool parse(const QString& text, QVector<Row>* rows, QString* error);

// One field as written to a file: quoted when it holds a comma, a quote or a
// line break.
QString quote(const QString& field);

} // namespace sarnelo::csv
