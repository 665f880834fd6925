#include "Csv.h"

namespace sarnelo::csv {

bool parse(const QString& text, QVector<Row>* rows, QString* error)
{
    rows->clear();
    Row row;
    QString field;
    bool inQuotes = false;
    bool rowHasData = false;
    int line = 1;
    row.line = 1;
    const auto endField = [&] {
        row.fields << field;
        field.clear();
    };
    const auto endRow = [&] {
        endField();
        // Blank lines are not rows.
        if (rowHasData || row.fields.size() > 1 || !row.fields.first().isEmpty())
            rows->append(row);
        row = Row{};
        rowHasData = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            inQuotes = true;
            rowHasData = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r') {
            continue;
        } else if (c == '\n') {
            endRow();
            ++line;
            row.line = line;
        } else {
            field += c;
        }
    }
    if (inQuotes) {
        if (error)
            *error = QStringLiteral("строка %1: не закрыта кавычка").arg(row.line);
        return false;
    }
    if (!field.isEmpty() || !row.fields.isEmpty() || rowHasData)
        endRow();
    return true;
}

QString quote(const QString& field)
{
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') && !field.contains('\r'))
        return field;
    QString q = field;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + q + '"';
}

} // namespace sarnelo::csv
