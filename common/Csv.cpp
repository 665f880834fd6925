/*
 * Reads and writes comma-separated text. encodingByName maps a user's encoding name to an
 * Encoding. decode turns a file's bytes into one string, one line at a time, so that a bad
 * encoding or a control character is reported with its line. parse then splits that string into
 * rows, each tagged with the line it starts on, and quote prepares one field for writing so that
 * parse reads it back unchanged.
 */
#include "Csv.h"

#include "InputRules.h"
#include "dbf/CodePage.h"

#include <QStringDecoder>

namespace sarnelo::csv {

// An unknown name returns false and leaves *encoding untouched.
bool encodingByName(const QString& name, Encoding* encoding)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("utf-8") || n == QLatin1String("utf8"))
        *encoding = Encoding::Utf8;
    else if (n == QLatin1String("cp1251") || n == QLatin1String("windows-1251"))
        *encoding = Encoding::Cp1251;
    else if (n == QLatin1String("cp866") || n == QLatin1String("ibm866"))
        *encoding = Encoding::Cp866;
    else
        return false;
    return true;
}

bool decode(const QByteArray& bytes, Encoding encoding, QString* text, QString* error)
{
    text->clear();
    // Line by line, so that a fault is reported with its line.
    const QList<QByteArray> lines = bytes.split('\n');
    int line = 0;
    for (const QByteArray& raw : lines) {
        ++line;
        QString decoded;
        if (encoding == Encoding::Utf8) {
            // A '\n' byte never falls inside a UTF-8 sequence, so decoding each line separately
            // loses nothing.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            decoded = utf8(raw);
            if (utf8.hasError()) {
                if (error)
                    *error = QStringLiteral("строка %1: текст не в кодировке UTF-8; файл из Windows читается с "
                                            "--encoding cp1251, из DOS - с --encoding cp866").arg(line);
                return false;
            }
            if (line == 1 && decoded.startsWith(QChar(0xFEFF)))
                decoded.remove(0, 1);
        } else {
            decoded = dbf::decode(raw, encoding == Encoding::Cp1251 ? dbf::CodePage::Cp1251 : dbf::CodePage::Cp866);
        }
        // Stripping '\r' turns CRLF line ends into plain lines before the check below.
        if (decoded.endsWith(QLatin1Char('\r')))
            decoded.chop(1);
        const int bad = firstControlCharacter(decoded);
        if (bad >= 0) {
            if (error)
                *error = QStringLiteral("строка %1: недопустимый символ \\x%2 в позиции %3: файл не является "
                                        "текстом CSV")
                             .arg(line)
                             .arg(decoded.at(bad).unicode(), 2, 16, QLatin1Char('0'))
                             .arg(bad + 1);
            return false;
        }
        if (line > 1)
            *text += QLatin1Char('\n');
        *text += decoded;
    }
    return true;
}

bool parse(const QString& text, QVector<Row>* rows, QString* error)
{
    rows->clear();
    Row row;
    QString field;
    bool inQuotes = false;
    bool rowHasData = false;
    // Newlines inside quoted fields are counted as well, so each row.line is the line where its
    // row begins.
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
                // Inside quotes, a doubled quote stands for one quote character.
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
        // A quote opens quoted mode anywhere in a field, and text after the closing quote joins
        // the same field: a"b"c gives abc.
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
    // A last line without a newline still makes a row, while a trailing newline leaves nothing
    // pending.
    if (!field.isEmpty() || !row.fields.isEmpty() || rowHasData)
        endRow();
    return true;
}

// A field holding a comma, quote, CR or LF has its quotes doubled and is wrapped in quotes, so a"b
// becomes "a""b".
QString quote(const QString& field)
{
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') && !field.contains('\r'))
        return field;
    QString q = field;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + q + '"';
}

} // namespace sarnelo::csv
