// The main window's commands on the visible list and on the parts list:
// add, edit, delete, move, marks, copy and paste, filter by the current part.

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

// ------------------------------------------------- commands of the tab

void MainWindow::addRecord()
{
    // Dispatches on the visible tab: the parts tab goes to the part command, and any other tab
    // goes to the sheet command. The same split holds for edit, delete and move below.
    currentTab() == PartsTab ? addPart() : addSheet();
}

void MainWindow::editRecord()
{
    currentTab() == PartsTab ? editPart() : editSheet();
}

// Bound to F12 in the menu. The key opens a card only when dialog switch 19, read from the
// database, holds '2'; otherwise the key does nothing.
void MainWindow::editByShortcut()
{
    if (databaseReady() && dialogSwitch(readDialogDet(session().db), 19) == QLatin1Char('2'))
        editRecord();
}

void MainWindow::deleteRecord()
{
    currentTab() == PartsTab ? deletePart() : deleteSheet();
}

void MainWindow::moveRecord()
{
    currentTab() == PartsTab ? movePart() : moveSheet();
}

// --------------------------------------------------------------- parts

void MainWindow::afterPartCard()
{
    // Reads the process-wide change flags the card left. The parts list is always reread, while
    // orders, kinds and the other list are reread only when flagged. The flags are cleared at the
    // end so the next command starts clean.
    ListChanged& changed = listChanged();
    if (changed.orders)
        reloadOrderList();
    if (changed.kinds)
        reloadKindFilters();
    reloadParts();
    if (changed.otherList)
        reloadStock();
    changed.clear();
}

void MainWindow::addRecord(const std::function<int(int, int)>& card, int& refind)
{
    if (!databaseReady() || !card)
        return;
    // Card number 0 asks the card for a new record in the list chosen in the selector.
    const int saved = card(0, filters().list);
    // Only a nonzero result replaces the refind number, so a cancelled card keeps the number found
    // before.
    if (saved != 0)
        refind = saved;
    if (listChanged().orders)
        reloadOrderList();
    // Kinds and stock are reread every time here, unlike afterPartCard; the order list is still
    // reread only on its flag.
    reloadKindFilters();
    reloadStock();
    reloadParts();
    listChanged().clear();
}

void MainWindow::changeCurrent(RecordSet* row, const std::function<bool(RecordSet&)>& change, int* refindToClear)
{
    if (!row)
        return;
    // Nothing is reread when the change reports false. A successful change clears the given refind
    // number first, so the reload does not look for a removed row.
    guarded([&] {
        if (!change(*row))
            return;
        if (refindToClear)
            *refindToClear = 0;
        reloadAll();
    });
}

void MainWindow::setAllRowMarks(GridModel* model, ListGrid* grid, bool on)
{
    if (!databaseReady())
        return;
    // Marks are written for every row of the model. The model is then refreshed and the grid goes
    // to row 0 after the guarded call returns.
    guarded([&] { setAllMarks(session().db, model->rows(), on); });
    model->allRowsChanged();
    grid->goToRow(0);
}

void MainWindow::addPart()
{
    addRecord(mainWindowHooks().partCard, m_refindPart);
}

void MainWindow::editPart()
{
    const auto& card = mainWindowHooks().partCard;
    RecordSet* part = databaseReady() ? currentPart() : nullptr;
    if (!part || !card)
        return;
    // The part's NBDET is taken as the refind number before the card opens, so the reload comes
    // back to this part whatever the card returns.
    m_refindPart = part->i(kNbDet);
    card(m_refindPart, filters().list);
    afterPartCard();
}

void MainWindow::deletePart()
{
    // Passes &m_refindPart so the deleted part is not sought on reload.
    changeCurrent(databaseReady() ? currentPart() : nullptr,
                  [](RecordSet& row) { return deleteCurrentPart(session().db, row); }, &m_refindPart);
}

void MainWindow::movePart()
{
    // The target list is read before the lambda and captured by value. Move passes no refind
    // number, so the moved part stays the one sought.
    const int list = filters().list;
    changeCurrent(databaseReady() ? currentPart() : nullptr,
                  [list](RecordSet& row) { return moveCurrentPart(session().db, row, list); }, nullptr);
}

void MainWindow::markAllParts()
{
    setAllRowMarks(m_parts, m_partsGrid, true);
}

void MainWindow::clearPartMarks()
{
    setAllRowMarks(m_parts, m_partsGrid, false);
}

void MainWindow::deleteMarkedParts()
{
    if (!databaseReady())
        return;
    guarded([&] {
        // The reload of all four lists is handed to the operation as a callback, together with the
        // progress sink.
        sarnelo::deleteMarkedParts(session().db, m_parts->rows(), progress(), [this] {
            reloadOrderList();
            reloadKindFilters();
            reloadStock();
            reloadParts();
        });
    });
    // The overlay started through progress() is ended once the guarded call returns.
    m_overlay->end();
}

void MainWindow::moveMarkedParts()
{
    if (!databaseReady())
        return;
    guarded([&] {
        // The lists are reread only when the move reports a change; the kind filters are not
        // reread.
        if (!sarnelo::moveMarkedParts(session().db, m_parts->rows(), filters().list))
            return;
        reloadOrderList();
        reloadStock();
        reloadParts();
    });
}

void MainWindow::changeOrientation()
{
    if (!databaseReady())
        return;
    guarded([&] {
        if (!sarnelo::changeOrientation(session().db, m_parts->rows()))
            return;
        reloadOrderList();
        reloadStock();
        reloadParts();
    });
}

void MainWindow::copyPart()
{
    // Copies the current part into the part card inputs only; nothing is written to the database
    // and nothing is reread.
    if (RecordSet* part = databaseReady() ? currentPart() : nullptr)
        sarnelo::copyPart(*part, partCardInputs());
}

void MainWindow::pastePart()
{
    if (!databaseReady())
        return;
    guarded([&] {
        // An id of 0 means nothing was pasted. Otherwise the new part becomes the refind number
        // and only the parts list is reread.
        const int id = sarnelo::pastePart(session().db, partCardInputs(), filters().list);
        if (id == 0)
            return;
        m_refindPart = id;
        reloadParts();
    });
}

void MainWindow::filterByCurrentPart()
{
    RecordSet* part = databaseReady() ? currentPart() : nullptr;
    if (!part)
        return;
    // The filters take the part's TMAT, MAT and its G3 formatted as thickness text. The order
    // list, stock and parts are then reread in that order.
    setKindFilters(part->str(QStringLiteral("TMAT")), part->str(QStringLiteral("MAT")),
                   fmt::thickness(part->d(QStringLiteral("G3"))));
    reloadOrderList();
    reloadStock();
    reloadParts();
}


} // namespace sarnelo
