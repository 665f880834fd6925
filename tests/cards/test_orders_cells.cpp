// The orders directory (rename, delete, the "..." flag, sorting, a date that
// does not read) and the storage cells (fitting, placement, both sides of the
// links, the mass operations, the card and the two modes of the directory).

#include "CardsTestSupport.h"

#include "common/DialogService.h"
#include "main_window/cards/CardWidgets.h"
#include "main_window/cards/CellLogic.h"
#include "main_window/cards/CellsDirectory.h"
#include "main_window/cards/OrderLogic.h"
#include "main_window/cards/OrdersDirectory.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Tests the order logic and the orders directory, then the storage-cell logic, the cell card and
// the cells directory, each against a fresh CardsDb. The helpers write orders, cells and remnants
// straight into RCUST, RCELL and RLST, and read back both sides of a cell link: RLST.NUMCELL names
// the cell, and RCELL.NBLST holds the remnant key. They take the largest key as the key of the row
// they just inserted. Each test that can ask a question installs a RecordingDialogService through
// ScopedDialogService. Its queued answers drive the confirmations, and the texts it records are
// compared. Order tests call saveOrder, deleteOrder and loadOrders before driving OrdersDirectory.
// Cell tests run from cellTakes and fittingCells through placement, emptying, deleting, copying
// and rebinding, then to CellCard and CellsDirectory.
int addOrder(const CardsDb& t, const QString& number, int flag = 0)
{
    // The date is fixed so the directory can be checked for "05.01.2026". The flag argument goes
    // into CUSTID, the column that the "..." click toggles.
    t.db().exec("insert into RCUST (CUSTNUM, CUSTID, CUSTDATE, CUSTOMER, ADRESS, OV) "
                "values (?, ?, '2026-01-05 00:00:00', 'Иванов', '', 0)",
                {number, flag});
    return t.count("select max(NBCUST) from RCUST");
}

// G1, G2 and G3 are the cell's length, width and thickness. A non-zero nblst makes the cell
// occupied by that remnant key. The checks below treat NBLST=0 as an empty cell.
int addCell(const CardsDb& t, const QString& number, double g1, double g2, double g3, int nblst = 0)
{
    t.db().exec("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values (?, ?, ?, ?, ?)",
                {number, g1, g2, g3, nblst});
    // The largest NBCELL is returned as the key of the cell just inserted.
    return t.count("select max(NBCELL) from RCELL");
}

// Every remnant gets the same material, article R1 and note "от листа 3", which cellStateText
// reproduces word for word. vid 2 is used for remnants and vid 1 for a sheet. list is written into
// OV: 0 for the main list, 1 for the additional list. An empty cell argument leaves the remnant
// without a cell.
int addRemnant(CardsDb& t, double g1, double g2, double g3, const QString& cell = {}, int list = 0, int vid = 2)
{
    const int key = t.addStock({{"G1", g1}, {"G2", g2}, {"G3", g3}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                                {"VID", vid}, {"NLS", "R1"}, {"PRIM", "от листа 3"}, {"NUMCELL", cell}});
    // OV is set after addStock, so the remnant's list is whatever the caller asked for.
    t.db().exec("update RLST set OV=? where NBLST=?", {list, key});
    return key;
}

// An empty string means the remnant is in no cell.
QString cellOf(const CardsDb& t, int nblst)
{
    return t.db().scalar("select NUMCELL from RLST where NBLST=?", {nblst}).toString();
}

// count here yields the selected value itself, so the result is the cell's NBLST: a remnant key,
// or 0 for an empty cell.
int remnantIn(const CardsDb& t, int nbcell)
{
    return t.count("select NBLST from RCELL where NBCELL=?", {nbcell});
}

// One-row record set, which is the form the cell operations take their cell in.
RecordSet cellRow(const CardsDb& t, int nbcell)
{
    return t.db().select("select * from RCELL where NBCELL=?", {nbcell});
}

} // namespace

// Each private slot is one scenario for the Qt Test runner. No state is kept between slots.
class TestOrdersCells : public QObject {
    Q_OBJECT
private slots:
    // -------------------------------------------------------------- orders

    void renamingAnOrderMovesItsPartsOnlyOnYes()
    {
        // The same scenario runs twice. "Да" renames the order together with its parts. "Нет"
        // keeps the old number while the other edited fields are still saved.
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            CardsDb t;
            const int key = addOrder(t, "A1", 1);
            t.addPart({{"CUSTNUM", "A1"}, {"G1", 500}, {"G2", 400}, {"G3", 16}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}});
            // The second part is moved to OV=1, so the expected count of 2 shows that parts in
            // both lists follow a rename.
            const int other = t.addPart(
                {{"CUSTNUM", "A1"}, {"G1", 300}, {"G2", 200}, {"G3", 16}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}});
            t.db().exec("update RDET set OV=1 where NBDET=?", {other});
            RecordingDialogService dialogs;
            dialogs.answers = {answer};
            ScopedDialogService scope(dialogs);
            OrderDraft draft{"B7", "20.03.2026", "Петров", "кухня"};
            // saveOrder returns an error message, or nothing on success. Here the rename question
            // is the only dialog shown.
            QVERIFY(!saveOrder(t.db(), key, draft));
            QCOMPARE(dialogs.shown, QStringList{orderRenameQuestion("A1", "B7")});
            QCOMPARE(dialogs.shown[0], QString("Изменить заказ №  A1  на заказ № B7 ?"));
            RecordSet row = t.db().select("select * from RCUST where NBCUST=?", {key});
            QCOMPARE(row.str("CUSTOMER"), QString("Петров"));
            QCOMPARE(row.str("ADRESS"), QString("кухня"));
            QCOMPARE(row.dt("CUSTDATE").date(), QDate(2026, 3, 20));
            const QString kept = answer == Answer::Yes ? "B7" : "A1";
            QCOMPARE(row.str("CUSTNUM"), kept);
            // The draft is updated in place to the number that was actually kept.
            QCOMPARE(draft.number, kept);
            QCOMPARE(t.count("select count(*) from RDET where CUSTNUM=?", {kept}), 2);
        }
    }

    void addingAnExistingNumberOrABadDateIsRefused()
    {
        CardsDb t;
        addOrder(t, "15");
        const int before = t.count("select count(*) from RCUST");
        // The same number is refused, and the message quotes the number with its spacing.
        OrderDraft same{"15", "01.02.2026", "", ""};
        QCOMPARE(saveOrder(t.db(), 0, same).value_or(QString()),
                 QString("Заказ с №  15 уже существует в справочнике заказов. Введите другой номер заказа."));
        // Only the exact text is compared, so "15 " with a trailing space is saved as a separate
        // order.
        OrderDraft spaced{"15 ", "01.02.2026", "", ""};          // exact text: another order
        QVERIFY(!saveOrder(t.db(), 0, spaced));
        // An impossible date, a word and an empty string are each refused, with
        // orderBadDateMessage built from the same text.
        for (const char* bad : {"31.02.2026", "вчера", ""}) {
            OrderDraft d{"16", bad, "", ""};
            QCOMPARE(saveOrder(t.db(), 0, d).value_or(QString()), orderBadDateMessage(bad));
        }
        // Of all the attempts above, only the "15 " order was written.
        QCOMPARE(t.count("select count(*) from RCUST") - before, 1);
        // A new order is not offered in the filter until a part names it.
        QCOMPARE(t.count("select CUSTID from RCUST where CUSTNUM='15 '"), 0);
        // Single-digit day and month are read as well.
        QCOMPARE(readOrderDate("1.2.2026"), QDate(2026, 2, 1));
    }

    void anOrderWithPartsInEitherListCannotBeDeleted()
    {
        CardsDb t;
        addOrder(t, "A1");
        addOrder(t, "A2");
        const int part = t.addPart(
            {{"CUSTNUM", "A1"}, {"G1", 500}, {"G2", 400}, {"G3", 16}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}});
        t.db().exec("update RDET set OV=1 where NBDET=?", {part});
        RecordingDialogService dialogs;
        // The refusal for A1 is a message and takes no answer. "Нет" goes to the first question
        // about A2 and "Да" to the second, which gives the three shown texts below.
        dialogs.answers = {Answer::No, Answer::Yes};
        ScopedDialogService scope(dialogs);
        // Ordering by CUSTNUM puts the cursor on A1 first, and next() moves it to A2.
        RecordSet orders = loadOrders(t.db(), " ORDER BY CUSTNUM");
        // A1's only part is in the OV=1 list, yet it still blocks the delete.
        QVERIFY(!deleteOrder(t.db(), orders));
        orders.next();
        QVERIFY(!deleteOrder(t.db(), orders));    // "Нет"
        QVERIFY(deleteOrder(t.db(), orders));
        QCOMPARE(dialogs.shown,
                 QStringList({"Удаление заказа невозможно есть список исходных деталей по заказу № A1",
                              orderDeleteQuestion("A2"), orderDeleteQuestion("A2")}));
        // Two orders minus the deleted A2 leaves one.
        QCOMPARE(t.count("select count(*) from RCUST"), 1);
    }

    void theOrdersDirectoryAsTheUserWorksIt()
    {
        CardsDb t;
        addOrder(t, "B2", 1);
        const int a1 = addOrder(t, "A1", 0);
        t.addPart({{"CUSTNUM", "A1"}, {"G1", 500}, {"G2", 400}, {"G3", 16}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}});
        // CUSTID is reset to 0 after the part is added, so A1 starts unticked.
        t.db().exec("update RCUST set CUSTID=0 where CUSTNUM='A1'");
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        OrdersDirectory dir(t.env());
        dir.activate();
        QCOMPARE(dir.windowTitle(), QString("Справочник  заказов"));
        QCOMPARE(dir.grid()->rowCount(), 2);
        // Unsorted, row 0 is the flagged B2, and its "..." column shows "x".
        QCOMPARE(dir.grid()->item(0, 0)->text().trimmed(), QString("x"));
        QCOMPARE(dir.grid()->item(0, 2)->text(), QString("05.01.2026"));

        // Titles: "№ заказа" ascending, "Дата" descending, the first column unsorted.
        dir.sortByColumn(1);
        QCOMPARE(dir.sortIndex(), 1);
        QCOMPARE(dir.grid()->item(0, 1)->text(), QString("A1"));
        QCOMPARE(dir.grid()->horizontalHeaderItem(1)->background().color(), QColor(Qt::blue));
        // A second click on the same title reverses the order (-1), which puts B2 first.
        dir.sortByColumn(1);
        QCOMPARE(dir.sortIndex(), -1);
        QCOMPARE(dir.grid()->item(0, 1)->text(), QString("B2"));
        // sortIndex 0 stands for no sorting, because the first column does not sort.
        dir.sortByColumn(0);
        QCOMPARE(dir.sortIndex(), 0);
        // The rows are ascending by number again, so row 0 is A1 for the clicks below.
        dir.sortByColumn(1);

        // A click on "..." ticks the order on and off.
        dir.cellClicked(0, 0);
        QCOMPARE(t.count("select CUSTID from RCUST where NBCUST=?", {a1}), 1);
        QCOMPARE(dir.grid()->item(0, 0)->text().trimmed(), QString("x"));
        dir.cellClicked(0, 0);
        QCOMPARE(t.count("select CUSTID from RCUST where NBCUST=?", {a1}), 0);

        // Add: today's date, an existing number keeps the panel open.
        dir.findChild<QPushButton*>("btnAddOrder")->click();
        QVERIFY(dir.panelOpen());
        QCOMPARE(dir.dateInput()->text(), orderDateText(QDate::currentDate()));
        dir.numberInput()->setText("B2");
        // B2 already exists, so the panel stays open and the exists message is the last text
        // shown.
        dir.findChild<QPushButton*>("btnOrderSave")->click();
        QVERIFY(dir.panelOpen());
        QCOMPARE(dialogs.shown.last(), orderExistsMessage("B2"));
        dir.numberInput()->setText("C3");
        dir.customerInput()->setText("Сидоров");
        dir.findChild<QPushButton*>("btnOrderSave")->click();
        QVERIFY(!dir.panelOpen());
        // C3 is saved, the panel closes and the grid reloads with three rows.
        QCOMPARE(dir.grid()->rowCount(), 3);

        // Edit A1 into B7 with "Да": its part follows.
        dir.grid()->setCurrentCell(0, 1);
        // In ascending order (A1, B2, C3), row 0 is still A1.
        QCOMPARE(dir.grid()->item(0, 1)->text(), QString("A1"));
        // "Да" is queued for the rename question that savePanel will ask.
        dialogs.answers = {Answer::Yes};
        dir.editOrder();
        QCOMPARE(dir.numberInput()->text(), QString("A1"));
        dir.numberInput()->setText("B7");
        dir.savePanel();
        QCOMPARE(t.count("select count(*) from RDET where CUSTNUM='B7'"), 1);
        QCOMPARE(t.count("select count(*) from RCUST where CUSTNUM='B7'"), 1);

        // Delete: refused while parts name the order (Ctrl+Del in the grid).
        dir.grid()->setCurrentCell(dir.grid()->findItems("B7", Qt::MatchExactly).first()->row(), 1);
        dir.findChild<QAction*>("ctxDeleteOrder")->trigger();
        // The part renamed to B7 blocks the delete, so no row disappears.
        QCOMPARE(dialogs.shown.last(), orderHasPartsMessage("B7"));
        QCOMPARE(dir.grid()->rowCount(), 3);

        // "Выход" forgets the sorting.
        dir.findChild<QPushButton*>("btnOrdersExit")->click();
        // Closing resets sortIndex to 0, the unsorted state.
        QCOMPARE(dir.sortIndex(), 0);
    }

    // --------------------------------------------------------------- cells

    void aCellTakesARemnantAlongOrTurned()
    {
        // g1, g2 and g3 are the cell's sizes, and takes is the expected cellTakes result.
        struct Case {
            double g1, g2, g3;
            bool takes;
        };
        // The remnant 1200 × 400 × 16.
        const Case cases[] = {{500, 1300, 18, true},  {1300, 500, 10, false}, {1200, 400, 16, true},
                              {400, 1200, 16, true},  {1199, 500, 16, false}, {1300, 399, 20, false}};
        for (const Case& c : cases)
            QCOMPARE(cellTakes(c.g1, c.g2, c.g3, 1200, 400, 16), c.takes);

        CardsDb t;
        const int turned = addCell(t, "A", 500, 1300, 18);
        addCell(t, "B", 1300, 500, 10);
        // NBLST 99 makes C occupied, so it is not offered even though it is large enough.
        addCell(t, "C", 2000, 2000, 20, 99);                  // occupied
        // D fits the remnant along its length.
        const int thin = addCell(t, "D", 1300, 500, 16);
        addCell(t, "", 1300, 500, 16);                         // no number: not offered
        addCell(t, "  ", 1300, 500, 16);
        // A (turned) and D fit. B is too thin, C is occupied, and the cells with an empty or
        // blank-only number are left out.
        RecordSet fit = fittingCells(t.db(), 1200, 400, 16);
        QCOMPARE(fit.count(), 2);
        // D (thickness 16) comes before A (thickness 18).
        QCOMPARE(fit.i("NBCELL"), thin);                      // the thinnest first
        fit.next();
        QCOMPARE(fit.i("NBCELL"), turned);
    }

    void automaticPlacementTakesACellOnce()
    {
        CardsDb t;
        // All three cells are 18 thick. S (800×600) and T (800×700) both take a 700×500 remnant,
        // as W does.
        const int wide = addCell(t, "W", 2000, 1000, 18);
        const int small = addCell(t, "S", 800, 600, 18);
        const int tall = addCell(t, "T", 800, 700, 18);
        const int first = addRemnant(t, 700, 500, 16);
        // 500×700 fits S and T only when turned, and W either way.
        const int second = addRemnant(t, 500, 700, 16);        // fits the same cells
        const int stored = addRemnant(t, 100, 100, 16, "X9");  // keeps its cell
        const int other = addRemnant(t, 100, 100, 16, {}, 1);  // additional list: not placed
        const int sheet = addRemnant(t, 100, 100, 16, {}, 0, 1);
        const int huge = addRemnant(t, 3000, 1000, 16);        // fits nowhere
        // Only first and second are placed. stored keeps X9, other is in list 1, sheet has VID 1,
        // and huge is larger than every cell.
        QCOMPARE(placeRemnantsAutomatically(t.db()), 2);
        QCOMPARE(cellOf(t, first), QString("S"));
        // S gets the first remnant and is not offered again, so the second goes to T and W stays
        // empty.
        QCOMPARE(remnantIn(t, small), first);
        QCOMPARE(cellOf(t, second), QString("T"));
        QCOMPARE(remnantIn(t, tall), second);
        QCOMPARE(remnantIn(t, wide), 0);
        QCOMPARE(cellOf(t, stored), QString("X9"));
        QCOMPARE(cellOf(t, other), QString());
        QCOMPARE(cellOf(t, sheet), QString());
        QCOMPARE(cellOf(t, huge), QString());
    }

    void deletingEmptyingAndCopyingCells()
    {
        CardsDb t;
        const int rest = addRemnant(t, 700, 500, 16);
        const int cell = addCell(t, "E5", 800, 600, 18);
        QVERIFY(putRemnantIntoCell(t.db(), rest, cell));
        QCOMPARE(cellOf(t, rest), QString("E5"));
        // A key with no cell row makes the put fail.
        QVERIFY(!putRemnantIntoCell(t.db(), rest, 12345));   // a cell gone meanwhile
        QCOMPARE(cellStateText(t.db(), cellRow(t, cell)),
                 QString("Остаток: Артикул R1ЛДСП Белый [ 700.00 x 500.00 x 16.00 ] от листа 3"));

        RecordingDialogService dialogs;
        // "Нет" refuses the first emptying and "Да" allows the second. The third call finds the
        // cell already empty and only shows a message, so the last "Да" stays queued for
        // deleteCell below.
        dialogs.answers = {Answer::No, Answer::Yes, Answer::Yes};
        ScopedDialogService scope(dialogs);
        QVERIFY(!emptyCell(t.db(), cellRow(t, cell)));
        QVERIFY(emptyCell(t.db(), cellRow(t, cell)));
        QCOMPARE(cellOf(t, rest), QString());
        QCOMPARE(remnantIn(t, cell), 0);
        QVERIFY(!emptyCell(t.db(), cellRow(t, cell)));
        QCOMPARE(dialogs.shown,
                 QStringList({"Очистить ячейку хранения остатков № E5 (размер: 800.00 x 600.00 x 18.00)?",
                              "Очистить ячейку хранения остатков № E5 (размер: 800.00 x 600.00 x 18.00)?",
                              "Ячейка хранения остатков № E5 (размер: 800.00 x 600.00 x 18.00) пустая."}));

        // Deleting an occupied cell leaves its remnant in stock without a cell.
        QVERIFY(putRemnantIntoCell(t.db(), rest, cell));
        // The leftover "Да" answers the delete question.
        QVERIFY(deleteCell(t.db(), cellRow(t, cell)));
        QCOMPARE(dialogs.shown.last(),
                 QString("Удалить  ячейку хранения остатков № E5 (размер: 800.00 x 600.00 x 18.00) из списка ?"));
        QCOMPARE(t.count("select count(*) from RCELL"), 0);
        // The remnant row survives the delete, but its NUMCELL is cleared.
        QCOMPARE(t.count("select count(*) from RLST where NBLST=?", {rest}), 1);
        QCOMPARE(cellOf(t, rest), QString());

        // The model holds the remnant, and M3 is already in use.
        const int model = addCell(t, "M1", 900, 400, 22, rest);
        addCell(t, "M3", 100, 100, 10);
        // The copies are numbered after the model, past a number in use, so
        // that a remnant can be put into them.
        QCOMPARE(copyCell(t.db(), cellRow(t, model), 3), 3);
        QCOMPARE(t.count("select count(*) from RCELL where NUMCELL in ('M2', 'M4', 'M5') and G1=900 and G2=400 and "
                         "G3=22 and NBLST=0"),
                 3);
        // 850×380×18 fits a 900×400×22 cell. The model is occupied and M3 is 100×100, so the first
        // free copy, M2, takes it. The earlier 700×500 remnant fits no M cell either way, so the
        // count is 1.
        const int copied = addRemnant(t, 850, 380, 18);
        QCOMPARE(placeRemnantsAutomatically(t.db()), 1);
        QCOMPARE(cellOf(t, copied), QString("M2"));
    }

    void copiedCellNumbers_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("next");
        QTest::newRow("digits counted up") << "E5" << QStringList{"E5"} << "E6";
        // The trailing digits keep their width, padded with zeros: A09 becomes A10.
        QTest::newRow("width kept") << "A09" << QStringList{"A09"} << "A10";
        QTest::newRow("taken skipped") << "7" << QStringList{"7", "8", "9"} << "10";
        QTest::newRow("no digits") << "Стеллаж" << QStringList{"Стеллаж"} << "Стеллаж1";
        // An empty model counts as no digits, and the taken "" and "1" push the result to "2".
        QTest::newRow("no number") << "" << QStringList{"", "1"} << "2";
        // 29 x's plus "9" is 30 characters. "10" would make 31, so one leading x is dropped to
        // stay at 30.
        QTest::newRow("thirty characters") << QString(29, 'x') + "9" << QStringList{} << QString(28, 'x') + "10";
    }

    void copiedCellNumbers()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, taken);
        QFETCH(QString, next);
        QCOMPARE(nextFreeCellNumber(model, QSet<QString>(taken.begin(), taken.end())), next);
    }

    void clearingAndRebindingTheLinks()
    {
        CardsDb t;
        // a names K1 in the main list, and b names K2 in the additional list. The third remnant
        // names a cell that does not exist.
        const int a = addRemnant(t, 700, 500, 16, "K1");
        const int b = addRemnant(t, 700, 500, 16, "K2", 1);    // the additional list counts too
        addRemnant(t, 700, 500, 16, "nowhere");
        const int k1 = addCell(t, "K1", 800, 600, 18);
        const int k1twin = addCell(t, "K1", 800, 600, 18);
        const int k2 = addCell(t, "K2", 800, 600, 18);
        const int k3 = addCell(t, "K3", 800, 600, 18, 4242);   // no remnant names it: unchanged
        // Two links are made. Only the first cell numbered K1 gets a, its twin stays empty, and K3
        // keeps its 4242 because no remnant names it.
        QCOMPARE(rebindCells(t.db()), 2);
        QCOMPARE(remnantIn(t, k1), a);
        QCOMPARE(remnantIn(t, k1twin), 0);
        QCOMPARE(remnantIn(t, k2), b);
        QCOMPARE(remnantIn(t, k3), 4242);

        // Clearing empties both sides of every link. Rebinding afterwards finds no remnant naming
        // a cell, so it binds nothing.
        clearAllCells(t.db());
        QCOMPARE(t.count("select count(*) from RCELL where NBLST<>0"), 0);
        QCOMPARE(t.count("select count(*) from RLST where NUMCELL<>''"), 0);
        QCOMPARE(rebindCells(t.db()), 0);
        QCOMPARE(t.count("select count(*) from RCELL where NBLST<>0"), 0);
    }

    void theCellCardSavesAndRefuses()
    {
        CardsDb t;
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        CellCard card(t.env());
        // prepare(0) opens a new, empty cell with zero sizes.
        card.prepare(0);
        QCOMPARE(card.stateText(), QString("Пустая"));
        QCOMPARE(card.lengthInput()->text(), QString("0"));
        card.numberInput()->setText("A-1");
        card.lengthInput()->setText("1300.5");
        // The letter O in "5OO" makes the width fail as a number. The message names "Ширина" and
        // nothing is written.
        card.widthInput()->setText("5OO");
        QVERIFY(!card.save());
        QVERIFY(dialogs.shown.last().contains("Ширина"));
        QCOMPARE(t.count("select count(*) from RCELL"), 0);
        card.widthInput()->setText("500");
        card.thicknessInput()->setText("18");
        QVERIFY(card.save());
        const int key = card.savedKey();
        // The fractional length is kept as entered.
        QCOMPARE(t.db().scalar("select G1 from RCELL where NBCELL=?", {key}).toDouble(), 1300.5);

        // An occupied cell: its inputs locked, its state names the remnant.
        const int rest = addRemnant(t, 700, 500, 16);
        QVERIFY(putRemnantIntoCell(t.db(), rest, key));
        // Reopened on an occupied cell, the card shows the stored length, locks the number and
        // names the remnant. Saving keeps the link.
        card.prepare(key);
        QCOMPARE(card.lengthInput()->text(), QString("1300.5"));
        QVERIFY(!card.numberInput()->isEnabled());
        QVERIFY(card.stateText().startsWith("Остаток: Артикул R1ЛДСП Белый [ 700.00 x 500.00 x 16.00 ]"));
        QVERIFY(card.save());
        QCOMPARE(remnantIn(t, key), rest);
    }

    void theDirectoryInItsTwoModes()
    {
        CardsDb t;
        // A is 500×1300×18, B is 1300×500×10 and C is 1300×500×16. The remnant is 1200×400×16.
        addCell(t, "A", 500, 1300, 18);
        const int b = addCell(t, "B", 1300, 500, 10);
        addCell(t, "C", 1300, 500, 16);
        const int rest = addRemnant(t, 1200, 400, 16);
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        CellsDirectory dir(t.env());

        // Directory: every cell, positioned on the preset number.
        dir.activate(CellsDirectory::Mode::Directory, "B");
        QCOMPARE(dir.windowTitle(), QString("Список ячеек хранения "));
        QCOMPARE(dir.grid()->rowCount(), 3);
        QCOMPARE(dir.grid()->currentRow(), 1);
        QVERIFY(dir.operationsMenu()->isEnabled());
        QVERIFY(dir.findInput()->isVisibleTo(&dir));
        dir.copyCell();
        QVERIFY(!dir.copyPanel()->isHidden());
        dir.copyCountInput()->setText("2");
        // Two copies of B take the grid to five rows, and three cells now have thickness 10.
        dir.confirmCopy();
        QCOMPARE(dir.grid()->rowCount(), 5);
        QCOMPARE(t.count("select count(*) from RCELL where G3=10"), 3);

        // Put mode: only the cells that take the remnant, thinnest first; a
        // double click puts it and closes.
        dir.activate(CellsDirectory::Mode::PutRemnant, {}, rest, 1200, 400, 16);
        QCOMPARE(dir.grid()->rowCount(), 2);
        QCOMPARE(dir.grid()->item(0, 1)->text(), QString("C"));
        QVERIFY(!dir.operationsMenu()->isEnabled());
        QVERIFY(!dir.findInput()->isVisibleTo(&dir));
        // Row 1 is A, so the remnant goes into A and the dialog is accepted.
        dir.grid()->setCurrentCell(1, 1);
        dir.chooseCell();
        QCOMPARE(cellOf(t, rest), QString("A"));
        QCOMPARE(dir.result(), int(QDialog::Accepted));

        // Back in the directory: the automatic placement and its question.
        const int second = addRemnant(t, 1000, 400, 12);
        dir.activate(CellsDirectory::Mode::Directory);
        // Row 0 is A, shown in blue because it holds a remnant.
        QCOMPARE(dir.grid()->item(0, 1)->foreground().color(), QColor(Qt::blue));   // A is occupied
        dialogs.answers = {Answer::Yes};
        dir.findChild<QAction*>("actCellAuto")->trigger();
        QCOMPARE(dialogs.shown.last(), QString(kCellAutoQuestion));
        QCOMPARE(cellOf(t, second), QString("C"));
        QCOMPARE(remnantIn(t, b), 0);
        // "Нет" to the clear-all question leaves the links as they are. The following "Да" clears
        // them all.
        dialogs.answers = {Answer::No};
        dir.findChild<QAction*>("actCellClearAll")->trigger();
        QCOMPARE(cellOf(t, second), QString("C"));
        dialogs.answers = {Answer::Yes};
        dir.findChild<QAction*>("actCellClearAll")->trigger();
        QCOMPARE(cellOf(t, second), QString());
        QCOMPARE(t.count("select count(*) from RCELL where NBLST<>0"), 0);
    }
};

// Creates the test object and hands it to the caller, which owns it.
std::unique_ptr<QObject> makeOrdersCellsTests() { return std::make_unique<TestOrdersCells>(); }

#include "test_orders_cells.moc"
