/*
 * Builds the SQL text and bound parameters for the parts list (RDET) and the stock list (RLST)
 * from the window's filters and sort, fills the filter lists from RGRP and RCUST, and searches a
 * loaded record set. Each query starts with the list condition OV=?. Each active filter then
 * appends one " and (...)" condition and pushes its parameter in the same order, so placeholders
 * and parameters stay aligned. Ordering is added only for fields the table schema knows.
 */
#include "ListQueries.h"

#include "common/Format.h"
#include "common/Schema.h"
#include "common/UsageFlags.h"

namespace sarnelo {

QStringList statusFilterItems()
{
    return {kAllText, QStringLiteral("Листы     -   ( Л )"), QStringLiteral("Остатки   -  ( О )")};
}

QStringList listSelectorItems()
{
    return {QStringLiteral("Основной список"), QStringLiteral("Дополнительный список")};
}

QString otherListName(int list)
{
    return list == 0 ? QStringLiteral("дополнительный список") : QStringLiteral("основной список");
}

double ListFilters::thicknessValue() const
{
    double v = 0;
    // "Все" and a text that fmt::parseNumber rejects both give 0, so callers cannot tell them
    // apart.
    if (thickness == kAllText || !fmt::parseNumber(thickness, &v))
        return 0;
    return v;
}

void SortState::click(const QString& clicked, int column)
{
    field = clicked;
    // A positive index flips to the negative of the clicked column, and anything else becomes the
    // clicked column. Clicks on columns 3, then 5, then 5 give 3, -5, 5. Column 0 gives 0 either
    // way.
    index = index <= 0 ? column : -column;
}

namespace {

// The kind filters, one condition line each.
void addKindFilters(const ListFilters& f, QString* sql, QVariantList* params)
{
    if (f.tmat != kAllText) {
        *sql += QStringLiteral(" and (TMAT=?)");
        *params << f.tmat;
    }
    if (f.mat != kAllText) {
        *sql += QStringLiteral(" and (MAT=?)");
        *params << f.mat;
    }
    if (f.thickness != kAllText) {
        // Thicknesses compare as the list shows them, "0.##".
        *sql += QStringLiteral(" and (") + thicknessEquals(QStringLiteral("G3")) + QLatin1Char(')');
        // A thickness text that does not parse is bound as the text itself, so the condition still
        // has its one parameter.
        double v = 0;
        *params << (fmt::parseNumber(f.thickness, &v) ? QVariant(v) : QVariant(f.thickness));
    }
}

// " ORDER BY field [DESC]" for a field of the table that can be ordered; the
// key follows so that equal values keep a stable order.
QString orderBy(const QString& table, const SortState& sort, const QStringList& unordered)
{
    // The fields in `unordered` are matched case-insensitively and never produce an ORDER BY.
    if (sort.field.isEmpty() || sort.index == 0)
        return {};
    for (const QString& u : unordered)
        if (sort.field.compare(u, Qt::CaseInsensitive) == 0)
            return {};
    const TableDef* t = schema::table(table);
    const ColumnDef* c = t ? t->column(sort.field) : nullptr;
    if (!c)
        return {};   // a grid column that is not a field of the table
    const QString dir = sort.index < 0 ? QStringLiteral(" DESC") : QString();
    // The schema's spelling of the column is used, not the clicked text. The direction applies to
    // the key too. Index -4 on G3 gives ` ORDER BY "G3" DESC, <key> DESC`.
    return QStringLiteral(" ORDER BY \"%1\"%2, %3%2").arg(c->name, dir, t->key);
}

} // namespace

ListQuery partsQuery(const ListFilters& f, const SortState& sort)
{
    ListQuery q;
    q.sql = QStringLiteral("select * from RDET  where (OV=?)");
    q.params << f.list;
    if (f.orderActive()) {
        q.sql += QStringLiteral(" and (CUSTNUM=?)");
        q.params << f.order;
    }
    addKindFilters(f, &q.sql, &q.params);
    q.sql += orderBy(QStringLiteral("RDET"), sort, {QStringLiteral("S"), QStringLiteral("BL")});
    return q;
}

ListQuery stockQuery(const ListFilters& f, const SortState& sort)
{
    ListQuery q;
    q.sql = QStringLiteral("select * from RLST  where (OV=?)");
    q.params << f.list;
    if (f.status != 0) {
        q.sql += QStringLiteral(" and (VID=?)");
        q.params << f.status;
    }
    addKindFilters(f, &q.sql, &q.params);
    q.sql += orderBy(QStringLiteral("RLST"), sort, {QStringLiteral("STAT")});
    return q;
}

KindFilterLists loadKindFilterLists(const Database& db)
{
    KindFilterLists l;
    l.types << kAllText;
    l.materials << kAllText;
    l.thicknesses << kAllText;
    // Only TIP=0 kinds are read. Because rows come sorted by MAT, TMAT, G3, each list keeps that
    // first-met order.
    RecordSet rs = db.select(QStringLiteral(" select  * FROM RGRP where TIP=0  ORDER BY MAT,TMAT,G3"));
    const auto addOnce = [](QStringList& list, const QString& v) {
        if (!list.contains(v))
            list << v;
    };
    for (rs.first(); !rs.eof(); rs.next()) {
        addOnce(l.types, rs.str(QStringLiteral("TMAT")));
        addOnce(l.materials, rs.str(QStringLiteral("MAT")));
        // Thicknesses pass through fmt::thickness, so equal values collapse into one entry.
        addOnce(l.thicknesses, fmt::thickness(rs.d(QStringLiteral("G3"))));
    }
    return l;
}

QStringList orderNumbers(const Database& db)
{
    QStringList out;
    RecordSet rs = db.select(QStringLiteral(" select  * FROM RCUST where (CUSTID>0)"));
    for (rs.first(); !rs.eof(); rs.next())
        out << rs.str(QStringLiteral("CUSTNUM"));
    return out;
}

QStringList loadOrderList(const Database& db)
{
    return QStringList{kAllText} + orderNumbers(db);
}

QString reselect(const QStringList& items, const QString& remembered)
{
    return items.contains(remembered) ? remembered : kAllText;
}

bool searchList(RecordSet& rows, const QString& field, const QString& text)
{
    // Returns false without moving the cursor when any precondition fails.
    if (field.isEmpty() || text.isEmpty() || !rows.isOpen() || !rows.hasColumn(field))
        return false;
    const TableDef* t = schema::table(rows.tableName());
    const ColumnDef* c = t ? t->column(field) : nullptr;
    // Text columns, and fields the schema does not know, go to the record set's own locate.
    if (!c || c->type == ColumnType::Text)
        return rows.locate({field}, {text}, false, true);
    // The cursor goes back to `keep` only when nothing matched. On a match it stays on the found
    // row.
    const int keep = rows.recNo();
    for (int r = 0; r < rows.count(); ++r) {
        rows.moveTo(r);
        const QVariant v = rows.value(field);
        QString shown;
        // Numbers are shown as "0.##", so 2.50 reads "2.5" and the text "2.5" matches it. A true
        // Bool reads "x" and a false one reads empty.
        if (c->type == ColumnType::Money || c->type == ColumnType::Real)
            shown = fmt::number(v.toDouble(), QStringLiteral("0.##"));
        else if (c->type == ColumnType::Bool)
            shown = v.toBool() ? QStringLiteral("x") : QString();
        else
            shown = v.toString();
        if (shown.startsWith(text))
            return true;
    }
    rows.moveTo(keep);
    return false;
}

} // namespace sarnelo
