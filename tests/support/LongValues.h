#pragma once
// The longest value a text column holds, for tests of pages that must show
// every value whole: the start given, then words of wide letters up to the
// column's length in the schema.

#include "common/Schema.h"

#include <QString>

namespace sarnelo::test {

inline QString longestText(const char* table, const char* column, const QString& start)
{
    const ColumnDef* def = schema::table(QString::fromLatin1(table))->column(QString::fromLatin1(column));
    const int length = def ? def->length : 0;
    QString s = start;
    for (int word = 0; s.size() < length; ++word)
        s += (word % 3 == 2 ? QStringLiteral(" ЖШЮЩМ") : QStringLiteral(" Шкаф-купе"));
    s = s.left(length);
    if (s.endsWith(QLatin1Char(' ')))
        s[s.size() - 1] = QChar(0x0416);   // "Ж": no blank at the end to be trimmed away
    return s;
}

} // namespace sarnelo::test
