// The main window's commands on the stock list (sheets and remnants),
// the storage cells among them.

#include "MainWindow.h"

#include "CardInputs.h"
#include "GridModel.h"
#include "ListGrid.h"
#include "ListOperations.h"
#include "MainWindowHooks.h"
#include "MainWindowSupport.h"
#include "ProgressOverlay.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/UsageFlags.h"
#include "database/Parameters.h"
#include "database/Startup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace sarnelo {

using namespace mainwindow;

// --------------------------------------------------------------- stock

void MainWindow::afterSheetCard()
{
    // Kind filters are reloaded before the stock list so that the reloaded list uses them. Parts
    // are reloaded only when the card changed the other list, and the flags are cleared so that
    // the next card starts from none.
    ListChanged& changed = listChanged();
    if (changed.kinds)
        reloadKindFilters();
    reloadStock();
    if (changed.otherList)
        reloadParts();
    changed.clear();
}

void MainWindow::addSheet()
{
    addRecord(mainWindowHooks().sheetCard, m_refindStock);
}

void MainWindow::editSheet()
{
    const auto& card = mainWindowHooks().sheetCard;
    // Nothing happens without a ready database, a current sheet and a card hook.
    RecordSet* sheet = databaseReady() ? currentSheet() : nullptr;
    if (!sheet || !card)
        return;
    // The key goes into m_refindStock, the member that pasteSheet and putIntoCell also set just
    // before reloadStock.
    m_refindStock = sheet->i(kNbLst);
    card(m_refindStock, filters().list);
    afterSheetCard();
}

void MainWindow::deleteSheet()
{
    // Deleting passes &m_refindStock to changeCurrent, while moveSheet below passes nullptr.
    changeCurrent(databaseReady() ? currentSheet() : nullptr,
                  [](RecordSet& row) { return deleteCurrentStock(session().db, row); }, &m_refindStock);
}

void MainWindow::moveSheet()
{
    // The list number is read once and captured by value for the lambda.
    const int list = filters().list;
    changeCurrent(databaseReady() ? currentSheet() : nullptr,
                  [list](RecordSet& row) { return moveCurrentStock(session().db, row, list); }, nullptr);
}

void MainWindow::markAllStock()
{
    setAllRowMarks(m_stock, m_stockGrid, true);
}

void MainWindow::clearStockMarks()
{
    setAllRowMarks(m_stock, m_stockGrid, false);
}

void MainWindow::deleteMarkedStock()
{
    if (!databaseReady())
        return;
    guarded([&] {
        sarnelo::deleteMarkedStock(session().db, m_stock->rows(), progress(), [this] {
            reloadKindFilters();
            reloadStock();
            reloadParts();
        });
    });
    // Runs after guarded returns, so the overlay also ends when a database error stopped the
    // deletion.
    m_overlay->end();
}

void MainWindow::moveMarkedStock()
{
    if (!databaseReady())
        return;
    guarded([&] {
        // The stock list is reloaded only when the move reports true.
        if (sarnelo::moveMarkedStock(session().db, m_stock->rows(), filters().list))
            reloadStock();
    });
}

void MainWindow::copySheet()
{
    if (RecordSet* sheet = databaseReady() ? currentSheet() : nullptr)
        sarnelo::copySheet(*sheet, sheetCardInputs());
}

void MainWindow::pasteSheet()
{
    if (!databaseReady())
        return;
    guarded([&] {
        const int id = sarnelo::pasteSheet(session().db, sheetCardInputs(), filters().list);
        // Zero means nothing was pasted, so the selection and the list stay as they were.
        if (id == 0)
            return;
        m_refindStock = id;
        reloadStock();
    });
}

void MainWindow::filterByCurrentSheet()
{
    RecordSet* sheet = databaseReady() ? currentSheet() : nullptr;
    if (!sheet)
        return;
    // The thickness G3 is formatted with fmt::thickness before it becomes the third filter.
    setKindFilters(sheet->str(QStringLiteral("TMAT")), sheet->str(QStringLiteral("MAT")),
                   fmt::thickness(sheet->d(QStringLiteral("G3"))));
    reloadOrderList();
    reloadStock();
    reloadParts();
}

void MainWindow::putIntoCell()
{
    RecordSet* sheet = databaseReady() ? currentSheet() : nullptr;
    // The cell hook is called only for a sheet that mayPutIntoCell accepts.
    if (!sheet || !mayPutIntoCell(*sheet))
        return;
    const auto& put = mainWindowHooks().putIntoCell;
    if (!put)
        return;
    const int key = sheet->i(kNbLst);
    put(key, sheet->d(QStringLiteral("G1")), sheet->d(QStringLiteral("G2")), sheet->d(QStringLiteral("G3")));
    m_refindStock = key;
    reloadStock();
}

void MainWindow::takeFromCell()
{
    RecordSet* sheet = databaseReady() ? currentSheet() : nullptr;
    if (!sheet)
        return;
    // The grid row is taken before the database call, and only that row is refreshed afterwards,
    // even when guarded caught an error.
    const int row = m_stockGrid->currentRow();
    guarded([&] { sarnelo::takeFromCell(session().db, *sheet); });
    m_stock->rowChanged(row);
}


} // namespace sarnelo
