// The main window's work on its lists, without a window: selections,
// filter lists, sorting, search, marks, deletes and moves, the orientation
// change, copy and paste, storage cells and the revision.

#include "Fixture.h"
#include "support/QtTestMain.h"

#include "common/DialogService.h"
#include "main_window/CardInputs.h"
#include "main_window/ListOperations.h"
#include "main_window/ListQueries.h"
#include "main_window/Progress.h"

#include <QtTest>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Runs the SQL and bound parameters that partsQuery builds, so a test checks the rows a filter
// actually selects, not just the query text.
RecordSet openParts(const Database& db, const ListFilters& f, const SortState& s = {})
{
    const ListQuery q = partsQuery(f, s);
    return db.select(q.sql, q.params);
}

// Does the same as openParts, for the stock list.
RecordSet openStock(const Database& db, const ListFilters& f, const SortState& s = {})
{
    const ListQuery q = stockQuery(f, s);
    return db.select(q.sql, q.params);
}

// Counts the stages of a progress, to see that the work reported.
struct CountingProgress : ProgressSink {
    QString caption;
    int begun = 0, ended = 0, steps = 0;
    void begin(const QString& c, Animation, int) override
    {
        caption = c;
        ++begun;
    }
    void restart(int) override {}
    void step() override { ++steps; }
    void end() override { ++ended; }
};

} // namespace

class TestListLogic : public QObject {
    Q_OBJECT
private slots:
    // Five parts land in the main list and one, other, in the additional list. As the counts below
    // show, partFields fills type, material and thickness with ЛДСП, Белый and 16 unless they are
    // given.
    void partsQueryFollowsTheFilters()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500));
        w.part(partFields("K-1", 600, 400, {{"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}}));
        w.part(partFields("K-2", 500, 300, {{"G3", 3.2}, {"MAT", "Серый"}}));
        w.part(partFields("A\"1", 400, 200));
        const int other = w.part(partFields("K-1", 300, 200));
        w.setList("RDET", other, 1);
        // An order typed by hand that no RCUST row offers still filters.
        w.part(partFields("Z-9", 100, 100));
        // Clearing Z-9's RCUST flag does not hide it from the order filter, as the typed order
        // case shows.
        w.db().exec("update RCUST set CUSTID=0 where CUSTNUM='Z-9'");

        struct Case {
            const char* name;
            ListFilters f;
            int rows;
        };
        // Each text filter set to "Все" places no restriction on its column.
        const auto f = [](int list, const char* order, const char* tmat, const char* mat, const char* thick) {
            ListFilters x;
            x.list = list;
            x.order = QString::fromUtf8(order);
            x.tmat = QString::fromUtf8(tmat);
            x.mat = QString::fromUtf8(mat);
            x.thickness = QString::fromUtf8(thick);
            return x;
        };
        // Worked counts: no filter gives the five main-list parts. Белый matches the three parts
        // left at the default material. All together leaves only the first K-1 part, since the
        // other main-list K-1 is МДФ. The quote in A"1 is matched as part of the value.
        const Case cases[] = {
            {"no filter", f(0, "Все", "Все", "Все", "Все"), 5},
            {"additional list", f(1, "Все", "Все", "Все", "Все"), 1},
            {"order", f(0, "K-1", "Все", "Все", "Все"), 2},
            {"order with a quote", f(0, "A\"1", "Все", "Все", "Все"), 1},
            {"typed order", f(0, "Z-9", "Все", "Все", "Все"), 1},
            {"type", f(0, "Все", "МДФ", "Все", "Все"), 1},
            {"material", f(0, "Все", "Все", "Белый", "Все"), 3},
            {"thickness as shown", f(0, "Все", "Все", "Все", "3.2"), 1},
            {"all together", f(0, "K-1", "ЛДСП", "Белый", "16"), 1},
        };
        for (const Case& c : cases)
            QVERIFY2(openParts(w.db(), c.f).count() == c.rows, c.name);
    }

    // The main list holds three sheets: one with status 1 and two with status 2, one of them МДФ.
    // A fourth sheet sits in the additional list. A default ListFilters takes any status.
    void stockQueryFollowsTheStatus()
    {
        Workshop w;
        w.sheet(sheetFields(2800, 2070, 1));
        w.sheet(sheetFields(900, 600, 2));
        w.sheet(sheetFields(800, 500, 2, {{"TMAT", "МДФ"}}));
        const int other = w.sheet(sheetFields(1000, 500, 2));
        w.setList("RLST", other, 1);
        ListFilters f;
        QCOMPARE(openStock(w.db(), f).count(), 3);
        f.status = 1;
        QCOMPARE(openStock(w.db(), f).count(), 1);
        f.status = 2;
        QCOMPARE(openStock(w.db(), f).count(), 2);
        f.tmat = "МДФ";
        QCOMPARE(openStock(w.db(), f).count(), 1);
        // The filters are reset before the list check, so status and type no longer narrow it.
        f = ListFilters{};
        f.list = 1;
        QCOMPARE(openStock(w.db(), f).count(), 1);
    }

    // Each list starts with "Все" followed by the distinct values in use. reselect keeps a
    // previous choice only while the list still holds it.
    void filterListsFallBackToAll()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500));
        const int mdf = w.part(partFields("K-2", 600, 400, {{"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18.5}}));

        KindFilterLists lists = loadKindFilterLists(w.db());
        // In the order of MAT, TMAT, G3.
        QCOMPARE(lists.types, QStringList({"Все", "ЛДСП", "МДФ"}));
        QCOMPARE(lists.materials, QStringList({"Все", "Белый", "Ваниль"}));
        // Thicknesses come as the grid shows them, without trailing zeros: 16 and 18.5.
        QCOMPARE(lists.thicknesses, QStringList({"Все", "16", "18.5"}));
        QCOMPARE(loadOrderList(w.db()), QStringList({"Все", "K-1", "K-2"}));

        // The last part of the kind and of the order goes: both fall back.
        RecordSet row = w.db().select("select * from RDET where NBDET=?", {mdf});
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // This removes the only part with МДФ, Ваниль, 18.5 and order K-2, so those values leave
        // the lists.
        QVERIFY(deleteCurrentPart(w.db(), row));
        lists = loadKindFilterLists(w.db());
        // A choice no longer offered falls back to "Все"; a choice still offered stays.
        QCOMPARE(reselect(lists.types, "МДФ"), QString("Все"));
        QCOMPARE(reselect(lists.thicknesses, "18.5"), QString("Все"));
        QCOMPARE(reselect(lists.types, "ЛДСП"), QString("ЛДСП"));
        const QStringList orders = loadOrderList(w.db());
        QCOMPARE(reselect(orders, "K-2"), QString("Все"));
        QCOMPARE(reselect(orders, "K-1"), QString("K-1"));
    }

    // The signed index is the column number: positive means ascending, negative means descending,
    // and 0 means no order. Each click flips the previous sign, whichever title is clicked. After
    // 0 or a negative index the new one is positive, and after a positive one it is negative: G2
    // goes -4 then 4, then NP goes to -1. Clicking column 0 gives 0 both times.
    void sortingAlternatesItsSign()
    {
        struct Click {
            const char* field;
            int column;
            int index;    // expected signed index afterwards
        };
        const Click clicks[] = {
            {"Ch", 0, 0},     // the first title: no order, but the search field is set
            {"G1", 3, 3},     // previous 0: ascending
            {"G2", 4, -4},    // another title: descending
            {"G2", 4, 4},
            {"NP", 1, -1},
            {"Ch", 0, 0},
            {"TMAT", 5, 5},
        };
        SortState s;
        for (const Click& c : clicks) {
            s.click(c.field, c.column);
            QCOMPARE(s.field, QString(c.field));
            QCOMPARE(s.index, c.index);
        }
    }

    // The sign of the index picks ascending or descending. Index 0, the fields S and BL, and an
    // unknown name all produce no ORDER BY, whatever the index.
    void orderingSkipsFieldsThatCannotBeOrdered()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500));
        w.part(partFields("K-1", 900, 300));
        w.part(partFields("K-1", 800, 400));
        struct Case {
            const char* field;
            int index;
            QStringList g1;
            bool ordered;
        };
        const Case cases[] = {
            {"G1", 2, {"700", "800", "900"}, true},
            {"G1", -2, {"900", "800", "700"}, true},
            {"G1", 0, {}, false},
            {"S", 7, {}, false},
            {"BL", 7, {}, false},
            {"NOSUCH", 7, {}, false},
        };
        for (const Case& c : cases) {
            const SortState s{c.field, c.index};
            const ListQuery q = partsQuery(ListFilters{}, s);
            QCOMPARE(q.sql.contains("ORDER BY"), c.ordered);
            if (!c.ordered)
                continue;
            RecordSet rs = w.db().select(q.sql, q.params);
            QStringList g1;
            // Reads G1 in query order; QString::number turns 700.0 into "700".
            for (rs.first(); !rs.eof(); rs.next())
                g1 << QString::number(rs.d("G1"));
            QCOMPARE(g1, c.g1);
        }
        // For the stock list, STAT is never ordered, while NLS with a negative index sorts
        // descending.
        QVERIFY(!stockQuery(ListFilters{}, SortState{"STAT", 3}).sql.contains("ORDER BY"));
        QVERIFY(stockQuery(ListFilters{}, SortState{"NLS", -3}).sql.contains("DESC"));
    }

    // Three parts are inserted: Полка, Боковина левая, Боковина правая.
    void searchFindsTheFirstRowBeginningWithTheText()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500, {{"PRIM", "Полка"}}));
        w.part(partFields("K-1", 2800, 400, {{"PRIM", "Боковина левая"}}));
        w.part(partFields("K-1", 280, 300, {{"PRIM", "Боковина правая"}}));
        RecordSet rs = openParts(w.db(), ListFilters{});
        // Both Боковина rows begin with "Бок", and the cursor stops on левая.
        QVERIFY(searchList(rs, "PRIM", "Бок"));
        QCOMPARE(rs.str("PRIM"), QString("Боковина левая"));
        QVERIFY(!searchList(rs, "PRIM", "бок"));         // case-sensitive
        // Both 2800 and 280 begin with "28" as the grid shows them; the cursor lands on 2800.
        QVERIFY(searchList(rs, "G1", "28"));               // numbers as the grid shows them
        QCOMPARE(rs.d("G1"), 2800.0);
        // An empty field name or an empty text finds nothing and returns false.
        QVERIFY(!searchList(rs, "", "Полка"));             // no sort field: nothing
        QVERIFY(!searchList(rs, "PRIM", ""));
    }

    // Marks go straight to RDET: toggling touches only the current row, and setAllMarks writes
    // every row.
    void marksAreSavedAtOnce()
    {
        Workshop w;
        const int a = w.part(partFields("K-1", 700, 500));
        const int b = w.part(partFields("K-1", 600, 500));
        RecordSet rs = openParts(w.db(), ListFilters{});
        rs.locate({"NBDET"}, {b});
        toggleMark(rs);
        QCOMPARE(w.value("RDET", b, "Ch").toBool(), true);
        QCOMPARE(w.value("RDET", a, "Ch").toBool(), false);
        setAllMarks(w.db(), rs, true);
        QCOMPARE(w.count("select count(*) from RDET where Ch=1"), 2);
        // setAllMarks leaves the cursor on the first record.
        QCOMPARE(rs.recNo(), 0);
        setAllMarks(w.db(), rs, false);
        QCOMPARE(w.count("select count(*) from RDET where Ch=1"), 0);
    }

    // Questions go through the recording dialog service. Queued answers are used in order, and the
    // text of every question is kept in shown.
    void oneRecordIsDeletedAndMovedWithItsQuestion()
    {
        Workshop w;
        const int p = w.part(partFields("K-7", 720.5, 560, {{"TMAT", "ЛДСП"}, {"MAT", "Дуб"}}));
        const int s = w.sheet(sheetFields(2800, 2070, 2, {{"MAT", "Дуб"}, {"NLS", "H33"}, {"NUMCELL", "A1"}}));
        w.db().exec("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values ('A1', 3000, 3000, 20, ?)", {s});
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);

        RecordSet part = w.db().select("select * from RDET where NBDET=?", {p});
        // The first move is refused with No and returns false. The second, answered Yes, moves the
        // part.
        dialogs.answers = {Answer::No, Answer::Yes};
        QVERIFY(!moveCurrentPart(w.db(), part, 0));
        QVERIFY(moveCurrentPart(w.db(), part, 0));
        // The question prints sizes with two decimals; the thickness 16 comes from partFields.
        QCOMPARE(dialogs.shown[0],
                 QString("Переместить деталь: ЛДСП Дуб [720.50-560.00-16.00], заказ № K-7 в дополнительный список?"));
        // Passing 0 moves the part into the additional list, OV 1.
        QCOMPARE(w.value("RDET", p, "OV").toInt(), 1);

        RecordSet sheet = w.db().select("select * from RLST where NBLST=?", {s});
        // With 1, the question names the main list instead.
        QVERIFY(moveCurrentStock(w.db(), sheet, 1));
        QCOMPARE(dialogs.shown.last(),
                 QString("Переместить материал: ЛДСП Дуб [2800.00-2070.00-16.00], артикул: H33 в основной список?"));

        dialogs.shown.clear();
        QVERIFY(deleteCurrentStock(w.db(), sheet));
        QCOMPARE(dialogs.shown[0],
                 QString("Удалить  материал: ЛДСП Дуб [ 2800.00 x 2070.00 x 16.00 ]  артикул: H33 из списка ?"));
        QCOMPARE(w.count("select count(*) from RLST"), 0);
        // Deleting the sheet also releases cell A1, whose NBLST reads back 0.
        QCOMPARE(w.count("select NBLST from RCELL where NUMCELL='A1'"), 0);

        // This is shown[1] because, after the clear, the sheet question was shown[0].
        QVERIFY(deleteCurrentPart(w.db(), part));
        QCOMPARE(dialogs.shown[1],
                 QString("Удалить  деталь: ЛДСП Дуб [ 720.50 x 560.00 x 16.00 ],  заказ № K-7 из списка ?"));
        QCOMPARE(w.count("select count(*) from RDET"), 0);
        // With no K-7 part left, its RCUST flag drops to 0, and TIP for ЛДСП, Дуб, 16 reads 1.
        QCOMPARE(w.custId("K-7"), 0);
        QCOMPARE(w.tip("ЛДСП", "Дуб", 16), 1);

        // A row that is gone by the time of the answer changes nothing.
        QVERIFY(deleteCurrentPart(w.db(), part));
        QCOMPARE(w.count("select count(*) from RDET"), 0);
    }

    // A block is a CHBL part. Its members point to it through NBBL and share its NBL.
    void deletingABlockReleasesItsMembers()
    {
        Workshop w;
        const int single = w.part(partFields("K-1", 1000, 600, {{"CHBL", true}, {"NBL", 4}}));
        const int member = w.part(partFields("K-1", 496, 600, {{"NBBL", single}, {"NBL", 4}, {"DBX", 0}}));
        const int massBlock = w.part(partFields("K-1", 1000, 600, {{"CHBL", true}, {"NBL", 5}}));
        const int massMember = w.part(partFields("K-1", 500, 600, {{"NBBL", massBlock}, {"NBL", 5}, {"DBX", 500}}));
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        RecordSet block = w.db().select("select * from RDET where NBDET=?", {single});
        QVERIFY(deleteCurrentPart(w.db(), block));
        // Deleting the block alone releases its member: NBBL and NBL reset to 0, and NAMEVID
        // becomes Деталь.
        QCOMPARE(w.value("RDET", member, "NBBL").toInt(), 0);
        QCOMPARE(w.value("RDET", member, "NBL").toInt(), 0);
        QCOMPARE(w.value("RDET", member, "NAMEVID").toString(), QStringLiteral("Деталь"));

        w.mark("RDET", massBlock);
        RecordSet rows = w.db().select("select * from RDET where OV=0");
        NoProgress progress;
        // The marked delete over the main list takes the second block and clears its member's NBBL
        // and DBX. Only the two former members remain.
        QVERIFY(deleteMarkedParts(w.db(), rows, progress, {}));
        QCOMPARE(w.value("RDET", massMember, "NBBL").toInt(), 0);
        QCOMPARE(w.value("RDET", massMember, "DBX").toDouble(), 0.0);
        QCOMPARE(w.count("select count(*) from RDET"), 2);
    }

    // Only marked rows move, and they keep their marks in the new list.
    void massMoveKeepsTheMarks()
    {
        Workshop w;
        const int a = w.part(partFields("K-1", 700, 500));
        const int b = w.part(partFields("K-1", 600, 500));
        const int c = w.part(partFields("K-1", 500, 500));
        w.mark("RDET", a);
        w.mark("RDET", c);
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        RecordSet rows = openParts(w.db(), ListFilters{});
        QVERIFY(moveMarkedParts(w.db(), rows, 0));
        QCOMPARE(dialogs.shown, QStringList{"Переместить отмеченные детали в дополнительный список?"});
        QCOMPARE(w.value("RDET", a, "OV").toInt(), 1);
        QCOMPARE(w.value("RDET", b, "OV").toInt(), 0);
        QCOMPARE(w.value("RDET", c, "OV").toInt(), 1);
        QVERIFY(w.value("RDET", a, "Ch").toBool());
        QVERIFY(w.value("RDET", c, "Ch").toBool());

        // And back from the additional list.
        ListFilters other;
        // From the additional list, 1 sends the marked rows back, so all three parts are in the
        // main list again.
        other.list = 1;
        rows = openParts(w.db(), other);
        QVERIFY(moveMarkedParts(w.db(), rows, 1));
        QCOMPARE(dialogs.shown.last(), QString("Переместить отмеченные детали в основной список?"));
        QCOMPARE(w.count("select count(*) from RDET where OV=0"), 3);

        const int s = w.sheet(sheetFields(2800, 2070, 1));
        w.mark("RLST", s);
        rows = openStock(w.db(), ListFilters{});
        // No refuses the move and returns false. The next call, with no answer queued, moves the
        // sheet.
        dialogs.answers = {Answer::No};
        QVERIFY(!moveMarkedStock(w.db(), rows, 0));
        QCOMPARE(w.value("RLST", s, "OV").toInt(), 0);
        QVERIFY(moveMarkedStock(w.db(), rows, 0));
        QCOMPARE(dialogs.shown.last(), QString("Переместить отмеченные материалы в дополнительный список?"));
        QCOMPARE(w.value("RLST", s, "OV").toInt(), 1);
        QVERIFY(w.value("RLST", s, "Ch").toBool());
    }

    // Only marked rows of the passed record set are deleted. hidden is marked but sits in the
    // additional list, so it stays.
    void massDeleteRemovesTheMarkedRowsAndRecomputesTheFlags()
    {
        Workshop w;
        const int keep = w.part(partFields("K-1", 700, 500));
        const int gone = w.part(partFields("K-2", 600, 500, {{"MAT", "Дуб"}}));
        const int hidden = w.part(partFields("K-3", 500, 500));
        w.mark("RDET", gone);
        w.mark("RDET", hidden);
        w.setList("RDET", hidden, 1);      // marked, but not in the shown list
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        CountingProgress progress;
        int reloads = 0;
        RecordSet rows = openParts(w.db(), ListFilters{});
        // The callback runs once after the delete, to reload the list.
        QVERIFY(deleteMarkedParts(w.db(), rows, progress, [&] { ++reloads; }));
        QCOMPARE(dialogs.shown.first(), QString("Удалить  отмеченные детали ?"));
        // The progress opens under this caption and is ended exactly once.
        QCOMPARE(progress.caption, QString("Удаление отмеченных деталей из набора"));
        QCOMPARE(progress.ended, 1);
        QCOMPARE(reloads, 1);
        QVERIFY(w.value("RDET", keep, "NBDET").isValid());
        QVERIFY(!w.value("RDET", gone, "NBDET").isValid());
        QVERIFY(w.value("RDET", hidden, "NBDET").isValid());
        // Usage flags are recomputed: no K-2 part and no Дуб part at 16 remain.
        QCOMPARE(w.custId("K-2"), 0);
        QCOMPARE(w.tip("ЛДСП", "Дуб", 16), 1);
        QCOMPARE(w.count("select count(*) from RDET where G3=-9999"), 0);

        // Nothing marked: nothing deleted, the flags are recomputed anyway.
        w.db().exec("update RGRP set TIP=0");
        // With TIP and CUSTID both set wrong, the checks below show the recomputation.
        w.db().exec("update RCUST set CUSTID=1");
        w.mark("RDET", keep, false);
        rows = openParts(w.db(), ListFilters{});
        // Nothing is marked now, yet the call returns true, recomputes the flags and reloads.
        QVERIFY(deleteMarkedParts(w.db(), rows, progress, [&] { ++reloads; }));
        QCOMPARE(w.count("select count(*) from RDET"), 2);
        QCOMPARE(w.tip("ЛДСП", "Дуб", 16), 1);
        QCOMPARE(w.custId("K-2"), 0);
        QCOMPARE(reloads, 2);

        // "Нет" keeps everything; an empty list asks nothing.
        w.mark("RDET", keep);
        dialogs.answers = {Answer::No};
        const int asked = dialogs.shown.size();
        // The No answer keeps both parts and returns false.
        QVERIFY(!deleteMarkedParts(w.db(), rows, progress, {}));
        QCOMPARE(w.count("select count(*) from RDET"), 2);
        ListFilters none;
        none.order = "nothing";
        RecordSet empty = openParts(w.db(), none);
        // An empty record set returns false without asking: shown grew only by the one No
        // question.
        QVERIFY(!deleteMarkedParts(w.db(), empty, progress, {}));
        QCOMPARE(dialogs.shown.size(), asked + 1);
    }

    // The marked remnant stored in B7 is deleted and the cell released; the unmarked sheet stays.
    void massDeleteOfStockFreesTheCells()
    {
        Workshop w;
        const int rest = w.sheet(sheetFields(900, 600, 2, {{"NUMCELL", "B7"}}));
        const int sheet = w.sheet(sheetFields(2800, 2070, 1));
        w.db().exec("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values ('B7', 1000, 1000, 20, ?)", {rest});
        w.mark("RLST", rest);
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        CountingProgress progress;
        RecordSet rows = openStock(w.db(), ListFilters{});
        QVERIFY(deleteMarkedStock(w.db(), rows, progress, {}));
        QCOMPARE(dialogs.shown.first(), QString("Удалить  отмеченные материалы из набора?"));
        QCOMPARE(progress.caption, QString("Удаление отмеченных материалов из набора"));
        QVERIFY(!w.value("RLST", rest, "NBLST").isValid());
        QVERIFY(w.value("RLST", sheet, "NBLST").isValid());
        QCOMPARE(w.count("select NBLST from RCELL where NUMCELL='B7'"), 0);
    }

    // Three parts share the same sides. turned is marked with CUSTID 0, free is marked with CUSTID
    // 2, and unmarked keeps CUSTID 1 and holds the values from before the turn.
    void orientationTurnsMarkedPartsWhoseGrainMatters()
    {
        Workshop w;
        FieldValues sides{{"GD1", 700}, {"GD2", 500}, {"GP1", 1}, {"GP2", 2}, {"GPK1", 3}, {"GPK2", 4},
                          {"PAB", "pab"}, {"PAC", "pac"}, {"PAD", "pad"}, {"PAE", "pae"},
                          {"PFB", "pfb"}, {"PFC", "pfc"}, {"PFD", "pfd"}, {"PFE", "pfe"},
                          {"KB", 0.4}, {"KC", 2}, {"KD", 1}, {"KE", 0.8},
                          {"KNB", "nb"}, {"KNC", "nc"}, {"KND", "nd"}, {"KNE", "ne"},
                          {"UTK", "1BCDE67крепеж"}, {"CUSTID", 0}};
        const int turned = w.part(partFields("K-1", 704, 506, sides));
        sides.insert("CUSTID", 2);
        const int free = w.part(partFields("K-1", 704, 506, sides));
        sides.insert("CUSTID", 1);
        const int unmarked = w.part(partFields("K-1", 704, 506, sides));
        w.mark("RDET", turned);
        w.mark("RDET", free);
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        RecordSet rows = openParts(w.db(), ListFilters{});
        // Only the marked part with CUSTID 0 turns: its CUSTID becomes 1 and its ORN becomes П.
        QVERIFY(changeOrientation(w.db(), rows));
        QCOMPARE(dialogs.shown, QStringList{"Изменить ориентацию на отмеченные в списке детали ?"});

        const auto v = [&](int key, const char* c) { return w.value("RDET", key, c); };
        QCOMPARE(v(turned, "CUSTID").toInt(), 1);
        QCOMPARE(v(turned, "ORN").toString(), QString("П"));
        const char* const swapped[][2] = {{"G1", "G2"},   {"GP1", "GP2"}, {"GPK1", "GPK2"}, {"GD1", "GD2"},
                                          {"PAB", "PAE"}, {"PAC", "PAD"}, {"PFB", "PFE"},   {"PFC", "PFD"},
                                          {"KB", "KE"},   {"KC", "KD"},   {"KNB", "KNE"},   {"KNC", "KND"}};
        // Each side pair is checked crosswise against the unmarked twin. For example, turned's G1
        // becomes the twin's G2, 506.
        for (const auto& pair : swapped) {
            QCOMPARE(v(turned, pair[0]), v(unmarked, pair[1]));
            QCOMPARE(v(turned, pair[1]), v(unmarked, pair[0]));
        }
        // UTK characters two to five, BCDE, are reversed to EDCB, matching the swapped sides. The
        // rest stays.
        QCOMPARE(v(turned, "UTK").toString(), QString("1EDCB67крепеж"));
        // "=" parts and unmarked parts stay as they were.
        for (int key : {free, unmarked}) {
            QCOMPARE(v(key, "G1").toDouble(), 704.0);
            QCOMPARE(v(key, "UTK").toString(), QString("1BCDE67крепеж"));
        }
        // CUSTID 2 gives ORN "=" and no turn.
        QCOMPARE(v(free, "ORN").toString(), QString("="));

        dialogs.answers = {Answer::No};
        rows = openParts(w.db(), ListFilters{});
        // Answered No, nothing turns: turned keeps CUSTID 1 rather than going back.
        QVERIFY(!changeOrientation(w.db(), rows));
        QCOMPARE(v(turned, "CUSTID").toInt(), 1);
    }

    // Copy fills the card inputs as text, and paste writes a new row from them.
    void copiedPartIsPastedWithoutItsLetters()
    {
        Workshop w;
        const int src = w.part(partFields("K-5", 720, 560,
                                          {{"NP", 12.05}, {"GD1", 716}, {"GD2", 556}, {"GP1", 4}, {"GP2", 4},
                                           {"KB", 2}, {"KNB", "ПВХ 2.0"}, {"PAC", "паз"}, {"PFE", "f"},
                                           {"UTK", "1010101болт"}, {"KODAK", "Ч-12"}, {"PRIM", "боковина"},
                                           {"CUSTID", 1}, {"CNT", 3}}));
        PartInputs in;
        // A paste before any copy returns 0 and writes nothing.
        QCOMPARE(pastePart(w.db(), in, 0), 0);     // nothing copied yet
        RecordSet row = w.db().select("select * from RDET where NBDET=?", {src});
        copyPart(row, in);
        // Numbers are copied as shown: sizes with two decimals, and the part number 12.05 as it
        // is.
        QCOMPARE(in.number, QString("12.05"));
        QCOMPARE(in.g1, QString("720.00"));
        QCOMPARE(in.edge[0], QString("2.00"));
        // An orientation of 1 matches the source's CUSTID 1.
        QCOMPARE(in.orientation, 1);
        // The flags are cleared first, so the check below shows that paste does not set them.
        w.db().exec("update RCUST set CUSTID=0");
        const int pasted = pastePart(w.db(), in, 1);
        // The pasted row gets a new, larger key, and it goes into list 1.
        QVERIFY(pasted > src);
        for (const char* c : {"CUSTNUM", "NP", "G1", "G2", "GD1", "GD2", "GP1", "GP2", "G3", "TMAT", "MAT", "CNT",
                              "CUSTID", "PRIM", "PAC", "PFE", "KB", "KNB", "UTK", "KODAK"})
            QCOMPARE(w.value("RDET", pasted, c), w.value("RDET", src, c));
        // The letters ORN and PK stay empty, and the CODEIZD, MATID and TMATID links below are
        // zero.
        QCOMPARE(w.value("RDET", pasted, "ORN").toString(), QString());
        QCOMPARE(w.value("RDET", pasted, "PK").toString(), QString());
        QCOMPARE(w.value("RDET", pasted, "OV").toInt(), 1);
        for (const char* c : {"CODEIZD", "MATID", "TMATID"})
            QCOMPARE(w.value("RDET", pasted, c).toInt(), 0);
        QCOMPARE(w.custId("K-5"), 0);     // no usage flags touched

        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // A length that cannot be parsed stops the paste with 0 and a message naming the field. No
        // row is added.
        in.g1 = "72o";
        QCOMPARE(pastePart(w.db(), in, 0), 0);
        QCOMPARE(dialogs.shown, QStringList{"Значение поля «Длина заготовки» не является числом"});
        QCOMPARE(w.count("select count(*) from RDET"), 2);
        // The count follows the rule of the cards and the import.
        in.g1 = "720";
        // Each count outside the whole numbers 0 to 100000 is refused: one too large, one beyond
        // int, one fractional and one negative.
        for (const char* count : {"1000000000", "2147483648", "1.5", "-1"}) {
            in.count = count;
            QCOMPARE(pastePart(w.db(), in, 0), 0);
            QCOMPARE(dialogs.shown.last(), QString("Значение поля «Количество» должно быть целым числом от 0 до 100000 "
                                                   "(введено «%1»)").arg(count));
        }
        QCOMPARE(w.count("select count(*) from RDET"), 2);
    }

    // copySheet clears the cell caption, so a pasted sheet does not land in the source's cell.
    void copiedSheetIsPastedIntoTheShownList()
    {
        Workshop w;
        const int src = w.sheet(sheetFields(1240.5, 820, 2, {{"NUMCELL", "C3"}, {"PRIM", "остаток"}, {"CNT", 2}}));
        SheetInputs in;
        in.cellCaption = "C3";
        RecordSet row = w.db().select("select * from RLST where NBLST=?", {src});
        copySheet(row, in);
        QCOMPARE(in.g1, QString("1240.50"));
        QCOMPARE(in.g3, QString("16.00"));
        QCOMPARE(in.status, 1);
        QCOMPARE(in.cellCaption, QString());
        // Pasted with list 1, the row gets OV 1 and no NUMCELL, while its other fields match the
        // source.
        const int pasted = pasteSheet(w.db(), in, 1);
        for (const char* c : {"NLS", "G1", "G2", "TMAT", "MAT", "G3", "CNT", "PRIM", "VID"})
            QCOMPARE(w.value("RLST", pasted, c), w.value("RLST", src, c));
        QCOMPARE(w.value("RLST", pasted, "NUMCELL").toString(), QString());
        QCOMPARE(w.value("RLST", pasted, "OV").toInt(), 1);
        QCOMPARE(w.value("RLST", pasted, "LO").toString(), QStringLiteral("Остаток"));

        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // 100001 is one above the allowed range.
        in.count = "100001";
        QCOMPARE(pasteSheet(w.db(), in, 0), 0);
        QCOMPARE(dialogs.shown, QStringList{"Значение поля «Количество шт.» должно быть целым числом от 0 до 100000 "
                                            "(введено «100001»)"});
        QCOMPARE(w.count("select count(*) from RLST"), 2);
    }

    // Only a remnant without a cell may go into one. A full sheet gets a message, and a remnant
    // already stored is refused.
    void cellsTakeOnlyRemnants()
    {
        Workshop w;
        const int sheet = w.sheet(sheetFields(2800, 2070, 1));
        const int rest = w.sheet(sheetFields(900, 600, 2));
        const int stored = w.sheet(sheetFields(800, 600, 2, {{"NUMCELL", "D1"}}));
        w.db().exec("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values ('D1', 1000, 1000, 20, ?)", {stored});
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        const auto row = [&](int key) { return w.db().select("select * from RLST where NBLST=?", {key}); };
        QVERIFY(!mayPutIntoCell(row(sheet)));
        QCOMPARE(dialogs.shown, QStringList{"Операция возможна только для остатков листовых материалов!"});
        QVERIFY(mayPutIntoCell(row(rest)));
        QVERIFY(!mayPutIntoCell(row(stored)));
        // There is still one message: the stored remnant was refused without a question.
        QCOMPARE(dialogs.shown.size(), 1);

        RecordSet s = row(stored);
        // Taking the remnant out clears NUMCELL in RLST, the cell's NBLST, and the field in the
        // open record set too.
        takeFromCell(w.db(), s);
        QCOMPARE(w.value("RLST", stored, "NUMCELL").toString(), QString());
        QCOMPARE(w.count("select NBLST from RCELL where NUMCELL='D1'"), 0);
        QCOMPARE(s.str("NUMCELL"), QString());
    }

    // The letters and flags are spoiled first: PK Q and ORN ? on every part, TIP 1, CUSTID 0, and
    // one part with an empty UTK.
    void revisionRewritesTheLettersAndFlags()
    {
        Workshop w;
        const int curved = w.part(partFields("K-1", 700, 500, {{"UTK", "1000000"}, {"CUSTID", 1}}));
        const int plain = w.part(partFields("K-1", 600, 500, {{"UTK", "0000000"}, {"CUSTID", 2}}));
        const int odd = w.part(partFields("K-1", 500, 500, {{"CUSTID", 0}}));
        w.db().exec("update RDET set PK='Q', ORN='?'");
        w.db().exec("update RDET set UTK='' where NBDET=?", {odd});
        w.db().exec("update RGRP set TIP=1");
        w.db().exec("update RCUST set CUSTID=0");
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        CountingProgress progress;
        int reloads = 0;

        dialogs.answers = {Answer::No};
        // Answered No, the revision returns false and changes nothing.
        QVERIFY(!runRevision(w.db(), progress, [&] { ++reloads; }));
        QCOMPARE(w.value("RDET", curved, "PK").toString(), QString("Q"));

        QVERIFY(runRevision(w.db(), progress, [&] { ++reloads; }));
        // The question appears twice, once per run, and then the success message follows.
        QCOMPARE(dialogs.shown, QStringList({"Произвести ревизию базы данных деталей и материалов?",
                                             "Произвести ревизию базы данных деталей и материалов?",
                                             "Ревизия базы данных деталей и материалов завершена успешно!"}));
        QCOMPARE(progress.caption, QString("Ревизия базы данных деталей и материалов"));
        QCOMPARE(reloads, 1);
        // PK follows UTK: 1000000 gives Ф, 0000000 gives П, and an empty UTK leaves Q.
        QCOMPARE(w.value("RDET", curved, "PK").toString(), QString("Ф"));
        QCOMPARE(w.value("RDET", plain, "PK").toString(), QString("П"));
        QCOMPARE(w.value("RDET", odd, "PK").toString(), QString("Q"));
        // ORN follows CUSTID: 1 gives П, 2 gives =, and 0 gives В.
        QCOMPARE(w.value("RDET", curved, "ORN").toString(), QString("П"));
        QCOMPARE(w.value("RDET", plain, "ORN").toString(), QString("="));
        QCOMPARE(w.value("RDET", odd, "ORN").toString(), QString("В"));
        // The usage flags are recomputed as well.
        QCOMPARE(w.tip("ЛДСП", "Белый", 16), 0);
        QCOMPARE(w.custId("K-1"), 1);
    }
};

SARNELO_TEST_CLASS(TestListLogic);
#include "test_list_logic.moc"
