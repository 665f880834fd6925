/*
 * Builds the reports' test workshop row by row in the test database. insert appends one row to a
 * table through an empty record set and returns the chosen key column of the posted row. piece
 * fills a cut-piece row with defaults tied to a section. The constructor writes groups, stock,
 * parts, orders, two variants with their sections, sheets and pieces, and keeps the keys the tests
 * need in the fixture's fields. piece reads week, archive and archivedSection, so pieces can only
 * be added once those fields are set.
 */
#include "ReportFixture.h"

#include "common/Database.h"

namespace sarnelo::test {

// The select with "where 1 = 0" returns no rows but still gives a record set with the table's
// columns. append starts a fresh row, each value is set by its column name, post writes the row,
// and the named key column is then read back from the record set. With no key the result is 0.
qint64 ReportFixture::insert(const QString& table, const QVariantMap& values, const char* key)
{
    RecordSet rs = db.db().select(QStringLiteral("select * from %1 where 1 = 0").arg(table));
    rs.append();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs.set(it.key(), it.value());
    rs.post();
    return key ? rs.i64(QString::fromLatin1(key)) : 0;
}

// Defaults are a single ЛДСП Белый 16 piece with part key 100, and any key in values overrides
// them. The variant follows the section: archivedSection maps to archive, any other section to
// week. For example, piece(sectionA, {{"NBDET", 0}}) gives NBVR = week and NBDET 0.
qint64 ReportFixture::piece(qint64 section, const QVariantMap& values)
{
    QVariantMap v{{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3LST", 16}, {"CNT", 1}, {"NBDET", 100},
                  {"NBVR", section == archivedSection ? archive : week}, {"NBVRT", section}};
    // QVariantMap::insert replaces an existing key, so a given value wins over its default.
    for (auto it = values.begin(); it != values.end(); ++it)
        v.insert(it.key(), it.value());
    return insert("RVDET", v, "NBVDET");
}

ReportFixture::ReportFixture()
{
    // Fixes four columns of every RCNF row, so the reports run under the same settings in each
    // test.
    db.db().exec(QStringLiteral("update RCNF set ChUtkOst = 0, Ckd = 1, Txp = 1, Krm = 1"));
    insert("RGRP", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"TIP", 0}});
    insert("RGRP", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 18}, {"TIP", 0}});
    insert("RGRP", {{"TMAT", "МДФ"}, {"MAT", "Серый"}, {"G3", 19}, {"TIP", 1}});
    // The stock sheet's key is kept because the sheets of section A and of the archived section
    // point at it through NBLST. Its cell "A-3" is what the stock PDF is checked for.
    stockSheet = insert("RLST", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"G1", 2800}, {"G2", 2070},
                                 {"CNT", 5}, {"OV", 0}, {"VID", 1}, {"LO", "Лист"}, {"NLS", "W-16"}, {"NUMCELL", "A-3"}},
                        "NBLST");
    // Its fractional width 600.5 is the value the PDF test expects in the stock report under
    // status 2.
    insert("RLST", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"G1", 900}, {"G2", 600.5}, {"CNT", 1},
                    {"OV", 0}, {"VID", 2}, {"LO", "Остаток"}, {"PRIM", "у стены"}});
    insert("RLST", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"G1", 700}, {"G2", 500}, {"CNT", 1},
                    {"OV", 1}, {"VID", 2}, {"LO", "Остаток"}});
    insert("RLST", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 18}, {"G1", 2800}, {"G2", 2070}, {"CNT", 2},
                    {"OV", 0}, {"VID", 1}, {"LO", "Лист"}});
    // NP 1.25 is the value the parts report for order К-101 is expected to print.
    insert("RDET", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"NP", 1.25}, {"CUSTNUM", "К-101"}, {"G1", 600},
                    {"G2", 400}, {"CNT", 2}, {"OV", 0}});
    insert("RDET", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 18}, {"NP", 3}, {"CUSTNUM", "Ш-102"}, {"G1", 500},
                    {"G2", 300}, {"CNT", 1}, {"OV", 0}});
    // Z-9 gets no pieces in any variant.
    for (const char* order : {"К-101", "Ш-102", "Z-9"})
        insert("RCUST", {{"CUSTNUM", order}, {"CUSTID", 1}, {"OV", 0}});

    week = insert("RVR", {{"VNAME", "Неделя"}, {"OV", 0}}, "NBVR");
    archive = insert("RVR", {{"VNAME", "Архив"}, {"OV", 1}}, "NBVR");
    sectionA = insert("RVRT", {{"VNAME", "Неделя"}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"ISPLST", 2},
                               {"OSTLST", 3}, {"OSTDET", 1}, {"OV", 0}, {"NBVR", week},
                               {"RDATE", QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
                               {"RTIME", QDateTime(QDate(1899, 12, 30), QTime(14, 5))}},
                      "NBVRT");
    sectionB = insert("RVRT", {{"VNAME", "Неделя"}, {"TMAT", "МДФ"}, {"MAT", "Серый"}, {"G3", 19}, {"ISPLST", 0},
                               {"OSTDET", 0}, {"OV", 0}, {"NBVR", week}},
                      "NBVRT");
    archivedSection = insert("RVRT", {{"VNAME", "Архив"}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16},
                                      {"ISPLST", 1}, {"OV", 1}, {"NBVR", archive}},
                             "NBVRT");
    // Adds one cut sheet of the given section and variant with fixed sizes and figures. nblst
    // links it to a stock row, and 0 links it to none.
    auto sheet = [&](qint64 section, qint64 nbvr, int num, qint64 nblst) {
        insert("RVLST", {{"NUM", num}, {"G1", 2800}, {"G2", 2070}, {"G3", 16}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                         {"NLS", "W-16"}, {"SDET", 45.678}, {"SREZ", 3.2}, {"SKR", 2.5}, {"SOST", 48.6},
                         {"PLDET", 2.64}, {"PRDET", 12.5}, {"NBLST", nblst}, {"NBVR", nbvr}, {"NBVRT", section}});
    };
    sheet(sectionA, week, 1, stockSheet);
    // Sheet 2 of section A has no stock row behind it.
    sheet(sectionA, week, 2, 0);
    sheet(archivedSection, archive, 1, stockSheet);

    // Pieces go in out of NUMD order, with 2 before 1, so any report that lists them by NUMD must
    // sort them itself.
    piece(sectionA, {{"NUMLST", 1}, {"NUMD", 2}, {"NZ", "К-101"}, {"NP", 2}, {"G1DET", 600}, {"G2DET", 400}});
    piece(sectionA, {{"NUMLST", 1}, {"NUMD", 1}, {"NZ", "К-101"}, {"NP", 1}, {"G1DET", 600}, {"G2DET", 400},
                     {"PRIM", "Цоколь"}});
    // NBDET 0 makes this a remnant, not a part. The labels test expects it to get no label.
    piece(sectionA, {{"NUMLST", 1}, {"NUMD", 10}, {"NZ", "Остаток"}, {"G1DET", 1000}, {"G2DET", 500}, {"NBDET", 0}});
    piece(sectionA, {{"NUMLST", 1}, {"NUMD", 3}, {"NZ", "Ш-102"}, {"NP", 3}, {"G1DET", 500}, {"G2DET", 300}});
    piece(sectionA, {{"NUMLST", 1}, {"NUMD", 4}, {"NZ", "Ш-102"}, {"NP", 4}, {"G1DET", 500}, {"G2DET", 300}});
    piece(sectionA, {{"NUMLST", 2}, {"NUMD", 5}, {"NZ", "Ш-102"}, {"NP", 6}, {"G1DET", 800}, {"G2DET", 300}});
    piece(sectionA, {{"NUMLST", 2}, {"NUMD", 6}, {"NZ", "Ш-102"}, {"NP", 7}, {"G1DET", 800}, {"G2DET", 300}});
    // NUMLST -1 puts NUMD 7 on no sheet, which makes it the unplaced part of section A.
    piece(sectionA, {{"NUMLST", -1}, {"NUMD", 7}, {"NZ", "К-101"}, {"NP", 9}, {"G1DET", 300}, {"G2DET", 300}});
    // The archived section's only piece is a remnant, and it belongs to archive because piece is
    // given archivedSection.
    piece(archivedSection, {{"NUMLST", 1}, {"NUMD", 1}, {"NZ", "Остаток"}, {"G1DET", 900}, {"G2DET", 450},
                            {"NBDET", 0}, {"PRIM", "Склад 2"}});
}

} // namespace sarnelo::test
