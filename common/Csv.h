#pragma once
// Comma-separated text: quoted fields may hold commas, quotes ("") and line
// breaks.

#include <QString>
#include <QStringList>
#include <QVector>

namespace sarnelo::csv {

struct Row {
    int line = 0;          // 1-based line on which the row starts
    QStringList fields;
};

// Splits the text into rows; false (with a message) on an unterminated quote.
bool parse(const QString& text, QVector<Row>* rows, QString* error);

// One field as written to a file: quoted when it holds a comma, a quote or a
// line break.
QString quote(const QString& field);

} // namespace sarnelo::csv
