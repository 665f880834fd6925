/*
 * Turns the text rows of the Инвертор table into the parts of one order. The helpers derive the
 * order number and the thickness, read sizes and counts, and build the refusal message.
 * importInvertorRows runs them on each row inside one transaction. It first makes sure the order
 * exists in RCUST and deletes its RDET parts, then appends one RDET row per usable input row,
 * looking up each edge's thickness in RKRM. A rule break throws DbError out of the transaction,
 * and an input with no usable row throws the local NothingToImport, so in both cases the deletion
 * is never committed.
 */
#include "InvertorImport.h"

#include "common/Database.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/UsageFlags.h"

#include <QDate>

#include <cmath>
#include <utility>

namespace sarnelo::exchange {

// Example: "C:\orders\Kitchen12.mdb" gives "Kitchen12": the dot and the next three characters go,
// so an extension longer than three letters keeps its tail, and a name of more than 10 characters
// is cut.
QString invertorOrderNumber(const QString& shownPath)
{
    // Either separator may end the folder part: the path may come from Windows.
    QString name = shownPath.mid(std::max(shownPath.lastIndexOf(QLatin1Char('/')),
                                          shownPath.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.remove(dot, 4);
    return name.left(10);
}

// Non-ASCII digits and every other character are dropped before reading, so "18 мм" gives 18.
// "16.0" keeps its point, which toInt does not accept, so it gives 0, as does a text without
// digits.
int invertorThickness(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('.'))
            digits += c;
    bool ok = false;
    const int v = digits.toInt(&ok);
    return ok ? v : 0;
}

namespace {

// Used for the part number: "12" gives 12, while a fraction, a word or an empty field gives 0.
int wholeOrZero(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// ROW is the 1-based row of the table, and the position text is shown through excerpt.
DbError badRow(int row, const QString& position, const QString& problem)
{
    return DbError(QStringLiteral("Файл заказа, строка %1 (Поз_ \"%2\"): %3. Файл не загружен.")
                       .arg(row)
                       .arg(excerpt(position))
                       .arg(problem));
}

// A length or width of the file: a whole number of millimetres, read as the
// design program writes it. Texts that are no whole number leave the row out
// (nothing to cut); a whole number outside the size rule refuses the file.
int invertorSize(const QString& text, const char* column, int row, const QString& position)
{
    // Example: "600" gives 600, while "600.5", "600,0" and an unreadable text give 0, and the
    // caller then skips the row. Zero itself is not checked against the size rule, so a zero size
    // also just skips the row.
    double v = 0;
    if (!fmt::parseNumber(text, &v) || text.contains(QLatin1Char(',')) || v != std::floor(v))
        return 0;
    if (v != 0 && !sizeAllowed(v))
        throw badRow(row, position, QStringLiteral("значение %1 поля «%2» должно быть больше 0 и не больше %3 мм")
                                        .arg(excerpt(text.trimmed()), QString::fromUtf8(column),
                                             fmt::shortest(kMaxLength)));
    return int(v);
}

// The count "Кол_": 0 when it is not a number; a number must keep the count rule.
int invertorCount(const QString& text, int row, const QString& position)
{
    // Unlike the sizes, a fraction is judged by countAllowed alone, and int(v) cuts what it
    // accepts toward zero.
    double v = 0;
    if (!fmt::parseNumber(text, &v))
        return 0;
    if (!countAllowed(v))
        throw badRow(row, position, countRuleMessage(QStringLiteral("Кол_")) +
                                        QStringLiteral(" (в файле «%1»)").arg(excerpt(text.trimmed())));
    return int(v);
}

// Thrown inside the transaction when no row of the file is usable: the
// order keeps its parts.
struct NothingToImport {};

} // namespace

// The function try block catches only NothingToImport. The body's locals, the Transaction among
// them, are already destroyed when the handler returns 0, and a DbError passes on to the caller.
int importInvertorRows(const Database& db, const QString& order, const QVector<InvertorRow>& rows,
                       const std::function<void(const QString&)>& log)
try {
    Transaction t(db);
    log(QStringLiteral("Импорт деталей по заказу № ") + order);
    log(QStringLiteral(" "));
    // An order number not yet in RCUST gets a new row dated today, so the parts have an order to
    // belong to; that insert is undone too unless the transaction commits.
    if (db.scalar(QStringLiteral("select count(*) from RCUST where CUSTNUM = ?"), {order}).toInt() == 0) {
        RowWriter w(db, QStringLiteral("RCUST"), {"CUSTID", "CUSTNUM", "CUSTOMER", "ADRESS", "CUSTDATE", "OV"});
        w.insert({0, order, QString(), QString(), QDate::currentDate(), 0});
    }
    db.exec(QStringLiteral("delete from RDET where CUSTNUM = ?"), {order});

    static const QStringList columns = {
        "NP",   "CUSTNUM", "KODAK", "PRIM", "TMAT",   "G3",     "MAT",  "G1",   "G2",   "CNT",  "KNB",  "KNC",
        "KND",  "KNE",     "KB",    "KC",   "KD",     "KE",     "GD1",  "GD2",  "UTK",  "Ch",   "CODEIZD",
        "CUSTID", "OV",    "GP1",   "GP2",  "GPK1",   "GPK2",   "MATID", "TMATID", "PAB", "PAC", "PAD", "PAE",
        "PFB",  "PFC",     "PFD",   "PFE",  "PRE",    "DBX",    "DBY",  "UPD",  "NPD",  "UROV", "RROV", "CHBL",
        "NBL",  "NBBL",    "NAMEVID"};
    RowWriter writer(db, QStringLiteral("RDET"), columns);
    int count = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const InvertorRow& row = rows[r];
        const auto v = [&](const char* c) { return row.value(QString::fromUtf8(c)); };
        const QString position = v("Поз_");
        const int thickness = invertorThickness(v("Толщ_"));
        // The thickness is checked before the sizes, so a bad thickness refuses the file even in a
        // row that would otherwise be skipped.
        if (thickness != 0 && !sizeAllowed(thickness))
            throw badRow(r + 1, position, QStringLiteral("толщина %1 поля «Толщ_» больше %2 мм")
                                              .arg(thickness)
                                              .arg(fmt::shortest(kMaxLength)));
        const int length = invertorSize(v("Длина"), "Длина", r + 1, position);
        const int width = invertorSize(v("Ширина"), "Ширина", r + 1, position);
        // Skipped rows are neither counted nor written. The count is read only for rows that stay,
        // so a bad count in a skipped row is never reported.
        if (length == 0 || width == 0 || thickness == 0 || v("Материал").isEmpty() || v("Цвет").isEmpty())
            continue;
        const int pieces = invertorCount(v("Кол_"), r + 1, position);
        ++count;
        log(QStringLiteral("Импорт детали № ") + v("Поз_") + QLatin1Char(' ') + v("Наименование"));

        // Edge names of the sides B, C, D, E and their thickness from the edge directory.
        const QString names[4] = {v("Y2"), v("Y1"), v("X2"), v("X1")};
        const char letters[4] = {'B', 'C', 'D', 'E'};
        double k[4] = {0, 0, 0, 0};
        // Side B takes Y2, C takes Y1, D takes X2 and E takes X1. The first RKRM row by NbKrm with
        // that name gives the thickness; an unknown name, or one with thickness 0, leaves k at 0,
        // logs a warning and still stores the name.
        for (int i = 0; i < 4; ++i) {
            if (names[i].isEmpty())
                continue;
            k[i] = db.scalar(QStringLiteral("select G3 from RKRM where KrmName = ? order by NbKrm"), {names[i]})
                       .toDouble();
            if (k[i] == 0)
                log(QStringLiteral("Кромка по ") + QLatin1Char(letters[i]) + QStringLiteral(" [ ") + names[i] +
                    QStringLiteral(" ] не учитывается Проверьте название и толщину в справочнике"));
        }
        // Example: length 600 with edges of 2 and 0.4 on B and C gives G1 = 597.6. The same net
        // sizes also go to GD1 and GD2.
        const double g1 = length - k[0] - k[1];
        const double g2 = width - k[2] - k[3];
        for (const auto& [size, column] : {std::pair{g1, "Длина"}, std::pair{g2, "Ширина"}})
            if (!sizeAllowed(size))
                throw badRow(r + 1, position, QStringLiteral("поле «%1» за вычетом кромок дает %2 мм, деталь без размера")
                                                  .arg(QString::fromUtf8(column), fmt::shortest(size)));
        // The values follow the 50 entries of columns in order, including the 8 empty strings and
        // the tail appended below, so a new column needs its value at the same place.
        QVariantList values = {wholeOrZero(v("Поз_")), order, v("Обозначение"), v("Наименование"), v("Материал"),
                               thickness, v("Цвет"), g1, g2, pieces, names[0], names[1], names[2],
                               names[3], k[0], k[1], k[2], k[3], g1, g2, QStringLiteral("0000000"), false, 0, 0, 0,
                               0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 8; ++i)
            values << QString();
        values << QString() << 0 << 0 << 0 << 0 << 0 << 0 << false << 0 << 0 << QStringLiteral("Деталь");
        writer.insert(values);
        // Called once per stored part with its material, décor and thickness.
        AddGrpUsed(db, v("Материал"), v("Цвет"), thickness);
    }
    if (count == 0)
        throw NothingToImport{}; // the transaction rolls the deletion back
    t.commit();
    return count;
} catch (const NothingToImport&) {
    return 0;
}

// A count of 0 gives the message that the file had nothing to load.
QString invertorResultMessage(int count, const QString& order)
{
    if (count == 0)
        return QStringLiteral("В файле заказа нет записей для загрузки в программу Сарнело");
    return QStringLiteral("Импорт деталей из файла Инвертора в Сарнело успешно завершен. Добавлено в Сарнело ") +
           QString::number(count) + QStringLiteral(" записей по заказу № ") + order;
}

} // namespace sarnelo::exchange
