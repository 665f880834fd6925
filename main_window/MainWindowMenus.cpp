// The main window's menus, toolbars and tab pages, and the commands that
// open other windows: directories, plug-in libraries, outside programs, the
// import from the design program.

#include "MainWindow.h"

#include "AboutBox.h"
#include "AccessMigrationCommand.h"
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

namespace {

// Status tip of the menu "Изменить". It matches editByShortcut, which opens a card only under the
// chosen dialog setting, while the toolbar button and the context menus call the edit commands
// directly.
const QString kEditKeyHint = QStringLiteral(
    "Открыть карточку текущей записи. Клавиша F12 (или Enter для детали) открывает её, когда в \"Параметры\" - "
    "\"Диалоги\" для \"Вызов карточки детали по клавише\" выбрана эта клавиша; двойной щелчок открывает всегда");
// Serves as both placeholder and tooltip of each search box. searchIn receives the grid's sort
// state, so the column it searches depends on the header clicked last.
const QString kSearchHint = QStringLiteral("Сначала щелкните заголовок колонки, затем вводите начало значения");

} // namespace

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    // Import, export, reports and the product library all go through PluginCall, created from the
    // program folder.
    addCommand(this, file, QStringLiteral("Импорт данных из других форматов..."), "actImport", {}, [this] { importData(); });
    addCommand(this, file, QStringLiteral("Экспорт данных в другие форматы..."), "actExport", {}, [this] { exportData(); });
    addCommand(this, file, QStringLiteral("Загрузка данных из Трелм"), "actLoadCad", {}, [this] { loadFromCad(); });
    // This item starts the preparation program from the program folder; nothing is reread
    // afterwards.
    addCommand(this, file, QStringLiteral("Подпрограмма  \"Сарнело - клиент\"  версия 3.00"), "actClient", {},
               [this] { startPreparation(); });
    file->addSeparator();
    addCommand(this, file, QStringLiteral("Вы&ход"), "actFileExit", QKeySequence(QStringLiteral("Ctrl+Q")),
               [this] { close(); });

    QMenu* ops = bar->addMenu(QStringLiteral("&Операции"));
    addCommand(this, ops, QStringLiteral("Добавить"), "actAdd", QKeySequence(Qt::Key_Insert), [this] { addRecord(); });
    // F12 is bound to editByShortcut rather than editRecord, so the key obeys the dialog switch.
    QAction* edit = addCommand(this, ops, QStringLiteral("Изменить"), "actEdit", QKeySequence(Qt::Key_F12),
                               [this] { editByShortcut(); });
    // F12 (and Enter on a part) open a card only when the user chose that key.
    edit->setStatusTip(kEditKeyHint);
    addCommand(this, ops, QStringLiteral("Удалить"), "actDelete", QKeySequence(QStringLiteral("Ctrl+Del")),
               [this] { deleteRecord(); });
    addCommand(this, ops, QStringLiteral("Переместить"), "actMove", QKeySequence(Qt::Key_F5), [this] { moveRecord(); });
    // The menu action is kept in a member so the window can reach it after the menus are built.
    m_cutAction = addCommand(this, ops, QStringLiteral("Произвести сарнело"), "actCut", QKeySequence(Qt::Key_F9),
                             [this] { startCuttingRun(); });
    addCommand(this, ops, QStringLiteral("Варианты раскроя"), "actVariants", QKeySequence(Qt::Key_F8),
               [this] { openVariantBrowser(); });

    // Menu titles that are commands themselves.
    QAction* params = addCommand(this, nullptr, QStringLiteral("&Параметры"), "actParameters", {},
                                 [this] { openParameters(); });
    // An action added straight to the menu bar, with no menu of its own, runs when its title is
    // clicked. addCommand with a null menu creates the action without placing it anywhere.
    bar->addAction(params);
    QAction* rep = addCommand(this, nullptr, QStringLiteral("О&тчеты"), "actReports", {}, [this] { reports(); });
    bar->addAction(rep);

    QMenu* dirs = bar->addMenu(QStringLiteral("Спра&вочники"));
    addCommand(this, dirs, QStringLiteral("Справочник  видов  листовых  материалов"), "actKinds", {},
               [this] { kindsDirectory(); });
    addCommand(this, dirs, QStringLiteral("Справочник кромочных материалов"), "actEdges", {}, [this] { edgesDirectory(); });
    addCommand(this, dirs, QStringLiteral("Справочник заказов"), "actOrders", {}, [this] { ordersDirectory(); });
    addCommand(this, dirs, QStringLiteral("Справочник ячеек хранения остатков"), "actCells", {},
               [this] { cellsDirectory(); });
    addCommand(this, dirs, QStringLiteral("Справочник единиц измерения"), "actUnits", {}, [this] { unitsDirectory(); });
    dirs->addSeparator();
    addCommand(this, dirs, QStringLiteral("Библиотека типовых изделий"), "actLibrary", QKeySequence(Qt::Key_F6),
               [this] { productLibrary(); });

    QMenu* service = bar->addMenu(QStringLiteral("Сер&вис"));
    addCommand(this, service, QStringLiteral("Калькулятор"), "actCalc", QKeySequence(Qt::Key_F2), [this] { calculator(); });
    addCommand(this, service, QStringLiteral("Параметры печати..."), "actPrinter", {}, [this] { printerSetup(); });
    service->addSeparator();
    addCommand(this, service, QStringLiteral("Ревизия базы данных деталей и материалов"), "actRevision", {},
               [this] { revision(); });
    addCommand(this, service, QStringLiteral("Восстановить  загрузку программы"), "actRestore", {},
               [this] { restoreLoading(); });
    service->addSeparator();
    // The Access migration runs with this window passed as its parent.
    addCommand(this, service, QStringLiteral("Перенос базы данных Access в Сарнело..."), "actMigrateAccess", {},
               [this] { runAccessMigration(this); });

    QMenu* help = bar->addMenu(QStringLiteral("&Справка"));
    addCommand(this, help, QStringLiteral("&О программе"), "actAbout", {}, [this] { about(); });
    addCommand(this, help, QStringLiteral("Помощь :  Настройка, формы, кнопки "), "actHelp", QKeySequence(Qt::Key_F1),
               [this] { helpSettings(); });
    addCommand(this, help, QStringLiteral("Помощь :  Технология работы  с программой"), "actHelp3",
               QKeySequence(QStringLiteral("Ctrl+F1")), [this] { helpTechnology(); });
    addCommand(this, help, QStringLiteral("Технология работы с программой"), "actTechDoc", {},
               [this] { technologyDocument(); });

    // Ctrl+Q belongs to "Файл" - "Вы&ход"; the title command closes too.
    QAction* quit = addCommand(this, nullptr, QStringLiteral("&Выход"), "actExit", {}, [this] { close(); });
    // Giving this title Ctrl+Q as well would make Qt treat the shortcut as ambiguous between two
    // actions.
    bar->addAction(quit);
}

// Builds two toolbar rows: the commands, then a break, then the filter combos and their buttons.
void MainWindow::buildToolbars()
{
    QStyle* st = style();
    QToolBar* commands = addToolBar(QStringLiteral("Операции"));
    commands->setObjectName(QStringLiteral("commandsBar"));
    commands->setMovable(false);
    commands->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    commands->setIconSize(QSize(18, 18));
    // The helper creates an action through addCommand with no menu, gives it a standard style
    // icon, adds it to the command bar and returns it.
    const auto button = [&](QStyle::StandardPixmap icon, const QString& text, const char* name,
                            std::function<void()> slot) {
        QAction* a = addCommand(this, nullptr, text, name, {}, std::move(slot));
        a->setIcon(st->standardIcon(icon));
        commands->addAction(a);
        return a;
    };
    // The toolbar "Изменить" calls editRecord directly, so it is not gated by the F12 setting.
    button(QStyle::SP_FileIcon, QStringLiteral("Добавить"), "btnAdd", [this] { addRecord(); });
    button(QStyle::SP_FileDialogDetailedView, QStringLiteral("Изменить"), "btnEdit", [this] { editRecord(); });
    button(QStyle::SP_TrashIcon, QStringLiteral("Удалить"), "btnDelete", [this] { deleteRecord(); });
    button(QStyle::SP_ArrowForward, QStringLiteral("Переместить"), "btnMove", [this] { moveRecord(); });
    commands->addSeparator();
    button(QStyle::SP_DirOpenIcon, QStringLiteral("Набор вариантов раскроя"), "btnVariants",
           [this] { openVariantBrowser(); });
    m_cutButton = button(QStyle::SP_MediaPlay, QStringLiteral("Произвести сарнело"), "btnCut",
                         [this] { startCuttingRun(); });
    // Actions that do not fit the width go into the bar's extension menu.
    useOverflowMenu(commands);

    // The break starts a new toolbar row, so the filter bar sits under the command bar.
    addToolBarBreak();
    QToolBar* filters = addToolBar(QStringLiteral("Фильтры"));
    filters->setObjectName(QStringLiteral("filtersBar"));
    filters->setMovable(false);
    filters->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filters->setIconSize(QSize(18, 18));

    // Each combo starts with the "all" item. Its minimum contents length is width/9 in integer
    // division: 170 gives 18 characters, 130 gives 14, 190 gives 21 and 70 gives 7.
    const auto combo = [&](const char* name, const QString& hint, int width) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(hint);
        box->setMinimumWidth(width);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(width / 9);
        box->addItem(kAllText);
        return box;
    };
    m_listSelector = combo("listSelector", QStringLiteral("Основной или дополнительный список"), 170);
    // The "all" item added by the helper is removed and replaced with the list selector items, so
    // this combo has no "all" entry.
    m_listSelector->clear();
    m_listSelector->addItems(listSelectorItems());
    filters->addWidget(m_listSelector);
    filters->addSeparator();
    // The three combos are created first and then added after their labels, so each label stands
    // left of its combo.
    m_typeFilter = combo("typeFilter", QStringLiteral("Фильт по типу материала"), 130);
    m_matFilter = combo("materialFilter", QStringLiteral("Фильтр по материалу"), 190);
    m_thickFilter = combo("thicknessFilter", QStringLiteral("Фильтр по толщине материала"), 70);
    const auto label = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setContentsMargins(8, 0, 4, 0);
        filters->addWidget(l);
    };
    label(QStringLiteral("Тип"));
    filters->addWidget(m_typeFilter);
    label(QStringLiteral("Материал"));
    filters->addWidget(m_matFilter);
    label(QStringLiteral("Толщина"));
    filters->addWidget(m_thickFilter);
    filters->addSeparator();
    QAction* fromList = addCommand(this, nullptr, QStringLiteral("Добавить в фильтр материал из списка"),
                                   "btnFilterFromList", {}, [this] { filterFromDirectory(); });
    fromList->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
    filters->addAction(fromList);
    QAction* reset = addCommand(this, nullptr, QStringLiteral("Сброс активных фильтров"), "btnResetFilters", {},
                                [this] { resetKindFilters(); });
    reset->setIcon(st->standardIcon(QStyle::SP_DialogResetButton));
    filters->addAction(reset);
    useOverflowMenu(filters);

    // These connections come after every combo has been filled, so the index changes caused by
    // adding the first items do not start reloads.
    connect(m_listSelector, &QComboBox::currentIndexChanged, this, &MainWindow::onListSelectorChanged);
    // Type, material and thickness share one handler.
    for (QComboBox* box : {m_typeFilter, m_matFilter, m_thickFilter})
        connect(box, &QComboBox::currentIndexChanged, this, &MainWindow::onKindFilterChanged);
}

namespace {

// Creates a text-only button that is not auto-raised, so it keeps a button frame, and adds it to
// the bar.
QToolButton* barButton(QWidget* parent, QToolBar* bar, const QString& text, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(false);
    bar->addWidget(b);
    return b;
}

// The command bar of a tab; what does not fit goes into its extension menu.
QToolBar* pageBar(QWidget* page, QVBoxLayout* outer)
{
    // The font is capped at 8.5 points and never enlarged: 9 becomes 8.5, while 8 stays 8.
    auto* bar = new QToolBar(page);
    QFont compact = bar->font();
    compact.setPointSizeF(qMin(compact.pointSizeF(), 8.5));
    bar->setFont(compact);
    bar->setMovable(false);
    bar->setFloatable(false);
    useOverflowMenu(bar);
    outer->addWidget(bar);
    return bar;
}

// The left margin of 10 separates the label from the button before it.
void addLabel(QToolBar* bar, const QString& text)
{
    auto* l = new QLabel(text, bar);
    l->setContentsMargins(10, 0, 4, 0);
    bar->addWidget(l);
}

} // namespace

// The toggle gets the object name plus "Toggle" and the edit gets the name itself. Both are handed
// back through the pointer arguments, which must be valid. The returned box is not added to any
// layout here.
QWidget* MainWindow::searchBox(const QString& toggleText, const char* name, QToolButton** toggle, QLineEdit** edit)
{
    // The search toggle and its box stand at the right of the tab row, where
    // they never crowd the tab's command bar.
    auto* box = new QWidget(this);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 4, 2);
    h->setSpacing(4);
    auto* t = new QToolButton(box);
    t->setText(toggleText);
    t->setObjectName(QString::fromLatin1(name) + QStringLiteral("Toggle"));
    t->setCheckable(true);
    auto* e = new QLineEdit(box);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(160);
    // The search looks in the column whose title was clicked last.
    e->setPlaceholderText(kSearchHint);
    e->setToolTip(kSearchHint);
    e->hide();
    h->addWidget(t);
    h->addWidget(e);
    // Unchecking hides the edit but keeps its text. Checking shows it and gives it focus so typing
    // goes straight in.
    connect(t, &QToolButton::toggled, this, [e](bool on) {
        e->setVisible(on);
        if (on)
            e->setFocus();
    });
    *toggle = t;
    *edit = e;
    return box;
}

// m_partsGrid must already exist, because it is placed into the page layout at the end.
QWidget* MainWindow::buildPartsPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    QToolBar* h = pageBar(page, v);
    connect(barButton(page, h, QStringLiteral("Отметить все"), "partsMarkAll"), &QToolButton::clicked, this,
            &MainWindow::markAllParts);
    connect(barButton(page, h, QStringLiteral("Сброс"), "partsClearMarks"), &QToolButton::clicked, this,
            &MainWindow::clearPartMarks);
    connect(barButton(page, h, QStringLiteral("Удалить отмеченные детали"), "partsDeleteMarked"), &QToolButton::clicked,
            this, &MainWindow::deleteMarkedParts);
    connect(barButton(page, h, QStringLiteral("Переместить отмеченные  детали"), "partsMoveMarked"),
            &QToolButton::clicked, this, &MainWindow::moveMarkedParts);
    addLabel(h, QStringLiteral("Заказ №"));
    m_orderFilter = new QComboBox(page);
    m_orderFilter->setObjectName(QStringLiteral("orderFilter"));
    // The order filter is editable with NoInsert, so typed text filters the parts without being
    // added to the items.
    m_orderFilter->setEditable(true);
    m_orderFilter->setInsertPolicy(QComboBox::NoInsert);
    m_orderFilter->setMinimumWidth(140);
    m_orderFilter->addItem(kAllText);
    h->addWidget(m_orderFilter);
    // currentTextChanged fires on each typed character, so each keystroke rereads the parts. It is
    // skipped while m_reloading is set, which keeps a refill of the combo from starting a nested
    // reload.
    connect(m_orderFilter, &QComboBox::currentTextChanged, this, [this] {
        if (!m_reloading)
            reloadParts();
    });
    connect(barButton(page, h, QStringLiteral("Библиотека типовых изделий"), "partsLibrary"), &QToolButton::clicked, this,
            &MainWindow::productLibrary);
    m_partsSearchBox = searchBox(QStringLiteral("Поиск по набору деталей"), "partsSearch", &m_partsSearchToggle,
                                 &m_partsSearch);
    // Each change of the text searches the parts grid by the parts sort state.
    connect(m_partsSearch, &QLineEdit::textChanged, this,
            [this](const QString& t) { searchIn(m_partsGrid, m_partsSort, t); });
    // Stretch factor 1 gives the grid all height left under the command bar.
    v->addWidget(m_partsGrid, 1);
    return page;
}

QWidget* MainWindow::buildStockPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    QToolBar* h = pageBar(page, v);
    connect(barButton(page, h, QStringLiteral("Отметить все"), "stockMarkAll"), &QToolButton::clicked, this,
            &MainWindow::markAllStock);
    connect(barButton(page, h, QStringLiteral("Сброс"), "stockClearMarks"), &QToolButton::clicked, this,
            &MainWindow::clearStockMarks);
    connect(barButton(page, h, QStringLiteral("Удалить отмеченные материалы"), "stockDeleteMarked"),
            &QToolButton::clicked, this, &MainWindow::deleteMarkedStock);
    connect(barButton(page, h, QStringLiteral("Переместить  отмеченные  материалы"), "stockMoveMarked"),
            &QToolButton::clicked, this, &MainWindow::moveMarkedStock);
    addLabel(h, QStringLiteral("Статус материала"));
    m_statusFilter = new QComboBox(page);
    m_statusFilter->setObjectName(QStringLiteral("statusFilter"));
    // The status combo takes statusFilterItems as they are, with no "all" item added here.
    m_statusFilter->addItems(statusFilterItems());
    m_statusFilter->setMinimumWidth(125);
    h->addWidget(m_statusFilter);
    connect(m_statusFilter, &QComboBox::currentIndexChanged, this, &MainWindow::onStatusFilterChanged);
    connect(barButton(page, h, QStringLiteral("Положить в ячейку хранения"), "stockPutCell"), &QToolButton::clicked,
            this, &MainWindow::putIntoCell);
    connect(barButton(page, h, QStringLiteral("Убрать из ячейки хранения"), "stockTakeCell"), &QToolButton::clicked,
            this, &MainWindow::takeFromCell);
    m_stockSearchBox = searchBox(QStringLiteral("Поиск по набору материалов"), "stockSearch", &m_stockSearchToggle,
                                 &m_stockSearch);
    connect(m_stockSearch, &QLineEdit::textChanged, this,
            [this](const QString& t) { searchIn(m_stockGrid, m_stockSort, t); });
    v->addWidget(m_stockGrid, 1);
    return page;
}

// The context menus call the part or sheet commands directly rather than the tab dispatchers, so
// each acts on its own list.
void MainWindow::buildContextMenus()
{
    m_partsMenu = new QMenu(this);
    m_partsMenu->setObjectName(QStringLiteral("partsMenu"));
    const auto p = [this](const QString& text, const char* name, std::function<void()> slot) {
        addCommand(this, m_partsMenu, text, name, {}, std::move(slot));
    };
    p(QStringLiteral("Добавить деталь"), "ctxAddPart", [this] { addPart(); });
    p(QStringLiteral("Изменить деталь"), "ctxEditPart", [this] { editPart(); });
    p(QStringLiteral("Удалить деталь"), "ctxDeletePart", [this] { deletePart(); });
    p(QStringLiteral("Переместить деталь"), "ctxMovePart", [this] { movePart(); });
    m_partsMenu->addSeparator();
    p(QStringLiteral("Копировать деталь"), "ctxCopyPart", [this] { copyPart(); });
    p(QStringLiteral("Вставить деталь"), "ctxPastePart", [this] { pastePart(); });
    m_partsMenu->addSeparator();
    p(QStringLiteral("Удалить отмеченные детали"), "ctxDeleteMarkedParts", [this] { deleteMarkedParts(); });
    p(QStringLiteral("Переместить  отмеченные детали"), "ctxMoveMarkedParts", [this] { moveMarkedParts(); });
    p(QStringLiteral("Отметить все"), "ctxMarkAllParts", [this] { markAllParts(); });
    p(QStringLiteral("Сброс"), "ctxClearPartMarks", [this] { clearPartMarks(); });
    m_partsMenu->addSeparator();
    p(QStringLiteral("Добавить в фильтр материал детали "), "ctxFilterByPart", [this] { filterByCurrentPart(); });
    p(QStringLiteral("Изменить ориентацию на отмеченные детали"), "ctxOrientation", [this] { changeOrientation(); });
    p(QStringLiteral("Объеденить набор деталей в типовое изделие"), "ctxJoinProduct", [this] { joinIntoProduct(); });
    p(QStringLiteral("Библиотека типовых изделий"), "ctxProductLibrary", [this] { productLibrary(); });
    m_partsMenu->addSeparator();
    p(QStringLiteral("Редактор колонок набора деталей"), "ctxPartsColumns", [this] { partsColumnEditor(); });

    m_stockMenu = new QMenu(this);
    m_stockMenu->setObjectName(QStringLiteral("stockMenu"));
    const auto s = [this](const QString& text, const char* name, std::function<void()> slot) {
        addCommand(this, m_stockMenu, text, name, {}, std::move(slot));
    };
    s(QStringLiteral("Добавить материал"), "ctxAddSheet", [this] { addSheet(); });
    s(QStringLiteral("Изменить материал"), "ctxEditSheet", [this] { editSheet(); });
    s(QStringLiteral("Удалить материал"), "ctxDeleteSheet", [this] { deleteSheet(); });
    s(QStringLiteral("Переместить материал"), "ctxMoveSheet", [this] { moveSheet(); });
    m_stockMenu->addSeparator();
    s(QStringLiteral("Копировать материал"), "ctxCopySheet", [this] { copySheet(); });
    s(QStringLiteral("Вставить материал"), "ctxPasteSheet", [this] { pasteSheet(); });
    m_stockMenu->addSeparator();
    s(QStringLiteral("Удалить отмеченные материалы"), "ctxDeleteMarkedStock", [this] { deleteMarkedStock(); });
    s(QStringLiteral("Переместить отмеченные материалы"), "ctxMoveMarkedStock", [this] { moveMarkedStock(); });
    s(QStringLiteral("Отметить все"), "ctxMarkAllStock", [this] { markAllStock(); });
    s(QStringLiteral("Сброс"), "ctxClearStockMarks", [this] { clearStockMarks(); });
    m_stockMenu->addSeparator();
    s(QStringLiteral("Положить в ячейку хранения"), "ctxPutCell", [this] { putIntoCell(); });
    s(QStringLiteral("Убрать из ячейки хранения"), "ctxTakeCell", [this] { takeFromCell(); });
    m_stockMenu->addSeparator();
    s(QStringLiteral("Добавить  в фильтр  материал "), "ctxFilterBySheet", [this] { filterByCurrentSheet(); });
    m_stockMenu->addSeparator();
    s(QStringLiteral("Редактор колонок набора материалов"), "ctxStockColumns", [this] { stockColumnEditor(); });

    // The position arrives in viewport coordinates for a scroll area, so it is mapped through the
    // viewport. The signal fires only when the grid uses Qt::CustomContextMenu.
    connect(m_partsGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_partsMenu->popup(m_partsGrid->viewport()->mapToGlobal(pos)); });
    connect(m_stockGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_stockMenu->popup(m_stockGrid->viewport()->mapToGlobal(pos)); });
}


// ------------------------------------------------------ other windows

void MainWindow::filterFromDirectory()
{
    // Requires the chooseKind hook; a cancelled choice changes nothing.
    const auto& choose = mainWindowHooks().chooseKind;
    if (!databaseReady() || !choose)
        return;
    const std::optional<KindChoice> kind = choose();
    if (!kind)
        return;
    // The chosen thickness goes through fmt::thickness so it matches the combo text. Then orders,
    // stock and parts are reread, but not the kind filters.
    setKindFilters(kind->tmat, kind->mat, fmt::thickness(kind->g3));
    reloadOrderList();
    reloadStock();
    reloadParts();
}

void MainWindow::startCuttingRun()
{
    const auto& run = mainWindowHooks().cuttingRun;
    // Runs only when the first item of the list selector is chosen; any later list leaves the
    // command inert.
    if (!databaseReady() || !run || m_listSelector->currentIndex() > 0)
        return;
    CuttingRunRequest request;
    request.window = this;
    const QString order = m_orderFilter->currentText();
    // The comparison ignores case. When the order filter shows "all", variantName stays empty and
    // the run keeps its own field; when it shows an order such as "125", that text becomes the
    // variant.
    if (order.toUpper() != kAllText.toUpper())
        request.variantName = order;
    guarded([&] {
        // When dialog switch 17 is on, the external number button is shown and the variant becomes
        // RCNF.KOD, replacing any order set just before.
        if (dialogSwitchOn(session().db, 17)) {
            request.externalNumber = true;
            request.variantName = session().db.scalar(QStringLiteral("select KOD from RCNF")).toString();
        }
    });
    run(request);
}

void MainWindow::openVariantBrowser()
{
    const auto& browser = mainWindowHooks().variantBrowser;
    if (!databaseReady() || !browser)
        return;
    // Dialog switch 18 decides the browser's external button. Everything is reread only when the
    // browser reports a change.
    const bool external = dialogSwitchOn(session().db, 18);
    if (browser(session().dirs.ProgDir, external)) {
        reloadAll();
    }
}

void MainWindow::openParameters()
{
    // Checks only db.isOpen(), not databaseReady() as the other commands do.
    if (!session().db.isOpen())
        return;
    // The dialog is created once and reused. It is loaded before each showing and shown only when
    // loading succeeds.
    if (!m_parameters)
        m_parameters = new ParametersDialog(this);
    guarded([&] {
        if (m_parameters->load(session().db, session().dirs))
            m_parameters->exec();
    });
    // After the dialog, dialog switch 21 is reread and applied to the parts model's fractional
    // numbers, whether or not the dialog was shown.
    guarded([&] { m_parts->setFractionalNumbers(dialogSwitchOn(session().db, 21)); });
}

void MainWindow::partsColumnEditor()
{
    if (!databaseReady())
        return;
    guarded([&] {
        // Walks the header by visual position so the state keeps the on-screen order. Hidden
        // columns keep their layout width, and shown ones take their current section size. The
        // state is handed to takeOverPartsLayout before the editor opens, and the grid is rebuilt
        // after it closes whatever the editor did.
        QVector<GridColumnState> shown;
        const QHeaderView* header = m_partsGrid->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            const GridColumnLayout& c = m_parts->layout()[logical];
            const bool hidden = m_partsGrid->isColumnHidden(logical);
            shown << GridColumnState{c.field, c.title, hidden ? c.width : header->sectionSize(logical), !hidden,
                                     c.colour};
        }
        takeOverPartsLayout(session().db, shown);
        ColumnEditor editor(session().db, kPartsGrid, this);
        editor.exec();
        buildPartsGrid();
    });
}

void MainWindow::stockColumnEditor()
{
    if (!databaseReady())
        return;
    guarded([&] {
        // The same walk as the parts editor, here for the stock grid: visual order, layout width
        // for hidden columns, current size for shown ones, with the grid rebuilt after the editor.
        QVector<GridColumnState> shown;
        const QHeaderView* header = m_stockGrid->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            const GridColumnLayout& c = m_stock->layout()[logical];
            const bool hidden = m_stockGrid->isColumnHidden(logical);
            shown << GridColumnState{c.field, c.title, hidden ? c.width : header->sectionSize(logical), !hidden,
                                     c.colour};
        }
        takeOverStockLayout(session().db, shown);
        ColumnEditor editor(session().db, kStockGrid, this);
        editor.exec();
        buildStockGrid();
    });
}

void MainWindow::revision()
{
    if (!databaseReady())
        return;
    guarded([&] {
        // The revision receives the progress sink and a callback that rereads the order list, kind
        // filters, stock and parts.
        runRevision(session().db, progress(), [this] {
            reloadOrderList();
            reloadKindFilters();
            reloadStock();
            reloadParts();
        });
    });
    // The overlay is ended once the guarded revision returns.
    m_overlay->end();
}

void MainWindow::importData()
{
    if (!databaseReady())
        return;
    // The import plug-in receives the database folder and the status filter. Everything is reread
    // only when it returns true.
    if (PluginCall(m_progDir).showFmRimport(dbDir(), filters().status))
        reloadAll();
}

void MainWindow::exportData()
{
    if (!databaseReady())
        return;
    const ListFilters f = filters();
    // Export receives the numeric thicknessValue(), while reports and joining receive the
    // thickness text.
    PluginCall(m_progDir).showFmPerenos(dbDir(), f.tmat, f.mat, f.order, f.thicknessValue(), f.status);
}

void MainWindow::reports()
{
    if (!databaseReady())
        return;
    const ListFilters f = filters();
    PluginCall(m_progDir).showFmPrintIsx(dbDir(), f.tmat, f.mat, f.thickness, f.order, f.list, f.status);
}

void MainWindow::productLibrary()
{
    if (!databaseReady())
        return;
    // No result, or a result of 0, leaves the lists as they are.
    const std::optional<int> r = PluginCall(m_progDir).showFmRLIB(dbDir());
    if (r && *r != 0) {
        reloadAll();
    }
}

void MainWindow::joinIntoProduct()
{
    if (!databaseReady())
        return;
    const ListFilters f = filters();
    // Passes the filter texts and the combo indices. The order index comes from findText because
    // the order combo is editable: typed text that is not an item gives -1.
    PluginCall(m_progDir).showFmADDRLIB(dbDir(), f.order, f.tmat, f.mat, f.thickness,
                                        m_orderFilter->findText(m_orderFilter->currentText()),
                                        m_typeFilter->currentIndex(), m_matFilter->currentIndex(),
                                        m_thickFilter->currentIndex(), f.list);
}

void MainWindow::loadFromCad()
{
    if (!databaseReady())
        return;
    // Without the exchange file only a message is shown; nothing is imported or reread.
    if (findCadFile(session().dirs.ProgDir).isEmpty()) {
        DialogService::current().message(QString::fromUtf8(kCadFileMissing));
        return;
    }
    runCadImport();
    // The lists are reread after the import whatever its outcome.
    reloadAll();
}

void MainWindow::runCadImport()
{
    // A set cadImport hook replaces the built-in import entirely.
    if (const auto& import = mainWindowHooks().cadImport) {
        import(*this);
        return;
    }
    const QString path = findCadFile(session().dirs.ProgDir);
    guarded([&] {
        try {
            // Each import line goes to the second status panel. Only a Stopped outcome shows its
            // error; other outcomes stay silent.
            const CadImportResult r = importCadFile(session().db, path, *m_overlay,
                                                    [this](const QString& text) { setStatusText(text); });
            if (r.outcome == CadImportResult::Outcome::Stopped)
                DialogService::current().error(r.error);
        } catch (...) {
            // On any exception the overlay is ended before the exception is rethrown to guarded,
            // so the overlay does not stay over the window.
            m_overlay->end();
            throw;
        }
    });
}

void MainWindow::setStatusText(const QString& text)
{
    m_statusText->setText(text);
    // repaint() paints at once, so each line shows while long work keeps the event loop from
    // running.
    m_statusText->repaint();
}

QString MainWindow::statusText() const
{
    return m_statusText->text();
}

void MainWindow::kindsDirectory()
{
    const auto& dir = mainWindowHooks().kindsDirectory;
    if (!databaseReady() || !dir)
        return;
    // After the kinds directory, the kind filters, stock and parts are reread; the order list is
    // not.
    dir();
    reloadKindFilters();
    reloadStock();
    reloadParts();
}

void MainWindow::edgesDirectory()
{
    // The edges and units directories trigger no reload of the lists afterwards.
    if (databaseReady() && mainWindowHooks().edgesDirectory)
        mainWindowHooks().edgesDirectory();
}

void MainWindow::ordersDirectory()
{
    const auto& dir = mainWindowHooks().ordersDirectory;
    if (!databaseReady() || !dir)
        return;
    dir();
    // After the orders directory only the order list and the parts are reread.
    reloadOrderList();
    reloadParts();
}

void MainWindow::cellsDirectory()
{
    const auto& dir = mainWindowHooks().cellsDirectory;
    if (!databaseReady() || !dir)
        return;
    // The find box is preset to the current sheet's NUMCELL, or left empty when the list is empty.
    // Only stock is reread.
    const RecordSet* sheet = currentSheet();
    dir(sheet ? sheet->str(QStringLiteral("NUMCELL")) : QString());
    reloadStock();
}

void MainWindow::unitsDirectory()
{
    if (databaseReady() && mainWindowHooks().unitsDirectory)
        mainWindowHooks().unitsDirectory();
}

void MainWindow::startPreparation()
{
    startPreparationProgram(m_progDir);
}

void MainWindow::calculator()
{
    startCalculator();
}

void MainWindow::printerSetup()
{
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
}

void MainWindow::about()
{
    // A set aboutBox hook replaces the built-in box, which is given the session's UseCbdPath.
    if (mainWindowHooks().aboutBox) {
        mainWindowHooks().aboutBox();
        return;
    }
    AboutBox box(session().dirs.UseCbdPath, this);
    box.exec();
}

void MainWindow::helpSettings()
{
    // F1 opens Sarnelo.chm and Ctrl+F1 opens Sarnelo3.chm; both are looked up from the program
    // folder.
    openHelp(m_progDir, QStringLiteral("Sarnelo.chm"));
}

void MainWindow::helpTechnology()
{
    openHelp(m_progDir, QStringLiteral("Sarnelo3.chm"));
}

void MainWindow::technologyDocument()
{
    openTechnologyDocument(m_progDir);
}

} // namespace sarnelo
