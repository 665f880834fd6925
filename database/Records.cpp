/*
 * Adds part rows (RDET) and stock rows (RLST) from field maps, and releases block members.
 * normalise maps each key to its schema column and checks and converts each value through
 * checkedValue. insertPart and insertStock then fill the derived columns, register the material
 * kind with AddGrpUsed, look up its NBGRP and append the row through appendRow. Every InputError
 * in the shown code is thrown before the first database call, so a refused value writes nothing.
 * The three release functions share one update statement and differ only in their where clause.
 */
#include "Records.h"

#include "common/Database.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/Schema.h"
#include "common/UsageFlags.h"

#include <cmath>
#include <limits>

namespace sarnelo {

// Any value other than 0 or 1, negatives included, gives "=". insertPart calls this only after
// limiting CUSTID to 0..2.
QString textureLetter(int custId)
{
    switch (custId) {
    case 0: return QStringLiteral("В");
    case 1: return QStringLiteral("П");
    default: return QStringLiteral("=");
    }
}

namespace {

// Sizes, allowances, thicknesses and edge bands: from 0 to the longest
// length the program takes.
bool isLengthColumn(const QString& column)
{
    // Compared by exact name against c.name, which normalise takes from the schema, so the case of
    // the caller's keys does not matter here.
    static const QStringList lengths = {"G1", "G2", "G3", "GD1", "GD2", "GP1", "GP2", "GPK1", "GPK2",
                                        "KB", "KC", "KD", "KE"};
    return lengths.contains(column);
}

// One value checked against its column and converted to what is stored.
QVariant checkedValue(const ColumnDef& c, const QVariant& value)
{
    // Texts are refused for a control character or for exceeding the column length. Otherwise they
    // are stored as given, without trimming.
    if (c.type == ColumnType::Text) {
        const QString text = value.toString();
        if (firstControlCharacter(text) >= 0)
            throw InputError(QStringLiteral("Недопустимый символ в поле %1: «%2»").arg(c.name, excerpt(text)));
        if (text.size() > c.length)
            throw InputError(QStringLiteral("Текст поля %1 длиннее %2 символов: «%3»")
                                 .arg(c.name).arg(c.length).arg(excerpt(text)));
        return text;
    }
    // The round trip through the storage conversion makes the returned value equal to what a later
    // read of the column would give.
    if (c.type == ColumnType::DateTime)
        return storage::fromStored(c, storage::toStored(c, value));

    double v = 0;
    // A non-string variant that converts to double is taken directly, and a string goes through
    // fmt::parseNumber. Infinity and NaN are refused on either path.
    const bool numeric = value.typeId() != QMetaType::QString && value.canConvert<double>();
    if (numeric)
        v = value.toDouble();
    if ((!numeric && !fmt::parseNumber(value.toString(), &v)) || !std::isfinite(v))
        throw InputError(QStringLiteral("Значение «%1» поля %2 не является числом").arg(excerpt(value.toString()), c.name));
    // CNT follows the count rule whatever its column type, so it skips the whole-number check
    // below.
    if (c.name == QLatin1String("CNT")) {
        if (!countAllowed(v))
            throw InputError(countRuleMessage(c.name) + QStringLiteral(" (введено «%1»)").arg(excerpt(value.toString())));
    } else if (c.type == ColumnType::Int || c.type == ColumnType::Bool) {
        // 3.0 passes and 3.5 fails. 3e9 also fails because it is outside the int range. A Bool
        // column additionally accepts only 0 or 1.
        const bool whole = v == std::floor(v) && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        if (!whole || (c.type == ColumnType::Bool && v != 0 && v != 1))
            throw InputError(QStringLiteral("Значение «%1» поля %2 должно быть целым числом%3")
                                 .arg(excerpt(value.toString()), c.name,
                                      c.type == ColumnType::Bool ? QStringLiteral(" 0 или 1") : QString()));
    } else if (isLengthColumn(c.name) && !lengthAllowed(v)) {
        throw InputError(QStringLiteral("Значение «%1» поля %2 должно быть от 0 до %3 мм")
                             .arg(excerpt(value.toString()), c.name, fmt::shortest(kMaxLength)));
    }
    // The number goes through the same storage round trip so that it carries the precision the
    // column keeps.
    return storage::fromStored(c, storage::toStored(c, v));
}

// The fields under the schema's own column names, each value checked; unknown
// names are refused.
QHash<QString, QVariant> normalise(const TableDef& table, const FieldValues& fields)
{
    // Keys are trimmed before lookup, and the output is keyed by the schema's column name. If two
    // input keys name the same column, the later one in QHash iteration order wins, and that order
    // is unspecified.
    QHash<QString, QVariant> out;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const ColumnDef* c = table.column(it.key().trimmed());
        if (!c)
            throw InputError(QStringLiteral("Неизвестное поле «%1» таблицы %2").arg(excerpt(it.key()), table.name));
        // Key columns are refused because appendRow takes the key only after post.
        if (c->type == ColumnType::AutoInc)
            throw InputError(QStringLiteral("Поле %1 заполняется автоматически").arg(c->name));
        out.insert(c->name, checkedValue(*c, it.value()));
    }
    return out;
}

// A missing field gives an invalid QVariant and so 0. Absent sizes and allowances therefore count
// as zero.
double num(const QHash<QString, QVariant>& f, const char* name)
{
    return f.value(QString::fromLatin1(name)).toDouble();
}

// Finds the kind by material type, material and a thickness comparison built by thicknessEquals.
// Callers run AddGrpUsed for the same triple first.
int kindKey(const Database& db, const QString& tmat, const QString& mat, double g3)
{
    return db.scalar(QStringLiteral("select NBGRP from RGRP where TMAT = ? and MAT = ? and ") +
                         thicknessEquals(QStringLiteral("G3")),
                     {tmat, mat, g3})
        .toInt();
}

// Selects on key -1 only to get a record set with the table's columns, appends one row and posts
// it. It then reads back the key assigned on post.
int appendRow(const Database& db, const QString& table, const QHash<QString, QVariant>& f)
{
    RecordSet rs = db.select(QStringLiteral("select * from %1 where %2 = -1").arg(table, schema::table(table)->key));
    rs.append();
    for (auto it = f.constBegin(); it != f.constEnd(); ++it)
        rs.set(it.key(), it.value());
    rs.post();
    return rs.i(schema::table(table)->key);
}

} // namespace

int insertPart(const Database& db, const FieldValues& fields)
{
    QHash<QString, QVariant> f = normalise(*schema::table(QStringLiteral("RDET")), fields);

    // A missing blank size becomes finished size plus both allowances, rounded by roundMoney. For
    // example, GD1 600 with GP1 2 and GPK1 1 gives G1 603. A missing finished size copies the
    // blank size. With both missing, G1 is GP1+GPK1.
    const auto blank = [&](const char* g, const char* gd, const char* gp, const char* gpk) {
        const QString G = QString::fromLatin1(g), GD = QString::fromLatin1(gd);
        if (!f.contains(G))
            f.insert(G, storage::roundMoney(num(f, gd) + num(f, gp) + num(f, gpk)));
        if (!f.contains(GD))
            f.insert(GD, f.value(G));
    };
    blank("G1", "GD1", "GP1", "GPK1");
    blank("G2", "GD2", "GP2", "GPK2");
    if (num(f, "G1") <= 0 || num(f, "G2") <= 0)
        throw InputError(QStringLiteral("Не указаны длина и ширина детали"));
    // Needed even though each input was range-checked, because a derived blank is a sum. For
    // example, GD1 at kMaxLength plus any allowance exceeds it.
    if (num(f, "G1") > kMaxLength || num(f, "G2") > kMaxLength)
        throw InputError(QStringLiteral("Заготовка детали (размер с припусками) длиннее %1 мм").arg(fmt::shortest(kMaxLength)));

    if (!f.contains(QStringLiteral("CNT")))
        f.insert(QStringLiteral("CNT"), 1);
    // An absent CUSTID reads as 0, so the texture letter is "В".
    const int custId = f.value(QStringLiteral("CUSTID")).toInt();
    if (custId < 0 || custId > 2)
        throw InputError(QStringLiteral("Код текстуры CUSTID должен быть 0, 1 или 2"));
    // An empty or absent UTK becomes seven zeros. PK is "Ф" only when UTK starts with '1', so
    // "1000000" gives Ф.
    QString utk = f.value(QStringLiteral("UTK")).toString();
    if (utk.isEmpty())
        utk = QStringLiteral("0000000");
    f.insert(QStringLiteral("UTK"), utk);
    f.insert(QStringLiteral("ORN"), textureLetter(custId));
    f.insert(QStringLiteral("PK"), utk.startsWith('1') ? QStringLiteral("Ф") : QStringLiteral("П"));
    // OV is set to 0 even when the caller supplied it.
    f.insert(QStringLiteral("OV"), 0);

    // An edge name without a thickness means no edge.
    const char* sides[] = {"B", "C", "D", "E"};
    // A thickness K? that is 0 or absent clears KN?. AddKrom below therefore receives an empty
    // name for that side.
    for (const char* s : sides) {
        const QString kn = QStringLiteral("KN") + QLatin1String(s);
        if (f.value(QStringLiteral("K") + QLatin1String(s)).toDouble() == 0.0)
            f.insert(kn, QString());
    }

    const QString tmat = f.value(QStringLiteral("TMAT")).toString();
    const QString mat = f.value(QStringLiteral("MAT")).toString();
    const double g3 = num(f, "G3");
    const QString cust = f.value(QStringLiteral("CUSTNUM")).toString();

    // AddGrpUsed runs before kindKey so the kind row exists to be found. The kind counts as linear
    // when its RGRP.UID is 1, which decides the defaults for NAMEVID and CODEIZD only if the
    // caller omitted them.
    AddGrpUsed(db, tmat, mat, g3);
    const int nbgrp = kindKey(db, tmat, mat, g3);
    const bool linear = db.scalar(QStringLiteral("select UID from RGRP where NBGRP = ?"), {nbgrp}).toInt() == 1;
    f.insert(QStringLiteral("NBGRP"), nbgrp);
    if (!f.contains(QStringLiteral("NAMEVID")))
        f.insert(QStringLiteral("NAMEVID"), linear ? QStringLiteral("Длинномер") : QStringLiteral("Деталь"));
    if (!f.contains(QStringLiteral("CODEIZD")))
        f.insert(QStringLiteral("CODEIZD"), linear ? 1 : 0);

    // The order, the edges and the orders-changed flag are updated only after the row is posted.
    const int key = appendRow(db, QStringLiteral("RDET"), f);
    AddCustUsed(db, cust);
    for (const char* s : sides)
        AddKrom(db, f.value(QStringLiteral("KN") + QLatin1String(s)).toString(),
                f.value(QStringLiteral("K") + QLatin1String(s)).toDouble());
    listChanged().orders = true;
    return key;
}

// VID defaults to 1 (sheet) and only 1 or 2 pass. LO is then derived from it. A missing G1 or G2
// reads as 0 and is refused.
int insertStock(const Database& db, const FieldValues& fields)
{
    QHash<QString, QVariant> f = normalise(*schema::table(QStringLiteral("RLST")), fields);
    if (num(f, "G1") <= 0 || num(f, "G2") <= 0)
        throw InputError(QStringLiteral("Не указаны длина и ширина листа"));
    if (!f.contains(QStringLiteral("VID")))
        f.insert(QStringLiteral("VID"), 1);
    const int vid = f.value(QStringLiteral("VID")).toInt();
    if (vid != 1 && vid != 2)
        throw InputError(QStringLiteral("Статус материала VID должен быть 1 (лист) или 2 (остаток)"));
    if (!f.contains(QStringLiteral("CNT")))
        f.insert(QStringLiteral("CNT"), 1);
    f.insert(QStringLiteral("LO"), vid == 1 ? QStringLiteral("Лист") : QStringLiteral("Остаток"));
    f.insert(QStringLiteral("OV"), 0);
    if (!f.contains(QStringLiteral("NUMCELL")))
        f.insert(QStringLiteral("NUMCELL"), QString());

    const QString tmat = f.value(QStringLiteral("TMAT")).toString();
    const QString mat = f.value(QStringLiteral("MAT")).toString();
    const double g3 = num(f, "G3");
    AddGrpUsed(db, tmat, mat, g3);
    f.insert(QStringLiteral("NBGRP"), kindKey(db, tmat, mat, g3));
    return appendRow(db, QStringLiteral("RLST"), f);
}

namespace {
// The statement ends with a space so that each caller appends its where clause. NAMEVID is the
// first bound parameter.
const char* const kReleaseSql = "update RDET set NBL = 0, NBBL = 0, DBX = 0, DBY = 0, NAMEVID = ? ";
QString plainPartName() { return QStringLiteral("Деталь"); }
} // namespace

void detachFromBlock(const Database& db, int memberKey)
{
    db.exec(QString::fromLatin1(kReleaseSql) + QStringLiteral("where NBDET = ?"), {plainPartName(), memberKey});
}

int releaseBlockMembers(const Database& db, int blockKey)
{
    // A key of 0 or less returns without a query. NBBL = 0 matches every plain part, and their
    // NAMEVID would all be rewritten.
    if (blockKey <= 0)
        return 0;
    return db.exec(QString::fromLatin1(kReleaseSql) + QStringLiteral("where NBBL = ?"), {plainPartName(), blockKey});
}

int releaseOrphanMembers(const Database& db)
{
    // An orphan is a part with a nonzero NBBL and no RDET row whose NBDET equals it.
    return db.exec(QString::fromLatin1(kReleaseSql) +
                       QStringLiteral("where NBBL <> 0 and not exists (select 1 from RDET b where b.NBDET = RDET.NBBL)"),
                   {plainPartName()});
}

} // namespace sarnelo
