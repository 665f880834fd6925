/*
 * Builds, in memory, the rows of a workshop database for the migration tests and turns them into
 * typed tables for the Jet writer. workshopRows first adds one empty entry for each schema table,
 * then fills chosen tables through find. Shared maps of material and sheet fields are merged into
 * rows by a small helper. jetTable lays out each schema column with its Jet type, leaving out the
 * dropped ones, and places each row's values in that column order. jetTables drops BestTime and
 * BookSheets from RCNF only, and writeBytes puts a finished buffer on disk.
 */
#include "WorkshopFile.h"

#include "common/Schema.h"

#include <QDateTime>
#include <QFile>

namespace sarnelo::test {

namespace {

// Builds a local date and time; the hour, minute and second default to zero, so at(2026, 3, 15) is
// midnight.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Each schema type maps to one Jet type; Text, and any value the cases do not list, falls through
// to a Jet text column.
JetType jetType(ColumnType t)
{
    switch (t) {
    case ColumnType::AutoInc: return JetType::AutoLong;
    case ColumnType::Int: return JetType::Long;
    case ColumnType::Real: return JetType::Double;
    case ColumnType::Money: return JetType::Money;
    case ColumnType::Bool: return JetType::Bool;
    case ColumnType::DateTime: return JetType::DateTime;
    case ColumnType::Text: break;
    }
    return JetType::Text;
}

} // namespace

QVector<WorkshopTable> workshopRows()
{
    // Material fields shared by groups, sheets, stock and section rows; with copies its base and
    // inserts the keys of more over it, so the second map wins on a duplicate key.
    const QVariantMap kind = {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}};
    const auto with = [](QVariantMap base, const QVariantMap& more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            base.insert(it.key(), it.value());
        return base;
    };
    QVector<WorkshopTable> t;
    // Every schema table gets an entry in schema order, rows or not; the find(...)->rows lines
    // below dereference without a check, so each table they name must exist in the schema.
    for (const TableDef& def : schema::tables())
        t.append({def.name, {}});

    // Flags as an older program left them: wrong on purpose, recomputed by the migration.
    find(t, "RCUST")->rows = {
        {{"NBCUST", 1}, {"CUSTNUM", "К-101"}, {"CUSTOMER", "Иванов И.И."}, {"ADRESS", "ул. Ленина, 5"},
         {"CUSTDATE", at(2026, 3, 15)}, {"CUSTID", 0}, {"OV", 0}},
        {{"NBCUST", 4}, {"CUSTNUM", "К-102"}, {"CUSTOMER", "ООО «Мебель»"}, {"CUSTDATE", at(2026, 4, 1, 14, 30)},
         {"CUSTID", 1}, {"OV", 0}},
    };
    // Group 3 carries the shared material, and the parts and stock rows below point to it through
    // NBGRP 3.
    find(t, "RGRP")->rows = {
        with(kind, {{"NBGRP", 3}, {"TIP", 1}, {"LREZ", 4.0}, {"LKR", 10.0}, {"UID", 0}, {"CHGN", false},
                    {"PICFILE", "белый.jpg"}}),
        {{"NBGRP", 8}, {"TMAT", "ДВП"}, {"MAT", "Серый"}, {"G3", 3.2}, {"TIP", 0}, {"UID", 1}, {"CHGN", true}},
    };
    // A block (10) with its two members (11, 12), and a part of its own (15).
    const QVariantMap part = with(kind, {{"CUSTNUM", "К-101"}, {"OV", 0}, {"NBGRP", 3}, {"UTK", "0000000"}});
    // Block 10 is 800 wide; its members 11 and 12 point to it through NBBL and sit at DBX 0 and
    // 400, each 400 wide, so together they fill it exactly.
    find(t, "RDET")->rows = {
        with(part, {{"NBDET", 10}, {"CHBL", true}, {"NBL", 1}, {"NAMEVID", "Блок № 1"}, {"G1", 800}, {"G2", 600},
                    {"GD1", 800}, {"GD2", 600}, {"CNT", 1}, {"CUSTID", 0}, {"ORN", "В"}, {"PK", "П"}, {"NP", 1}}),
        with(part, {{"NBDET", 11}, {"NBBL", 10}, {"NP", 1.1}, {"G1", 400}, {"G2", 600}, {"GD1", 400}, {"GD2", 600},
                    {"CNT", 1}, {"DBX", 0.0}, {"DBY", 0.0}, {"PRIM", "в блоке"}, {"NAMEVID", "Деталь"}}),
        with(part, {{"NBDET", 12}, {"NBBL", 10}, {"NP", 1.2}, {"G1", 400}, {"G2", 600}, {"GD1", 400}, {"GD2", 600},
                    {"CNT", 1}, {"DBX", 400.0}, {"DBY", 0.0}, {"PRIM", "в блоке"}, {"NAMEVID", "Деталь"}}),
        with(part, {{"NBDET", 15}, {"NP", 2.5}, {"PRIM", "Боковина"}, {"G1", 720.5}, {"G2", 560.25},
                    {"GD1", 716.3766}, {"GD2", 556.25}, {"GP1", 0.1234}, {"KB", 2}, {"KNB", "ПВХ 2"},
                    {"PAB", "паз 4х8"}, {"CNT", 3}, {"CUSTID", 2}, {"ORN", "="}, {"PK", "П"}, {"Ch", true},
                    {"KODAK", "ШК.01.001"}, {"UPD", 1}, {"NPD", 2}, {"UROV", 3}, {"RROV", 4}, {"PRE", "атр"},
                    {"DBX", 12.75}, {"CODEIZD", 77}, {"MATID", 5}, {"TMATID", 6}, {"NAMEVID", "Деталь"}}),
    };
    // Stock row 9 is a remnant named after cell A-1, and RCELL row 5 points back to it with NBLST
    // 9.
    find(t, "RLST")->rows = {
        with(kind, {{"NBLST", 7}, {"VID", 1}, {"NLS", "Л-16"}, {"G1", 2800}, {"G2", 2070}, {"CNT", 5},
                    {"PRIM", "лист"}, {"NBGRP", 3}, {"OV", 0}}),
        with(kind, {{"NBLST", 9}, {"VID", 2}, {"NUMCELL", "A-1"}, {"LO", "Остаток"}, {"NLS", "Л-16"}, {"G1", 900},
                    {"G2", 400}, {"CNT", 1}, {"NBGRP", 3}, {"OB", 1.5}}),
    };
    // The edge name matches the KNB of part 15, so the part's edge can be found in this table by
    // name.
    find(t, "RKRM")->rows = {{{"NbKrm", 2}, {"KrmName", "ПВХ 2"}, {"G3", 2}, {"Prim", "кромка"}}};
    find(t, "RUNITS")->rows = {{{"UID", 1}, {"UNAME", "кв.м."}, {"UFNAME", "квадратные метры"}},
                               {{"UID", 2}, {"UNAME", "п.м."}, {"UFNAME", "погонные метры"}}};
    find(t, "RCELL")->rows = {
        {{"NBCELL", 5}, {"NUMCELL", "A-1"}, {"G1", 1000}, {"G2", 500}, {"G3", 20}, {"NBLST", 9}},
        {{"NBCELL", 6}, {"NUMCELL", "A-2"}, {"G1", 1300}, {"G2", 900}, {"G3", 20}, {"NBLST", 0}},
    };
    // An older program's settings: no BestTime or BookSheets column (dropped when written).
    find(t, "RCNF")->rows = {{{"Lrez", 4.4}, {"Lkr", 12}, {"MinSize", 60}, {"MinS", 0.25}, {"DeltaKG1", 25},
                              {"DeltaKG2", 25}, {"Kof", 150}, {"Kr1", 1}, {"Pr1", 1}, {"Ckd", 1}, {"Txp", 1},
                              {"Krm", 1}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"CUSTNUM", "К-101"},
                              {"ChUtkOst", true}, {"ChArc1", true}, {"ChArc2", true}, {"ChArc3", true},
                              {"ChArc4", true}, {"DialogDet", "1010101010101010101010101"}, {"MacPath", "Ras3"},
                              {"ClrDet", 123456}, {"RRCBRasOst", true}, {"NBVR", 2}, {"NBVRT", 6},
                              {"PrnPath", "C:\\Печать"}}};
    // Columns 22 and 23 of grid 2 are chained both ways through ColNext and ColPrev.
    find(t, "RCOL")->rows = {
        {{"NbCol", 1}, {"Ch", true}, {"NumGrid", 1}, {"FieldN", 0}, {"FieldName", "Ch"}, {"Title", "Отм."}, {"W", 30}},
        {{"NbCol", 22}, {"Ch", true}, {"NumGrid", 2}, {"FieldN", 0}, {"FieldName", "NP"}, {"Title", "Деталь № "},
         {"W", 70}, {"ColNext", 23}, {"ClrCol", -16777211}},
        {{"NbCol", 23}, {"Ch", false}, {"NumGrid", 2}, {"FieldN", 1}, {"FieldName", "CUSTNUM"},
         {"Title", "в заказе №"}, {"W", 90}, {"ColPrev", 22}},
    };
    // The variant "Неделя 50": one section, one sheet, the block, the part and a remnant.
    find(t, "RVR")->rows = {{{"NBVR", 2}, {"VNAME", "Неделя 50"}, {"OV", 0}}};
    // Section 6 of variant 2; RTIME sits on 1899-12-30, the Access zero date, so only its time of
    // day (9:45) carries a value.
    find(t, "RVRT")->rows = {with(kind, {{"NBVRT", 6}, {"NBVR", 2}, {"VNAME", "Неделя 50"}, {"RDATE", at(2026, 12, 7)},
                                         {"RTIME", at(1899, 12, 30, 9, 45)}, {"ISPLST", 1}, {"OSTLST", 4},
                                         {"OSTDET", 0}, {"MTD", 0}, {"LKR", 10}, {"LREZ", 4}, {"OV", 0}})};
    // The section's one sheet, taken from stock sheet 7 and tied to variant 2 and section 6.
    find(t, "RVLST")->rows = {with(kind, {{"NBVLST", 20}, {"NUM", 1}, {"NLS", "Л-16"}, {"G1", 2800}, {"G2", 2070},
                                          {"CNT", 1}, {"SDET", 45.5}, {"SREZ", 1.2}, {"SKR", 2.1}, {"SOST", 51.2},
                                          {"PLDET", 2.6}, {"PRDET", 12.4}, {"KIM", 45.5}, {"NBLST", 7}, {"NBVR", 2},
                                          {"NBVRT", 6}, {"Nlst", 1}})};
    // Fields shared by every piece placed on sheet 1 of section 6.
    const QVariantMap onSheet = with(kind, {{"NUMLST", 1}, {"G1LST", 2800}, {"G2LST", 2070}, {"G3LST", 16},
                                            {"NLS", "Л-16"}, {"CNT", 1}, {"NBVR", 2}, {"NBVRT", 6}});
    // Row 30 is block 10, row 31 is part 15, and row 32 a remnant with NBDET 0 whose corner at
    // 1600, 1270 plus its size 1200 x 800 reaches the sheet's 2800 x 2070 exactly.
    find(t, "RVDET")->rows = {
        with(onSheet, {{"NBVDET", 30}, {"NUMPP", 1}, {"NUMD", 1}, {"NZ", "К-101"}, {"G1DET", 800}, {"G2DET", 600},
                       {"XDET", 10}, {"YDET", 10}, {"CHBL", true}, {"NBBL", 1}, {"NBDET", 10}, {"ORN", 0}}),
        with(onSheet, {{"NBVDET", 31}, {"NUMPP", 2}, {"NUMD", 2}, {"NZ", "К-101"}, {"G1DET", 720.5},
                       {"G2DET", 560.25}, {"XDET", 814}, {"YDET", 10}, {"NBDET", 15}, {"PRIM", "Боковина"},
                       {"KNB", "ПВХ 2"}, {"KB", 2}, {"ORN", 2}, {"NP", 2.5}}),
        with(onSheet, {{"NBVDET", 32}, {"NUMD", 3}, {"NZ", "Остаток"}, {"PRIM", "Остаток на листе № 1"},
                       {"G1DET", 1200}, {"G2DET", 800}, {"XDET", 1600}, {"YDET", 1270}, {"NBDET", 0}}),
    };
    // The two members of placed block 30; the second starts at x 410, that is, 10 plus the first
    // member's width of 400.
    find(t, "RVBDET")->rows = {
        {{"NBVBDET", 40}, {"NBVDET", 30}, {"NBDET", 10}, {"NBVR", 2}, {"NBVRT", 6}, {"NUMLST", 1}, {"CNT", 1},
         {"G1DET", 400}, {"G2DET", 600}, {"XDET", 10}, {"YDET", 10}, {"NZ", "К-101"}},
        {{"NBVBDET", 41}, {"NBVDET", 30}, {"NBDET", 10}, {"NBVR", 2}, {"NBVRT", 6}, {"NUMLST", 1}, {"CNT", 1},
         {"G1DET", 400}, {"G2DET", 600}, {"XDET", 410}, {"YDET", 10}, {"NZ", "К-101"}},
    };
    // A piece the editor was working on when the file was copied.
    find(t, "RZDET")->rows = {{{"NBZDET", 1}, {"NUMLST", 1}, {"G1DET", 100}, {"G2DET", 100}}};
    find(t, "RGIZD")->rows = {{{"NBGIZD", 1}, {"GIZDNAME", "Общие группы"}, {"KODB", 0}}};
    find(t, "RIZD")->rows = {{{"NBIZD", 3}, {"ARTICLE", "ШК-1"}, {"NAMEIZD", "Шкаф"}, {"KOL", 1}, {"NBGIZD", 1}}};
    find(t, "RIZDS")->rows = {with(kind, {{"NBIZDS", 7}, {"NBIZD", 3}, {"G1", 700}, {"G2", 500}, {"CNT", 2},
                                          {"CUSTID", 2}, {"PRIM", "стенка"}})};
    return t;
}

// Q_ASSERT checks the table name only in debug builds. names keeps the columns that are not
// dropped, in schema order, so each row's values line up with out.columns. A column missing from a
// row gives an invalid QVariant through value(), and row keys that are not in the schema are
// ignored. Text columns take the schema length; all other types get 0.
JetTypedTable jetTable(const WorkshopTable& table, const QStringList& dropColumns)
{
    const TableDef* def = schema::table(table.name);
    Q_ASSERT(def);
    JetTypedTable out;
    out.name = table.name;
    QStringList names;
    for (const ColumnDef& c : def->columns) {
        if (dropColumns.contains(c.name))
            continue;
        out.columns.append({c.name, jetType(c.type), c.type == ColumnType::Text ? c.length : 0});
        names << c.name;
    }
    for (const QVariantMap& r : table.rows) {
        QVariantList values;
        for (const QString& n : names)
            values << r.value(n);
        out.rows.append(values);
    }
    return out;
}

QVector<JetTypedTable> jetTables(const QVector<WorkshopTable>& tables)
{
    QVector<JetTypedTable> out;
    for (const WorkshopTable& t : tables)
        out.append(jetTable(t, t.name == QLatin1String("RCNF") ? QStringList{"BestTime", "BookSheets"} : QStringList{}));
    return out;
}

// Returns the first table with that name as a pointer into the vector, which holds only until the
// vector reallocates.
WorkshopTable* find(QVector<WorkshopTable>& tables, const QString& name)
{
    for (WorkshopTable& t : tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

JetTypedTable* find(QVector<JetTypedTable>& tables, const QString& name)
{
    for (JetTypedTable& t : tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

// When the file cannot be opened for writing, nothing is written and no error is reported.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace sarnelo::test
