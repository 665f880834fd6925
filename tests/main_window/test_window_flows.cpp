// The main window driven as the user drives it (offscreen): menus and
// shortcuts, filters, titles that sort, marks, search, the wheel, mass
// deletes, the hooks of the other windows, plug-ins and outside programs,
// and the remembered window state.

#include "Fixture.h"
#include "support/QtTestMain.h"

#include "common/DialogService.h"
#include "database/Startup.h"
#include "main_window/ExternalPrograms.h"
#include "main_window/GridModel.h"
#include "main_window/ListGrid.h"
#include "main_window/MainWindow.h"
#include "main_window/MainWindowHooks.h"
#include "main_window/Progress.h"
#include "main_window/ProgressOverlay.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Shows the window and waits up to 5000 ms for the parts model to get its columns, which marks the
// first load as done. It returns nullptr on timeout so that each test's QVERIFY(window) stops
// there instead of working on an empty grid. The caller owns the window, and it is destroyed when
// the test returns.
std::unique_ptr<MainWindow> startWindow(const Workshop& w)
{
    auto window = std::make_unique<MainWindow>(w.dir());
    window->show();
    if (!QTest::qWaitFor([&] { return window->partsModel()->columnCount() > 0; }, 5000))
        return nullptr;
    return window;
}

// Every action of the window, menus and context menus included, by text.
QAction* action(QWidget* window, const QString& text)
{
    // findChildren searches recursively, so menu, toolbar and context-menu actions all count.
    // Texts must match exactly, ampersands and doubled spaces included. When two actions share a
    // text the first one found wins, and nullptr lets callers use the result as an existence
    // check.
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Separators are skipped so that the lists compare as plain commands in menu order. A submenu
// appears once, as its own action's text, and its entries are not expanded.
QStringList menuTexts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}

// sectionViewportPosition takes the logical index, so the click lands 4 px into the wanted title
// even after columns have been moved. The y of 5 keeps it inside the header's height.
void clickTitle(ListGrid* grid, int logical)
{
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(logical) + 4, 5));
}

// visualRect is in viewport coordinates, so the click is sent to the viewport at the cell's
// centre.
void clickCell(ListGrid* grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Builds a wheel event at the viewport centre with only an angle delta; 120 is one notch in Qt's
// units. sendEvent delivers it synchronously, so the grid has moved before the caller checks
// currentRow.
void wheel(ListGrid* grid, int delta)
{
    const QPoint pos = grid->viewport()->rect().center();
    QWheelEvent e(pos, grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &e);
}

// Reads the first QLabel found in the status bar, which holds the "Записей" record count.
QString statusText(QMainWindow* w)
{
    return w->statusBar()->findChildren<QLabel*>().value(0)->text();
}

} // namespace

// QtTest runs init before and cleanup after each private slot that is not init or cleanup, so
// every flow starts from a fresh window-settings file and empty hooks.
class TestWindowFlows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Deletes the remembered geometry and columns, so that a window closed by an earlier test
        // cannot change how the next one opens.
        QFile::remove(MainWindow::windowSettingsPath());
        mainWindowHooks() = MainWindowHooks{};
    }

    void cleanup()
    {
        // Hooks set by a test capture that test's locals by reference, so they must be cleared
        // before those locals are gone. Closing the session database lets the next Workshop open
        // its own.
        mainWindowHooks() = MainWindowHooks{};
        session().db.close();
    }

    void menusCarryTheirCaptionsAndShortcuts()
    {
        Workshop w;
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        auto window = startWindow(w);
        QVERIFY(window);
        QStringList titles;
        for (const QAction* a : window->menuBar()->actions())
            titles << a->text();
        // Captions are compared with their '&' mnemonics and in menu-bar order.
        QCOMPARE(titles, QStringList({"&Файл", "&Операции", "&Параметры", "О&тчеты", "Спра&вочники", "Сер&вис",
                                      "&Справка", "&Выход"}));
        struct Item {
            const char* text;
            const char* key;
        };
        // An empty key becomes an empty QKeySequence, so those entries are checked to have no
        // shortcut at all.
        const Item items[] = {
            {"Импорт данных из других форматов...", ""},
            {"Экспорт данных в другие форматы...", ""},
            {"Загрузка данных из Трелм", ""},
            {"Подпрограмма  \"Сарнело - клиент\"  версия 3.00", ""},
            {"Вы&ход", "Ctrl+Q"},
            {"Добавить", "Ins"},
            {"Изменить", "F12"},
            {"Удалить", "Ctrl+Del"},
            {"Переместить", "F5"},
            {"Произвести сарнело", "F9"},
            {"Варианты раскроя", "F8"},
            {"Справочник  видов  листовых  материалов", ""},
            {"Справочник кромочных материалов", ""},
            {"Справочник заказов", ""},
            {"Справочник ячеек хранения остатков", ""},
            {"Справочник единиц измерения", ""},
            {"Библиотека типовых изделий", "F6"},
            {"Калькулятор", "F2"},
            {"Параметры печати...", ""},
            {"Ревизия базы данных деталей и материалов", ""},
            {"Восстановить  загрузку программы", ""},
            {"&О программе", ""},
            {"Помощь :  Настройка, формы, кнопки ", "F1"},
            {"Помощь :  Технология работы  с программой", "Ctrl+F1"},
            {"Технология работы с программой", ""},
        };
        // Only the first level of each top menu is collected, which is where every listed item
        // must appear.
        QStringList menuItems;
        for (const QAction* top : window->menuBar()->actions())
            if (top->menu())
                menuItems += menuTexts(top->menu());
        // The contains check reports the missing text by name. The inner loops then check the
        // shortcut of every action carrying that text, so a duplicate with a different key also
        // fails.
        for (const Item& i : items) {
            QVERIFY2(menuItems.contains(i.text), i.text);
            bool found = false;
            for (const QAction* top : window->menuBar()->actions())
                if (top->menu())
                    for (const QAction* a : top->menu()->actions())
                        if (a->text() == i.text) {
                            found = true;
                            QVERIFY2(a->shortcut() == QKeySequence(QString(i.key)), i.text);
                        }
            QVERIFY(found);
        }
        // The context menus are found by object name and compared in full and in order, so adding,
        // removing or reordering an entry breaks this check.
        QCOMPARE(menuTexts(window->findChild<QMenu*>("partsMenu")),
                 QStringList({"Добавить деталь", "Изменить деталь", "Удалить деталь", "Переместить деталь",
                              "Копировать деталь", "Вставить деталь", "Удалить отмеченные детали",
                              "Переместить  отмеченные детали", "Отметить все", "Сброс",
                              "Добавить в фильтр материал детали ", "Изменить ориентацию на отмеченные детали",
                              "Объеденить набор деталей в типовое изделие", "Библиотека типовых изделий",
                              "Редактор колонок набора деталей"}));
        QCOMPARE(menuTexts(window->findChild<QMenu*>("stockMenu")),
                 QStringList({"Добавить материал", "Изменить материал", "Удалить материал", "Переместить материал",
                              "Копировать материал", "Вставить материал", "Удалить отмеченные материалы",
                              "Переместить отмеченные материалы", "Отметить все", "Сброс",
                              "Положить в ячейку хранения", "Убрать из ячейки хранения",
                              "Добавить  в фильтр  материал ", "Редактор колонок набора материалов"}));
        for (const char* text : {"Добавить", "Изменить", "Удалить", "Переместить", "Набор вариантов раскроя",
                                 "Произвести сарнело", "Добавить в фильтр материал из списка",
                                 "Сброс активных фильтров"})
            QVERIFY2(action(window.get(), text), text);
        QStringList buttons;
        for (const QToolButton* b : window->findChildren<QToolButton*>())
            buttons << b->text();
        for (const char* text : {"Отметить все", "Сброс", "Удалить отмеченные детали", "Переместить отмеченные  детали",
                                 "Библиотека типовых изделий", "Поиск по набору деталей", "Удалить отмеченные материалы",
                                 "Переместить  отмеченные  материалы", "Положить в ячейку хранения",
                                 "Убрать из ячейки хранения", "Поиск по набору материалов"})
            QVERIFY2(buttons.contains(text), text);
        // The status filter holds three entries, and entry 1 is checked for its exact spacing.
        QCOMPARE(window->statusFilter()->count(), 3);
        QCOMPARE(window->statusFilter()->itemText(1), QString("Листы     -   ( Л )"));
        QCOMPARE(window->listSelector()->itemText(1), QString("Дополнительный список"));
        // Building the window must not raise any dialog.
        QVERIFY(dialogs.shown.isEmpty());
    }

    // Two K-1 parts, one МДФ part in K-2 and one sheet give numbers that tell the filters apart.
    void filtersReloadTheListsAndFallBackToAll()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500));
        w.part(partFields("K-1", 600, 500));
        const int mdf = w.part(partFields("K-2", 500, 400, {{"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}}));
        w.sheet(sheetFields(2800, 2070, 1));
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        auto window = startWindow(w);
        QVERIFY(window);
        QCOMPARE(window->visiblePartCount(), 3);
        QCOMPARE(statusText(window.get()), QString("Записей :  3"));

        // Only the МДФ part remains, and the sheet is filtered out of the stock list by the same
        // kind filter.
        window->typeFilter()->setCurrentText("МДФ");
        QCOMPARE(window->visiblePartCount(), 1);
        QCOMPARE(window->visibleStockCount(), 0);
        // Filters combine: МДФ together with K-1 matches nothing. Text typed with setEditText
        // filters just as a picked entry does.
        window->orderFilter()->setCurrentText("K-1");
        QCOMPARE(window->visiblePartCount(), 0);
        window->orderFilter()->setEditText("K-2");
        QCOMPARE(window->visiblePartCount(), 1);

        // The last part of the kind goes: the filter falls back to "Все".
        window->partsGrid()->goToRow(0);
        QCOMPARE(window->currentPart()->i("NBDET"), mdf);
        window->deletePart();
        QCOMPARE(window->typeFilter()->currentText(), QString("Все"));
        QCOMPARE(window->orderFilter()->currentText(), QString("Все"));
        QCOMPARE(window->visiblePartCount(), 2);
        QCOMPARE(window->refindPart(), 0);
        // After the only МДФ part is deleted, the type list keeps "Все" and the one remaining
        // kind.
        QCOMPARE(window->typeFilter()->count(), 2);

        // A typed order number that no order row offers still filters.
        w.part(partFields("Z-9", 100, 100));
        // Clearing CUSTID takes Z-9 out of the rows that supply the order list, so only typed text
        // can select it.
        w.db().exec("update RCUST set CUSTID=0 where CUSTNUM='Z-9'");
        window->orderFilter()->setEditText("Z-9");
        QCOMPARE(window->visiblePartCount(), 1);

        // resetKindFilters returns the type filter to its first entry and leaves the order filter
        // as typed.
        window->typeFilter()->setCurrentText("ЛДСП");
        window->resetKindFilters();
        QCOMPARE(window->typeFilter()->currentIndex(), 0);
        QCOMPARE(window->orderFilter()->currentText(), QString("Z-9"));   // the order stays

        // On the stock tab the status label counts stock rows: status entry 2 leaves none.
        window->setCurrentTab(MainWindow::StockTab);
        window->statusFilter()->setCurrentIndex(2);
        QCOMPARE(window->visibleStockCount(), 0);
        QCOMPARE(statusText(window.get()), QString("Записей :  0"));
    }

    void titlesSortAndSetTheSearchField()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500, {{"PRIM", "Полка"}}));
        w.part(partFields("K-1", 900, 300, {{"PRIM", "Боковина"}}));
        w.part(partFields("K-1", 800, 400, {{"PRIM", "Дно"}}));
        auto window = startWindow(w);
        QVERIFY(window);
        GridModel* m = window->partsModel();
        ListGrid* grid = window->partsGrid();
        // Columns are looked up by field name because their logical positions depend on the column
        // set.
        const int ch = m->columnOf("Ch");
        const int g1 = m->columnOf("G1");
        const int prim = m->columnOf("PRIM");
        QCOMPARE(grid->horizontalHeader()->visualIndex(ch), 0);

        // Sorting by the mark column stores index 0, the column's visual position.
        clickTitle(grid, ch);
        QCOMPARE(window->partsSort().field, QString("Ch"));
        QCOMPARE(window->partsSort().index, 0);
        QCOMPARE(m->sortedColumn(), ch);

        // G1 values 700, 900 and 800 sort to 700 first, so this sort runs ascending and the stored
        // index is G1's positive visual index.
        clickTitle(grid, g1);
        QCOMPARE(window->partsSort().index, grid->horizontalHeader()->visualIndex(g1));
        QCOMPARE(m->cellText(0, g1), QString("700"));
        // PRIM puts "Полка" first, the last of the three titles alphabetically, so this sort runs
        // descending, and the stored index is the negated visual index. Only the sorted title gets
        // the blue background.
        clickTitle(grid, prim);
        QCOMPARE(window->partsSort().field, QString("PRIM"));
        QCOMPARE(window->partsSort().index, -grid->horizontalHeader()->visualIndex(prim));
        QCOMPARE(m->cellText(0, prim), QString("Полка"));
        QCOMPARE(m->sortedColumn(), prim);
        QCOMPARE(m->headerData(prim, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(Qt::blue));
        QVERIFY(!m->headerData(g1, Qt::Horizontal, Qt::BackgroundRole).isValid());

        // The search box shows with its toggle and finds by the sort field.
        window->resize(1500, 700);
        QVERIFY(!window->partsSearch()->isVisible());
        window->findChild<QToolButton*>("partsSearchToggle")->click();
        // QTRY_VERIFY polls because the box becomes visible only after the event loop has run.
        QTRY_VERIFY(window->partsSearch()->isVisible());
        // Each insert is one keystroke, and the search looks in the sort field PRIM. "Бок" lands
        // on "Боковина" even though the list is sorted descending.
        for (const QChar c : QString("Бок"))
            window->partsSearch()->insert(c);      // as typed, one character after another
        QCOMPARE(m->cellText(grid->currentRow(), prim), QString("Боковина"));
    }

    void marksWheelAndFractionalNumbers()
    {
        Workshop w;
        // DialogDet is a 25-character setting written before the window opens, so the window reads
        // it at start-up.
        QString dd(25, '0');
        dd[20] = '1';
        w.db().exec("update RCNF set DialogDet=?", {dd});
        for (int i = 0; i < 8; ++i)
            w.part(partFields("K-1", 700 + i, 500, {{"NP", i == 1 ? 12.1 : 12.0}}));
        auto window = startWindow(w);
        QVERIFY(window);
        GridModel* m = window->partsModel();
        ListGrid* grid = window->partsGrid();
        QCOMPARE(m->cellText(0, m->columnOf("NP")), QString("12"));
        QCOMPARE(m->cellText(1, m->columnOf("NP")), QString("12.10"));

        const int ch = m->columnOf("Ch");
        clickCell(grid, 2, ch);
        // The row cursor is moved so that the key of grid row 2 can be read and checked against
        // RDET.
        m->rows().moveTo(2);
        const int key = m->rows().i("NBDET");
        // The click on the mark cell is stored at once in RDET.Ch. The marked cell shows "x" in
        // bold blue, and a second click clears it.
        QCOMPARE(w.value("RDET", key, "Ch").toBool(), true);
        QCOMPARE(m->cellText(2, ch), QString("x"));
        QCOMPARE(m->data(m->index(2, ch), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QVERIFY(m->data(m->index(2, ch), Qt::FontRole).value<QFont>().bold());
        clickCell(grid, 2, ch);
        QCOMPARE(w.value("RDET", key, "Ch").toBool(), false);

        // Traced: one notch towards the user moves the current row from 1 to 4, and one notch away
        // moves it from 4 back to 3.
        grid->goToRow(1);
        wheel(grid, -120);                   // towards the user
        QCOMPARE(grid->currentRow(), 4);
        wheel(grid, 120);                    // away from the user
        QCOMPARE(grid->currentRow(), 3);

        // Mark-all sets Ch on all eight rows and moves the current row to 0. Clear-marks resets
        // every row to 0.
        window->findChild<QToolButton*>("partsMarkAll")->click();
        QCOMPARE(w.count("select count(*) from RDET where Ch=1"), 8);
        QCOMPARE(grid->currentRow(), 0);
        window->findChild<QToolButton*>("partsClearMarks")->click();
        QCOMPARE(w.count("select count(*) from RDET where Ch=1"), 0);
    }

    void massDeleteShowsItsProgressAndReloads()
    {
        Workshop w;
        const int a = w.part(partFields("K-1", 700, 500));
        w.part(partFields("K-2", 600, 500));
        // Only the K-1 part is marked, so the deletion removes K-1 entirely and must rebuild the
        // order list.
        w.mark("RDET", a);
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        auto window = startWindow(w);
        QVERIFY(window);
        window->findChild<QToolButton*>("partsDeleteMarked")->click();
        // The confirmation question is recorded once and the deletion goes ahead.
        QCOMPARE(dialogs.shown, QStringList{"Удалить  отмеченные детали ?"});
        QCOMPARE(window->visiblePartCount(), 1);
        // The order list is rebuilt from what remains, so K-1 is no longer offered.
        QCOMPARE(window->orderFilter()->count(), 2);     // "Все" and K-2
        // The overlay is hidden again after the run but keeps its caption and its fixed 337×118
        // size.
        QVERIFY(!window->progressOverlay()->isVisible());
        QCOMPARE(window->progressOverlay()->caption(), QString("Удаление отмеченных деталей из набора"));
        QCOMPARE(window->progressOverlay()->size(), QSize(337, 118));
        QCOMPARE(statusText(window.get()), QString("Записей :  1"));
    }

    void hooksOpenTheOtherWindows()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500));
        w.part(partFields("K-1", 600, 500));
        w.db().exec("update RCNF set KOD='EXT-5'");
        QVector<std::pair<int, int>> cardCalls;
        int added = 0;
        // The card hook gets the part key and the list number. Key 0 means "add": it inserts a K-3
        // part and returns the new key. For an edit it returns 0.
        mainWindowHooks().partCard = [&](int nbdet, int list) {
            cardCalls << std::make_pair(nbdet, list);
            if (nbdet != 0)
                return 0;
            added = insertPart(session().db, partFields("K-3", 300, 300));
            return added;
        };
        QVector<CuttingRunRequest> runs;
        mainWindowHooks().cuttingRun = [&](const CuttingRunRequest& r) { runs << r; };
        int browsed = 0;
        mainWindowHooks().variantBrowser = [&](const QString&, bool external) {
            browsed += external ? 10 : 1;
            return true;
        };
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        auto window = startWindow(w);
        QVERIFY(window);

        action(window.get(), "Добавить")->trigger();
        // "Добавить" opens the card with (0, 0). The window then reloads, makes the returned key
        // current and offers the new order.
        QCOMPARE(cardCalls.value(0), std::make_pair(0, 0));
        QCOMPARE(window->visiblePartCount(), 3);
        QCOMPARE(window->currentPart()->i("NBDET"), added);
        QCOMPARE(window->orderFilter()->count(), 3);       // the new order is offered

        window->partsGrid()->goToRow(0);
        const int first = window->currentPart()->i("NBDET");
        window->editPart();
        QCOMPARE(cardCalls.value(1), std::make_pair(first, 0));
        // The card returned 0 for the edit, yet the edited part is found again by its own key.
        QCOMPARE(window->refindPart(), first);

        // F12 opens the card only when DialogDet position 19 is "2".
        window->findChild<QAction*>("actEdit")->trigger();
        QCOMPARE(cardCalls.size(), 2);
        QString dd(25, '0');
        dd[18] = '2';
        w.db().exec("update RCNF set DialogDet=?", {dd});
        // dd[18] is the position the comment names. With it set to '2', actEdit opens the card a
        // third time.
        window->findChild<QAction*>("actEdit")->trigger();
        QCOMPARE(cardCalls.size(), 3);

        window->findChild<QAction*>("actCut")->trigger();
        QCOMPARE(runs.size(), 1);
        // With the order filter on "Все", no variant name is passed to the cutting run.
        QVERIFY(!runs[0].variantName.has_value());        // "Все" leaves the name alone
        window->orderFilter()->setEditText("K-1");
        window->findChild<QAction*>("actCut")->trigger();
        QCOMPARE(runs[1].variantName.value_or(""), QString("K-1"));
        QVERIFY(!runs[1].externalNumber);
        // dd[18] stays '2' while dd[16] is set. The run then takes the name from RCNF.KOD
        // ("EXT-5") with externalNumber true, and it gets the window itself.
        dd[16] = '1';
        w.db().exec("update RCNF set DialogDet=?", {dd});
        window->findChild<QAction*>("actCut")->trigger();
        QCOMPARE(runs[2].variantName.value_or(""), QString("EXT-5"));
        QVERIFY(runs[2].externalNumber);
        QCOMPARE(runs[2].window, window.get());

        // On the additional list the cut action is disabled, and calling startCuttingRun directly
        // does not start a run either.
        window->listSelector()->setCurrentIndex(1);
        QVERIFY(!window->findChild<QAction*>("actCut")->isEnabled());
        window->startCuttingRun();
        QCOMPARE(runs.size(), 3);
        window->listSelector()->setCurrentIndex(0);
        QVERIFY(window->findChild<QAction*>("actCut")->isEnabled());

        // The variant browser is opened with external false, which adds 1 rather than 10.
        window->findChild<QAction*>("actVariants")->trigger();
        QCOMPARE(browsed, 1);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void startupHooksAndTheKindChooser()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500));
        w.part(partFields("K-1", 600, 500, {{"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}}));
        // An empty exchange file is enough for the start-up import to find it.
        QFile exchange(w.dir() + "TRELMRAS.DBF");      // the design program's hand-over, in capitals
        QVERIFY(exchange.open(QIODevice::WriteOnly));
        exchange.close();
        QStringList calls;
        mainWindowHooks().firstActivation = [&](MainWindow&) { calls << "first"; };
        mainWindowHooks().cadImport = [&](MainWindow& window) {
            calls << "import";
            window.progress().begin("Загрузка  набора деталей из Трелм Мебель", ProgressSink::Animation::FindFile, 1);
            window.progress().end();
        };
        std::optional<KindChoice> chosen;
        mainWindowHooks().chooseKind = [&] { return chosen; };
        auto window = startWindow(w);
        QVERIFY(window);
        // Both start-up hooks run once, first activation before the import.
        QCOMPARE(calls, QStringList({"first", "import"}));

        // Each of type, material and thickness is set from the chooser; thickness 18.0 is shown as
        // "18". Only the МДФ part matches all three.
        chosen = KindChoice{"МДФ", "Ваниль", 18.0};
        window->findChild<QAction*>("btnFilterFromList")->trigger();
        QCOMPARE(window->typeFilter()->currentText(), QString("МДФ"));
        QCOMPARE(window->materialFilter()->currentText(), QString("Ваниль"));
        QCOMPARE(window->thicknessFilter()->currentText(), QString("18"));
        QCOMPARE(window->visiblePartCount(), 1);
        // A kind the lists do not offer (no parts, no stock): "Все".
        chosen = KindChoice{"Стекло", "Ваниль", 4.0};
        window->findChild<QAction*>("btnFilterFromList")->trigger();
        QCOMPARE(window->typeFilter()->currentText(), QString("Все"));
        QCOMPARE(window->materialFilter()->currentText(), QString("Ваниль"));
        QCOMPARE(window->thicknessFilter()->currentText(), QString("Все"));
        // An empty result from the chooser leaves every filter as it was.
        chosen.reset();                                   // the user closed the chooser
        window->findChild<QAction*>("btnFilterFromList")->trigger();
        QCOMPARE(window->materialFilter()->currentText(), QString("Ваниль"));

        // "Добавить в фильтр материал детали " takes the current part's kind.
        window->resetKindFilters();
        window->partsGrid()->goToRow(0);
        // The part on row 0 is the ЛДСП one, so its kind filters the list down to that part alone.
        window->findChild<QAction*>("ctxFilterByPart")->trigger();
        QCOMPARE(window->typeFilter()->currentText(), QString("ЛДСП"));
        QCOMPARE(window->visiblePartCount(), 1);
    }

    void missingPluginsAndProgramsNeverCrash()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500));
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        auto window = startWindow(w);
        QVERIFY(window);
        // No plug-in library beside the program: the commands do nothing.
        for (const char* name : {"actImport", "actExport", "actReports", "actLibrary", "ctxJoinProduct"})
            window->findChild<QAction*>(name)->trigger();
        // Windows of later work without their hooks: nothing either.
        for (const char* name : {"actKinds", "actEdges", "actOrders", "actCells", "actUnits", "btnFilterFromList"})
            window->findChild<QAction*>(name)->trigger();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(window->visiblePartCount(), 1);

        // Outside programs and files that are not there are told, in Russian.
        const Launcher saved = launcher();
        // Both launcher calls report failure, so each command shows its own message.
        launcher().start = [](const QString&, const QStringList&, const QString&) { return false; };
        launcher().open = [](const QString&) { return false; };
        window->findChild<QAction*>("actClient")->trigger();
        window->findChild<QAction*>("actHelp")->trigger();
        window->findChild<QAction*>("actTechDoc")->trigger();
        // The launcher is restored before any check, so that a failing check cannot leave the
        // failing launcher in place for later tests.
        launcher() = saved;
        QCOMPARE(dialogs.shown.size(), 3);
        QVERIFY(dialogs.shown[0].startsWith("Не удалось запустить программу «Сарнело - клиент»"));
        QVERIFY(dialogs.shown[1].startsWith("Не найден файл"));
        QVERIFY(dialogs.shown[1].endsWith("Sarnelo.chm"));
        QVERIFY(dialogs.shown[2].endsWith("TrelmSarneloTHL.doc"));

        // The CAD import runs on its own: a missing exchange file is told
        // (with a hook as without).
        window->findChild<QAction*>("actLoadCad")->trigger();
        QCOMPARE(dialogs.shown.last(), QString("Не подготовлен файл TRELMRAS.DBF"));
        // QFAIL in the hook proves that the hook is not reached when the file is missing. The
        // second run adds the same message, which brings the total to five.
        mainWindowHooks().cadImport = [](MainWindow&) { QFAIL("no file to import"); };
        window->findChild<QAction*>("actLoadCad")->trigger();
        QCOMPARE(dialogs.shown.last(), QString("Не подготовлен файл TRELMRAS.DBF"));
        QCOMPARE(dialogs.shown.size(), 5);
    }

    void pluginsReceiveTheFilters()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500));
        w.part(partFields("K-2", 600, 500, {{"TMAT", "МДФ"}}));
        // The stand-in libraries beside the program.
        for (const QString& f : QDir(SARNELO_FAKE_PLUGIN_DIR).entryList(QDir::Files))
            QVERIFY(QFile::copy(SARNELO_FAKE_PLUGIN_DIR + f, w.dir() + f));
        const QString log = w.dir() + "calls.log";
        // The libraries append one line per call to the file named by this variable. It is unset
        // afterwards so that later tests write no log.
        qputenv("SARNELO_FAKE_PLUGIN_LOG", log.toUtf8());
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        auto window = startWindow(w);
        QVERIFY(window);
        window->typeFilter()->setCurrentText("ЛДСП");
        window->thicknessFilter()->setCurrentText("16");
        window->orderFilter()->setCurrentText("K-1");
        window->statusFilter()->setCurrentIndex(2);
        for (const char* name : {"actExport", "actReports", "actImport", "ctxJoinProduct", "actLibrary"})
            window->findChild<QAction*>(name)->trigger();
        qunsetenv("SARNELO_FAKE_PLUGIN_LOG");
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Lines come in trigger order. Each line starts with the entry name and the database
        // folder, followed by that entry's arguments in its own order and format: thickness is
        // "16.000" for one entry and "16" for the others.
        const QStringList calls = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        const QString db = w.dir();
        QCOMPARE(calls, QStringList({"ShowFmPerenos|" + db + "|ЛДСП|Все|K-1|16.000|2|0|0|0",
                                     "ShowFmPrintIsx|" + db + "|ЛДСП|Все|16|K-1|0|2|1",
                                     "ShowFmRimport|" + db + "|2|0",
                                     "ShowFmADDRLIB|" + db + "|K-1|ЛДСП|Все|16|1|1|0|1|0",
                                     "ShowFmRLIB|" + db}));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void cellCommandsOnTheStockTab()
    {
        Workshop w;
        w.sheet(sheetFields(2800, 2070, 1));
        const int rest = w.sheet(sheetFields(900, 600, 2));
        QVector<int> put;
        // The hook records the key and stores cell E5 itself, so the test can see whether the
        // window reloads the row afterwards.
        mainWindowHooks().putIntoCell = [&](int nblst, double, double, double) {
            put << nblst;
            session().db.exec("update RLST set NUMCELL='E5' where NBLST=?", {nblst});
        };
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        auto window = startWindow(w);
        QVERIFY(window);
        window->setCurrentTab(MainWindow::StockTab);
        window->stockGrid()->goToRow(0);
        window->findChild<QToolButton*>("stockPutCell")->click();
        // Row 0 is the whole sheet, which is refused with a message, and the hook is not called.
        QCOMPARE(dialogs.shown, QStringList{"Операция возможна только для остатков листовых материалов!"});
        window->stockGrid()->goToRow(1);
        window->findChild<QToolButton*>("stockPutCell")->click();
        QCOMPARE(put, QVector<int>{rest});
        // After the hook the same sheet stays current and shows its new cell.
        QCOMPARE(window->currentSheet()->i("NBLST"), rest);
        QCOMPARE(window->currentSheet()->str("NUMCELL"), QString("E5"));
        window->findChild<QToolButton*>("stockTakeCell")->click();
        // Taking the sheet out of the cell empties NUMCELL without any further message.
        QCOMPARE(w.value("RLST", rest, "NUMCELL").toString(), QString());
        QCOMPARE(dialogs.shown.size(), 1);
    }

    void theWindowRemembersItsStateAndColumns()
    {
        Workshop w;
        {
            auto first = std::make_unique<MainWindow>(w.dir());
            // With no settings file, removed in init, the window opens maximized.
            first->showAsRemembered();
            QVERIFY(first->windowState() & Qt::WindowMaximized);
            QVERIFY(QTest::qWaitFor([&] { return first->partsModel()->columnCount() > 0; }, 5000));
            QHeaderView* h = first->partsGrid()->horizontalHeader();
            const int g2 = first->partsModel()->columnOf("G2");
            // Moving G2 to visual 1 with width 133, then leaving the maximized state and resizing,
            // gives distinct values to read back.
            h->moveSection(h->visualIndex(g2), 1);
            first->partsGrid()->setColumnWidth(g2, 133);
            first->showNormal();
            first->resize(900, 600);
            // Closing writes the settings: the geometry, and the parts columns as a list with G2
            // in slot 1.
            first->close();
        }
        QSettings s(MainWindow::windowSettingsPath(), QSettings::IniFormat);
        QVERIFY(s.contains("geometry"));
        QVERIFY(s.value("partsColumns").toStringList().value(1).startsWith("G2="));

        auto second = std::make_unique<MainWindow>(w.dir());
        second->showAsRemembered();
        QVERIFY(QTest::qWaitFor([&] { return second->partsModel()->columnCount() > 0; }, 5000));
        // The window was closed in its normal state, so it does not open maximized. G2's place and
        // width come back from the saved list.
        QVERIFY(!(second->windowState() & Qt::WindowMaximized));
        const int g2 = second->partsModel()->columnOf("G2");
        QCOMPARE(second->partsGrid()->horizontalHeader()->visualIndex(g2), 1);
        QCOMPARE(second->partsGrid()->columnWidth(g2), 133);
        second->close();
    }
};

// The moc include is required because a Q_OBJECT class is defined in this .cpp.
SARNELO_TEST_CLASS(TestWindowFlows);
#include "test_window_flows.moc"
