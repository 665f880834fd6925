/*
 * Fills the test database with two variants and their sections, sheets and parts. `insert` adds
 * one row to any table and returns the key it reads back. The constructor first sets the RCNF
 * printing settings. It then inserts rows in dependency order: variants, sections, a stock row,
 * sheets, parts, then the two parts inside the block. Each later row carries keys returned by
 * earlier inserts, so that order must hold.
 */
#include "MapFixture.h"

#include "common/Database.h"

namespace sarnelo::test {

// `where 1 = 0` returns no rows but still gives the table's columns, so `append` starts an empty
// row. Each map key is used as a column name. The key column is read only after `post`, which lets
// a value assigned on posting be returned. A null `key` returns 0.
qint64 MapFixture::insert(const QString& table, const QVariantMap& values, const char* key)
{
    RecordSet rs = db.db().select(QStringLiteral("select * from %1 where 1 = 0").arg(table));
    rs.append();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs.set(it.key(), it.value());
    rs.post();
    return key ? rs.i64(QString::fromLatin1(key)) : 0;
}

MapFixture::MapFixture()
{
    // There is no `where` clause, so every RCNF row takes these colours, fonts and flags.
    db.db().exec(QStringLiteral("update RCNF set ClrDet = 255, ClrOst = 65280, ClrBlk = 16711680, FntDet = 0, "
                                "FntOst = 1, FntBlk = 1, Kr1 = 1, Pr1 = 1"));
    // OV 0 marks the current variant and OV 1 the archived one, which the printout tests report as
    // archived.
    week = insert("RVR", {{"VNAME", "Неделя 50"}, {"OV", 0}}, "NBVR");
    archive = insert("RVR", {{"VNAME", "Архив 1"}, {"OV", 1}}, "NBVR");
    sectionA = insert("RVRT", {{"VNAME", "Неделя 50"}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16},
                               {"ISPLST", 2}, {"OSTDET", 1}, {"OV", 0}, {"NBVR", week}}, "NBVRT");
    sectionB = insert("RVRT", {{"VNAME", "Неделя 50"}, {"TMAT", "МДФ"}, {"MAT", "Серый"}, {"G3", 19},
                               {"ISPLST", 1}, {"OSTDET", 0}, {"OV", 0}, {"NBVR", week}}, "NBVRT");
    archivedSection = insert("RVRT", {{"VNAME", "Архив 1"}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16},
                                      {"ISPLST", 1}, {"OV", 1}, {"NBVR", archive}}, "NBVRT");
    const qint64 stock = insert("RLST", {{"NUMCELL", "A-3"}, {"G1", 2800}, {"G2", 2070}, {"OV", 0}, {"VID", 1}},
                                "NBLST");

    // An `nblst` of 0 links the sheet to no stock row. For that reason, sheet 2 and the section B
    // sheet print with an empty cell.
    auto sheet = [&](qint64 section, qint64 nbvr, int num, qint64 nblst, const char* prim) {
        insert("RVLST", {{"NUM", num}, {"G1", 2800}, {"G2", 2070}, {"G3", 16}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                         {"PRIM", prim}, {"SDET", 45.678}, {"SREZ", 3.2}, {"SKR", 2.5}, {"SOST", 48.6},
                         {"PLDET", 2.64}, {"PRDET", 12.5}, {"NBLST", nblst}, {"NBVR", nbvr}, {"NBVRT", section}},
               "NBVLST");
    };
    sheet(sectionA, week, 1, stock, "");
    sheet(sectionA, week, 2, 0, "");
    sheet(sectionB, week, 1, 0, "");
    // The archived sheet's PRIM note is what the archived variant shows in place of the cell.
    sheet(archivedSection, archive, 1, stock, "Склад 2");

    auto piece = [&](qint64 section, qint64 nbvr, QVariantMap v) {
        // A negative NUMLST marks a part not placed, and such a part gets 0 as its sheet sizes.
        // For example, NUMD 4 with NUMLST -1 gets G1LST 0 and G2LST 0, while every other part gets
        // 2800 and 2070.
        v.insert("G1LST", v.value("NUMLST").toInt() < 0 ? 0 : 2800);
        v.insert("G2LST", v.value("NUMLST").toInt() < 0 ? 0 : 2070);
        v.insert("G3LST", 16);
        v.insert("NBVRT", section);
        v.insert("NBVR", nbvr);
        return insert("RVDET", v, "NBVDET");
    };
    piece(sectionA, week, {{"NUMLST", 1}, {"NUMD", 1}, {"NZ", "К-101"}, {"NP", 1}, {"G1DET", 600.5},
                           {"G2DET", 400}, {"XDET", 0}, {"YDET", 0}, {"NBDET", 11}, {"ORN", 0},
                           {"KB", 2}, {"KNB", "ПВХ 2.0"}, {"PAE", "паз 4 мм"}});
    // This remnant has no order number and NBDET 0, and it sits at 1000, 1000 on sheet 1.
    piece(sectionA, week, {{"NUMLST", 1}, {"NUMD", 2}, {"NZ", "Остаток"}, {"G1DET", 1500}, {"G2DET", 1000},
                           {"XDET", 1000}, {"YDET", 1000}, {"NBDET", 0}});
    // The block's key is kept so that the parts inside it can point back to it through NBVDET.
    const qint64 block = piece(sectionA, week, {{"NUMLST", 1}, {"NUMD", 3}, {"NZ", "К-101"}, {"NP", 7},
                                                {"G1DET", 800}, {"G2DET", 600}, {"XDET", 0}, {"YDET", 1000},
                                                {"NBDET", 12}, {"CHBL", true}});
    piece(sectionA, week, {{"NUMLST", -1}, {"NUMD", 4}, {"NZ", "К-101"}, {"NP", 9}, {"G1DET", 3000},
                           {"G2DET", 100}, {"NBDET", 13}, {"CNT", 1}});
    piece(sectionB, week, {{"NUMLST", 1}, {"NUMD", 1}, {"NZ", "Ш-102"}, {"NP", 2}, {"G1DET", 700},
                           {"G2DET", 500}, {"NBDET", 14}});
    piece(archivedSection, archive, {{"NUMLST", 1}, {"NUMD", 1}, {"NZ", "А-1"}, {"NP", 1}, {"G1DET", 700},
                                     {"G2DET", 500}, {"NBDET", 15}});
    // Two 400 x 600 parts are inserted, with NP 20 and 21 and XDET 0 and 400. Side by side they
    // fill the 800 x 600 block.
    for (int i = 0; i < 2; ++i)
        insert("RVBDET", {{"NUMLST", 1}, {"NUMD", 3}, {"NZ", "К-101"}, {"NP", 20 + i}, {"G1LST", 800},
                          {"G2LST", 600}, {"G3LST", 16}, {"G1DET", 400}, {"G2DET", 600}, {"XDET", 400 * i},
                          {"YDET", 0}, {"NBDET", 12}, {"NBVDET", block}, {"NBVR", week}, {"NBVRT", sectionA}},
               "NBVBDET");
}

} // namespace sarnelo::test
