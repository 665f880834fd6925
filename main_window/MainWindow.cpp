/*
 * Main window that shows the parts and stock lists in two tabs, each as a GridModel behind a
 * ListGrid. Data flows from the filter combos through filters() into partsQuery/stockQuery, then
 * db.select, GridModel::setRows, and finally positionOn, which re-finds a remembered key. The
 * shared session() database is used throughout. The m_reloading flag silences the change handlers
 * while combos are set in code. firstActivation must build both grid layouts before any reload,
 * because databaseReady needs a non-empty layout. Window geometry and each grid's column order and
 * widths are kept in an INI file at windowSettingsPath.
 */
#include "MainWindow.h"

#include "AboutBox.h"
#include "CadImport.h"
#include "CardInputs.h"
#include "ColumnEditor.h"
#include "ColumnSetup.h"
#include "ExternalPrograms.h"
#include "GridModel.h"
#include "ListGrid.h"
#include "ListOperations.h"
#include "MainWindowHooks.h"
#include "MainWindowSupport.h"
#include "ParametersDialog.h"
#include "Plugins.h"
#include "ProgressOverlay.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/Format.h"
#include "common/Registry.h"
#include "common/UsageFlags.h"
#include "common/gui/WindowFit.h"
#include "database/Parameters.h"
#include "database/RegistryRepair.h"
#include "database/Startup.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sarnelo {

using namespace mainwindow;

MainWindowHooks& mainWindowHooks()
{
    // One hooks object is created on first call and shared by every caller; each callback is
    // checked before it is invoked.
    static MainWindowHooks hooks;
    return hooks;
}

// ------------------------------------------------------------ construction

MainWindow::MainWindow(const QString& progDir, QWidget* parent)
    : QMainWindow(parent), m_progDir(progDir.isEmpty() ? QApplication::applicationDirPath() : progDir)
{
    setWindowTitle(QStringLiteral("Программа  Сарнело"));
    resize(1180, 720);

    m_parts = new GridModel(this);
    m_stock = new GridModel(this);
    m_partsGrid = new ListGrid(this);
    m_partsGrid->setObjectName(QStringLiteral("partsGrid"));
    m_partsGrid->setGridModel(m_parts);
    m_partsGrid->setWheelSteps(3, 1);
    m_stockGrid = new ListGrid(this);
    m_stockGrid->setObjectName(QStringLiteral("stockGrid"));
    m_stockGrid->setGridModel(m_stock);

    buildToolbars();
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildPartsPage(), QStringLiteral("Детали"));
    m_tabs->addTab(buildStockPage(), QStringLiteral("Материалы"));
    // The stacked search boxes follow the tab index, so their order must match the tab order:
    // parts 0, stock 1.
    auto* searches = new QStackedWidget(m_tabs);
    searches->addWidget(m_partsSearchBox);
    searches->addWidget(m_stockSearchBox);
    m_tabs->setCornerWidget(searches, Qt::TopRightCorner);
    connect(m_tabs, &QTabWidget::currentChanged, searches, &QStackedWidget::setCurrentIndex);
    setCentralWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::updateCount);
    buildMenus();
    buildContextMenus();

    connect(m_partsGrid, &ListGrid::titleClicked, this, [this](int logical, int) { sortParts(logical); });
    connect(m_stockGrid, &ListGrid::titleClicked, this, [this](int logical, int) { sortStock(logical); });
    connect(m_partsGrid, &QTableView::clicked, this, [this](const QModelIndex& i) { onMarkClicked(m_partsGrid, i); });
    connect(m_stockGrid, &QTableView::clicked, this, [this](const QModelIndex& i) { onMarkClicked(m_stockGrid, i); });
    connect(m_partsGrid, &QTableView::doubleClicked, this, &MainWindow::editPart);
    connect(m_stockGrid, &QTableView::doubleClicked, this, &MainWindow::editSheet);
    connect(m_stockGrid, &ListGrid::enterPressed, this, &MainWindow::editSheet);
    connect(m_partsGrid, &ListGrid::enterPressed, this, [this] {
        // Enter edits a part only when switch 19 of the dialog settings reads '1'.
        if (databaseReady() && dialogSwitch(readDialogDet(session().db), 19) == QLatin1Char('1'))
            editPart();
    });

    m_count = new QLabel(QStringLiteral("Записей :  "), this);
    m_count->setMinimumWidth(180);
    statusBar()->addWidget(m_count);
    m_statusText = new QLabel(QStringLiteral("Версия 3.0"), this);
    m_statusText->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(m_statusText, 1);

    m_overlay = new ProgressOverlay(this);
}

MainWindow::~MainWindow() = default;


// ----------------------------------------------------------- start-up

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The flag keeps a later show from starting the session again. The zero-delay timer runs
    // firstActivation after the event loop has handled the show.
    if (!m_activated) {
        m_activated = true;
        // After the window is on the screen, as an activation would be.
        QTimer::singleShot(0, this, &MainWindow::firstActivation);
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The overlay is created last in the constructor, so a resize can arrive before it exists.
    if (m_overlay)
        m_overlay->centre();
}

void MainWindow::firstActivation()
{
    const StartupResult r = startSession(m_progDir);
    for (const QString& e : session().dirs.errors)
        DialogService::current().error(e);
    // When settings cannot be read, restoreLoading writes repair settings and closes the window.
    // The directory errors have already been shown by then.
    if (r.status == StartupStatus::SettingsUnavailable) {
        restoreLoading();
        return;
    }
    guarded([&] {
        m_partsSort.reset();
        m_stockSort.reset();
        buildStockGrid();
        buildPartsGrid();
        // While m_reloading is set, resetting the six combos triggers no reloads.
        // onListSelectorChanged still enables or disables the cut action before returning early.
        m_reloading = true;
        m_listSelector->setCurrentIndex(0);
        m_statusFilter->setCurrentIndex(0);
        m_orderFilter->setCurrentIndex(0);
        m_typeFilter->setCurrentIndex(0);
        m_matFilter->setCurrentIndex(0);
        m_thickFilter->setCurrentIndex(0);
        onListSelectorChanged();
        m_reloading = false;
        if (mainWindowHooks().firstActivation)
            mainWindowHooks().firstActivation(*this);
        m_overlay->centre();
        if (!findCadFile(session().dirs.ProgDir).isEmpty())
            runCadImport();
        // The full reload comes after the hook and the CAD import, so the lists include any
        // imported data.
        reloadAll();
        m_partsSearchToggle->setChecked(false);
        m_stockSearchToggle->setChecked(false);
    });
}

void MainWindow::restoreLoading()
{
    RegistryFile registry;
    // A write failure reports the registry path, but the repair message and the close still
    // follow.
    if (!writeRepairSettings(session().dirs, registry))
        DialogService::current().error(
            QStringLiteral("Ошибка ввода-вывода: не удалось записать файл %1").arg(registry.path()));
    DialogService::current().message(QString::fromUtf8(kRepairMessage));
    close();
}

bool MainWindow::databaseReady() const
{
    // Until buildStockGrid/buildPartsGrid have given at least one grid a layout, every reload
    // returns at once.
    return session().db.isOpen() && m_parts->layout().size() + m_stock->layout().size() > 0;
}

QString MainWindow::dbDir() const
{
    return session().dirs.database();
}

// ------------------------------------------------------ window state

QString MainWindow::windowSettingsPath()
{
    return sarnelo::windowSettingsPath();
}

void MainWindow::showAsRemembered()
{
    QSettings s(windowSettingsPath(), QSettings::IniFormat);
    // A missing "geometry" key means the window has never been closed with saved state.
    if (!s.contains(QStringLiteral("geometry"))) {
        // Maximised the first time (the size is set as well, for desktops
        // without a window manager that would do it).
        if (const QScreen* sc = screen())
            setGeometry(sc->availableGeometry());
        showMaximized();
        return;
    }
    restoreGeometry(s.value(QStringLiteral("geometry")).toByteArray());
    restoreState(s.value(QStringLiteral("state")).toByteArray());
    if (s.value(QStringLiteral("maximized")).toBool())
        showMaximized();
    else
        show();
}

void MainWindow::saveWindowState() const
{
    QSettings s(windowSettingsPath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("geometry"), saveGeometry());
    s.setValue(QStringLiteral("state"), saveState());
    s.setValue(QStringLiteral("maximized"), isMaximized());
    // An empty model is not saved. Its empty list would never pass restoreColumns' size check
    // anyway.
    if (m_parts->columnCount() > 0)
        saveColumns(m_partsGrid, QStringLiteral("partsColumns"));
    if (m_stock->columnCount() > 0)
        saveColumns(m_stockGrid, QStringLiteral("stockColumns"));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveWindowState();
    QMainWindow::closeEvent(event);
}

void MainWindow::saveColumns(const ListGrid* grid, const QString& key) const
{
    // The order and widths the user left, "FIELD=width" in the order shown.
    const GridModel* m = grid->gridModel();
    const QHeaderView* header = grid->horizontalHeader();
    QStringList out;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        // A hidden column's section size is 0, so its layout width is stored instead. An entry
        // looks like "NAME=120".
        const int w = grid->isColumnHidden(logical) ? m->layout()[logical].width : header->sectionSize(logical);
        out << m->layout()[logical].field + QLatin1Char('=') + QString::number(w);
    }
    QSettings s(windowSettingsPath(), QSettings::IniFormat);
    s.setValue(key, out);
}

void MainWindow::restoreColumns(ListGrid* grid, const QString& key)
{
    QSettings s(windowSettingsPath(), QSettings::IniFormat);
    const QStringList saved = s.value(key).toStringList();
    const GridModel* m = grid->gridModel();
    // Restoring needs the same number of columns and, after sorting, the same field names,
    // duplicates included.
    if (saved.size() != m->layout().size())
        return;
    QStringList savedFields, fields;
    for (const QString& e : saved)
        savedFields << e.section(QLatin1Char('='), 0, 0).toUpper();
    for (const GridColumnLayout& c : m->layout())
        fields << c.field.toUpper();
    QStringList a = savedFields, b = fields;
    a.sort();
    b.sort();
    if (a != b)
        return;   // the columns were changed in the editor meanwhile
    QHeaderView* header = grid->horizontalHeader();
    QVector<bool> used(m->layout().size(), false);
    // Saved entry i is moved to visual position i. `used` lets repeated field names take
    // successive logical columns. Widths of 0 or less, and hidden columns, keep the layout width.
    for (int i = 0; i < saved.size(); ++i) {
        int logical = -1;
        for (int c = 0; c < fields.size(); ++c)
            if (!used[c] && fields[c] == savedFields[i]) {
                logical = c;
                break;
            }
        if (logical < 0)
            continue;
        used[logical] = true;
        header->moveSection(header->visualIndex(logical), i);
        const int w = saved[i].section(QLatin1Char('='), 1).toInt();
        if (w > 0 && !grid->isColumnHidden(logical))
            grid->setColumnWidth(logical, w);
    }
}

// ------------------------------------------------------------ grids

void MainWindow::buildStockGrid()
{
    m_stock->setLayout(loadGridLayout(session().db, kStockGrid));
    m_stockGrid->applyLayout();
    // Saved columns are restored only once per run, so a later rebuild from the layout does not
    // undo it.
    if (!m_stockColumnsRestored) {
        m_stockColumnsRestored = true;
        restoreColumns(m_stockGrid, QStringLiteral("stockColumns"));
    }
    // The sort mark is set again by field name, because the logical index may change when the
    // layout is rebuilt.
    if (!m_stockSort.field.isEmpty())
        m_stock->setSortedColumn(m_stock->columnOf(m_stockSort.field));
}

void MainWindow::buildPartsGrid()
{
    m_parts->setLayout(loadGridLayout(session().db, kPartsGrid));
    m_partsGrid->applyLayout();
    if (!m_partsColumnsRestored) {
        m_partsColumnsRestored = true;
        restoreColumns(m_partsGrid, QStringLiteral("partsColumns"));
    }
    if (!m_partsSort.field.isEmpty())
        m_parts->setSortedColumn(m_parts->columnOf(m_partsSort.field));
}

void MainWindow::sortParts(int logical)
{
    if (logical < 0 || logical >= m_parts->layout().size())
        return;
    // The visual index is passed, so a click on the leftmost visual column gives sort index 0,
    // which means no order.
    m_partsSort.click(m_parts->layout()[logical].field, m_partsGrid->horizontalHeader()->visualIndex(logical));
    m_parts->setSortedColumn(logical);
    reloadParts();
}

void MainWindow::sortStock(int logical)
{
    if (logical < 0 || logical >= m_stock->layout().size())
        return;
    m_stockSort.click(m_stock->layout()[logical].field, m_stockGrid->horizontalHeader()->visualIndex(logical));
    m_stock->setSortedColumn(logical);
    reloadStock();
}

// ---------------------------------------------------------- reloading

ListFilters MainWindow::filters() const
{
    ListFilters f;
    // qMax turns -1 (an empty combo) into 0.
    f.list = qMax(0, m_listSelector->currentIndex());
    f.order = m_orderFilter->currentText();
    // Index 0 holds "Все". Typed or unmatched text at index -1 also reads as "Все".
    const auto text = [](const QComboBox* box) { return box->currentIndex() <= 0 ? kAllText : box->currentText(); };
    f.tmat = text(m_typeFilter);
    f.mat = text(m_matFilter);
    f.thickness = text(m_thickFilter);
    f.status = qMax(0, m_statusFilter->currentIndex());
    return f;
}

void MainWindow::positionOn(ListGrid* grid, const QString& key, int value)
{
    RecordSet& rows = grid->gridModel()->rows();
    int row = 0;
    // A remembered key of 0, or one no longer present, leaves the list on its first row.
    if (value != 0 && rows.locate({key}, {value}))
        row = rows.recNo();
    grid->goToRow(row);
}

void MainWindow::reloadParts()
{
    if (!databaseReady())
        return;
    guarded([&] {
        const Database& db = session().db;
        // Switch 21 of the dialog settings turns fractional numbers on.
        m_parts->setFractionalNumbers(dialogSwitchOn(db, 21));
        const ListQuery q = partsQuery(filters(), m_partsSort);
        m_partsGrid->setUpdatesEnabled(false);
        m_parts->setRows(db.select(q.sql, q.params));
        positionOn(m_partsGrid, kNbDet, m_refindPart);
        m_partsGrid->setUpdatesEnabled(true);
    });
    // The count is updated even when the guarded block did not complete.
    updateCount();
}

void MainWindow::reloadStock()
{
    if (!databaseReady())
        return;
    guarded([&] {
        const ListQuery q = stockQuery(filters(), m_stockSort);
        m_stockGrid->setUpdatesEnabled(false);
        m_stock->setRows(session().db.select(q.sql, q.params));
        positionOn(m_stockGrid, kNbLst, m_refindStock);
        m_stockGrid->setUpdatesEnabled(true);
    });
    updateCount();
}

void MainWindow::setComboItems(QComboBox* box, const QStringList& items, const QString& select)
{
    // Blocking signals keeps the refill from firing the change handlers. Missing text selects
    // index 0.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    const int i = box->findText(select);
    box->setCurrentIndex(i < 0 ? 0 : i);
}

void MainWindow::reloadKindFilters()
{
    if (!session().db.isOpen())
        return;
    guarded([&] {
        // The filters are read before the combos are cleared, so the old selections can be chosen
        // again.
        const ListFilters f = filters();
        const KindFilterLists lists = loadKindFilterLists(session().db);
        setComboItems(m_typeFilter, lists.types, reselect(lists.types, f.tmat));
        setComboItems(m_matFilter, lists.materials, reselect(lists.materials, f.mat));
        setComboItems(m_thickFilter, lists.thicknesses, reselect(lists.thicknesses, f.thickness));
    });
}

void MainWindow::reloadOrderList()
{
    if (!session().db.isOpen())
        return;
    guarded([&] {
        const QString remembered = m_orderFilter->currentText();
        const QStringList items = loadOrderList(session().db);
        const QSignalBlocker block(m_orderFilter);
        m_orderFilter->clear();
        m_orderFilter->addItems(items);
        // reselect returns either the remembered text or "Все", and items[0] is "Все", so indexOf
        // is never negative here.
        m_orderFilter->setCurrentIndex(std::max<qsizetype>(0, items.indexOf(reselect(items, remembered))));
        // The part card gets the order numbers without the leading "Все".
        partCardInputs().orderList = items.mid(1);
    });
}

void MainWindow::reloadAll()
{
    // Filter combos are refilled before the lists, because reloadStock and reloadParts read them
    // through filters().
    reloadKindFilters();
    reloadOrderList();
    reloadStock();
    reloadParts();
}

void MainWindow::resetKindFilters()
{
    // setKindFilters blocks signals, so the reloads are done here explicitly.
    setKindFilters(kAllText, kAllText, kAllText);
    reloadStock();
    reloadParts();
}

void MainWindow::setKindFilters(const QString& tmat, const QString& mat, const QString& thickness)
{
    const auto set = [](QComboBox* box, const QString& text) {
        const QSignalBlocker block(box);
        const int i = box->findText(text);
        box->setCurrentIndex(i < 0 ? 0 : i);
    };
    set(m_typeFilter, tmat);
    set(m_matFilter, mat);
    set(m_thickFilter, thickness);
}

void MainWindow::onKindFilterChanged()
{
    if (m_reloading)
        return;
    reloadStock();
    reloadParts();
}

void MainWindow::onStatusFilterChanged()
{
    if (m_reloading)
        return;
    reloadStock();
    if (mainWindowHooks().statusFilterChanged)
        mainWindowHooks().statusFilterChanged(m_statusFilter->currentIndex());
}

void MainWindow::onListSelectorChanged()
{
    // Index -1 counts as the main list. The cut action is enabled only there, and this runs even
    // while m_reloading is set.
    const bool mainList = m_listSelector->currentIndex() <= 0;
    m_cutAction->setEnabled(mainList);
    m_cutButton->setEnabled(mainList);
    if (m_reloading)
        return;
    reloadOrderList();
    reloadStock();
    reloadParts();
}

int MainWindow::visiblePartCount() const
{
    return m_parts->rowCount();
}

int MainWindow::visibleStockCount() const
{
    return m_stock->rowCount();
}

int MainWindow::currentTab() const
{
    return m_tabs->currentIndex();
}

void MainWindow::setCurrentTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

int MainWindow::recordCount() const
{
    return currentTab() == PartsTab ? visiblePartCount() : visibleStockCount();
}

void MainWindow::updateCount()
{
    m_count->setText(QStringLiteral("Записей :  ") + QString::number(recordCount()));
}

ProgressSink& MainWindow::progress()
{
    return *m_overlay;
}

RecordSet* MainWindow::currentPart()
{
    const int row = m_partsGrid->currentRow();
    // A current row of -1 gives null. Otherwise the shared record set's cursor is moved to that
    // row, and the returned pointer shows it until the cursor moves again.
    if (row < 0)
        return nullptr;
    m_parts->rows().moveTo(row);
    return &m_parts->rows();
}

RecordSet* MainWindow::currentSheet()
{
    const int row = m_stockGrid->currentRow();
    if (row < 0)
        return nullptr;
    m_stock->rows().moveTo(row);
    return &m_stock->rows();
}

// ------------------------------------------------------ search, marks

void MainWindow::searchIn(ListGrid* grid, const SortState& sort, const QString& text)
{
    RecordSet& rows = grid->gridModel()->rows();
    guarded([&] {
        // The search uses the grid's sort field. searchList restores the cursor itself when
        // nothing is found.
        if (searchList(rows, sort.field, text))
            grid->goToRow(rows.recNo());
    });
}

void MainWindow::onMarkClicked(ListGrid* grid, const QModelIndex& index)
{
    GridModel* m = grid->gridModel();
    // Only clicks on a mark column toggle anything; the bound check guards against columns outside
    // the layout.
    if (!index.isValid() || index.column() >= m->layout().size() || !isMarkField(m->layout()[index.column()].field))
        return;
    if (m->rowCount() == 0)
        return;
    guarded([&] {
        m->rows().moveTo(index.row());
        toggleMark(m->rows());
        // The grid is told this row changed so the toggled mark is redrawn.
        m->rowChanged(index.row());
    });
}


} // namespace sarnelo
