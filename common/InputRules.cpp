/*
 * Validation and wording helpers for outside values. Counts and lengths are checked against
 * kMaxCount and kMaxLength, and imported columns are matched by name to those checks. Input is
 * quoted back through excerpt, and database layer messages are mapped by keyword to a reason the
 * user reads. databaseErrorText sends only messages with a known layer prefix to
 * databaseFailureMessage.
 */
#include "InputRules.h"

#include "Format.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace sarnelo {

bool countAllowed(double value)
{
    // isfinite comes first, so NaN and infinities fail; 12.0 passes as a whole number, while 12.5
    // and -1 do not.
    return std::isfinite(value) && value == std::floor(value) && value >= 0 && value <= kMaxCount;
}

QString countRuleMessage(const QString& caption)
{
    return QStringLiteral("Значение поля «%1» должно быть целым числом от 0 до %2").arg(caption).arg(kMaxCount);
}

bool readCount(const QString& text, const QString& caption, int* count, QString* problem)
{
    double v = 0;
    if (fmt::parseNumber(text, &v) && countAllowed(v)) {
        *count = int(v);
        return true;
    }
    if (problem)
        *problem = countRuleMessage(caption) + QStringLiteral(" (введено «%1»)").arg(excerpt(text.trimmed()));
    return false;
}

bool sizeAllowed(double value)
{
    return std::isfinite(value) && value > 0 && value <= kMaxLength;
}

bool lengthAllowed(double value)
{
    return std::isfinite(value) && value >= 0 && value <= kMaxLength;
}

QString importedValueProblem(const QString& column, double value)
{
    static const QStringList sizes = {"G1", "G2", "G3"};
    static const QStringList lengths = {"GD1", "GD2", "GP1", "GP2", "GPK1", "GPK2", "KB", "KC", "KD", "KE"};
    // Column names are trimmed and upper-cased before lookup, so " g1" is checked as G1; an
    // unknown name falls through to an empty result.
    const QString name = column.trimmed().toUpper();
    const QString given = fmt::shortest(value);
    if (sizes.contains(name) && !sizeAllowed(value))
        return QStringLiteral("значение %1 поля %2 должно быть больше 0 и не больше %3 мм")
            .arg(given, name, fmt::shortest(kMaxLength));
    if (lengths.contains(name) && !lengthAllowed(value))
        return QStringLiteral("значение %1 поля %2 должно быть от 0 до %3 мм").arg(given, name, fmt::shortest(kMaxLength));
    if (name == QLatin1String("CNT") && !countAllowed(value))
        return QStringLiteral("значение %1 поля %2 должно быть целым числом от 0 до %3").arg(given, name).arg(kMaxCount);
    return {};
}

bool roundsToInt(double value)
{
    // The value is rounded before the comparison, so 2147483647.4 passes while 2147483647.6 rounds
    // past the int maximum and fails.
    return std::isfinite(value) && std::round(value) >= std::numeric_limits<int>::min() &&
           std::round(value) <= std::numeric_limits<int>::max();
}

QString excerpt(const QString& text, int limit)
{
    QString out;
    int shown = 0;
    for (const QChar c : text) {
        // The check runs before each character is added, so a text of exactly limit characters
        // gets no ellipsis.
        if (shown >= limit) {
            out += QChar(0x2026);
            break;
        }
        const ushort u = c.unicode();
        // C0 controls, DEL and C1 controls become \xNN with two lowercase hex digits; a tab shows
        // as \x09 and still counts as one character toward limit.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
        ++shown;
    }
    return out;
}

int firstControlCharacter(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        // Unlike excerpt, this check lets tab, LF and CR through.
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F || (u >= 0x80 && u < 0xA0))
            return i;
    }
    return -1;
}

QString databaseFailureMessage(const QString& layerMessage, const QString& what)
{
    const QString m = layerMessage.toLower();
    QString reason;
    // The order of the checks decides the reason: a message holding both "locked" and "connection"
    // is reported as a busy database.
    if (m.contains(QStringLiteral("ожидание базы данных прервано")))
        reason = QStringLiteral("ожидание базы данных прервано, в нее писала другая программа");
    else if (m.contains(QLatin1String("locked")) || m.contains(QLatin1String("busy")) ||
        m.contains(QLatin1String("lock timeout")) || m.contains(QLatin1String("deadlock")))
        reason = QStringLiteral("база данных занята другой программой, повторите позже");
    else if (m.contains(QLatin1String("connection")) || m.contains(QLatin1String("could not connect")) ||
             m.contains(QLatin1String("server closed")))
        reason = QStringLiteral("нет связи с сервером базы данных");
    else if (m.contains(QLatin1String("readonly")) || m.contains(QLatin1String("read-only")))
        reason = QStringLiteral("база данных открыта только для чтения");
    else if (m.contains(QLatin1String("full")))
        reason = QStringLiteral("на диске нет места");
    else if (m.contains(QLatin1String("disk i/o")) || m.contains(QLatin1String("malformed")) ||
             m.contains(QLatin1String("not a database")))
        reason = QStringLiteral("файл базы данных не читается или поврежден");
    else
        reason = QStringLiteral("база данных отказала в записи");
    return QStringLiteral("Ошибка базы данных: %1; %2").arg(reason, what);
}

QString databaseErrorText(const QString& message, const QString& what)
{
    // Only messages starting with one of these prefixes are reworded; any other message is
    // returned unchanged.
    for (const char* layer : {"Ошибка запроса:", "Не удалось начать транзакцию:", "Не удалось завершить транзакцию:"})
        if (message.startsWith(QString::fromUtf8(layer)))
            return databaseFailureMessage(message, what);
    return message;
}

} // namespace sarnelo
