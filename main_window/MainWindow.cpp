#include "MainWindow.h"

#include "AboutBox.h"
#include "CardInputs.h"
#include "ColumnEditor.h"
#include "ColumnSetup.h"
#include "ExternalPrograms.h"
#include "GridModel.h"
#include "ListGrid.h"
#include "ListOperations.h"
#include "MainWindowHooks.h"
#include "ParametersDialog.h"
#include "Plugins.h"
#include "ProgressOverlay.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/Format.h"
#include "common/Registry.h"
#include "common/UsageFlags.h"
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

MainWindowHooks& mainWindowHooks()
{
    static MainWindowHooks hooks;
    return hooks;
}

namespace {

const QString kNbDet = QStringLiteral("NBDET");
const QString kNbLst = QStringLiteral("NBLST");

QAction* addCommand(QWidget* owner, QMenu* menu, const QString& text, const char* name, const QKeySequence& key,
                    std::function<void()> slot)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, owner, std::move(slot));
    if (menu)
        menu->addAction(a);
    return a;
}

// Runs a command; an error of the database layer ends the command with its
// message, as the general error handler of the program does.
template <typename F>
void guarded(F&& f)
{
    try {
        f();
    } catch (const DbError& e) {
        DialogService::current().error(e.message());
    }
}

} // namespace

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
        if (databaseReady() && dialogSwitch(readDialogDet(session().db), 19) == QLatin1Char('1'))
            editPart();
    });

    m_count = new QLabel(QStringLiteral("Записей :  "), this);
    m_count->setMinimumWidth(180);
    statusBar()->addWidget(m_count);
    statusBar()->addWidget(new QLabel(QStringLiteral("Версия 3.0"), this), 1);

    m_overlay = new ProgressOverlay(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    addCommand(this, file, QStringLiteral("Импорт данных из других форматов..."), "actImport", {}, [this] { importData(); });
    addCommand(this, file, QStringLiteral("Экспорт данных в другие форматы..."), "actExport", {}, [this] { exportData(); });
    addCommand(this, file, QStringLiteral("Загрузка данных из Трелм"), "actLoadCad", {}, [this] { loadFromCad(); });
    addCommand(this, file, QStringLiteral("Подпрограмма  \"Сарнело - клиент\"  версия 3.00"), "actClient", {},
               [this] { startPreparation(); });
    file->addSeparator();
    addCommand(this, file, QStringLiteral("Вы&ход"), "actFileExit", QKeySequence(QStringLiteral("Ctrl+Q")),
               [this] { close(); });

    QMenu* ops = bar->addMenu(QStringLiteral("&Операции"));
    addCommand(this, ops, QStringLiteral("Добавить"), "actAdd", QKeySequence(Qt::Key_Insert), [this] { addRecord(); });
    addCommand(this, ops, QStringLiteral("Изменить"), "actEdit", QKeySequence(Qt::Key_F12), [this] { editByShortcut(); });
    addCommand(this, ops, QStringLiteral("Удалить"), "actDelete", QKeySequence(QStringLiteral("Ctrl+Del")),
               [this] { deleteRecord(); });
    addCommand(this, ops, QStringLiteral("Переместить"), "actMove", QKeySequence(Qt::Key_F5), [this] { moveRecord(); });
    m_cutAction = addCommand(this, ops, QStringLiteral("Произвести сарнело"), "actCut", QKeySequence(Qt::Key_F9),
                             [this] { startCuttingRun(); });
    addCommand(this, ops, QStringLiteral("Варианты раскроя"), "actVariants", QKeySequence(Qt::Key_F8),
               [this] { openVariantBrowser(); });

    // Menu titles that are commands themselves.
    QAction* params = addCommand(this, nullptr, QStringLiteral("&Параметры"), "actParameters", {},
                                 [this] { openParameters(); });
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
    bar->addAction(quit);
}

void MainWindow::buildToolbars()
{
    QStyle* st = style();
    QToolBar* commands = addToolBar(QStringLiteral("Операции"));
    commands->setObjectName(QStringLiteral("commandsBar"));
    commands->setMovable(false);
    commands->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    commands->setIconSize(QSize(18, 18));
    const auto button = [&](QStyle::StandardPixmap icon, const QString& text, const char* name,
                            std::function<void()> slot) {
        QAction* a = addCommand(this, nullptr, text, name, {}, std::move(slot));
        a->setIcon(st->standardIcon(icon));
        commands->addAction(a);
        return a;
    };
    button(QStyle::SP_FileIcon, QStringLiteral("Добавить"), "btnAdd", [this] { addRecord(); });
    button(QStyle::SP_FileDialogDetailedView, QStringLiteral("Изменить"), "btnEdit", [this] { editRecord(); });
    button(QStyle::SP_TrashIcon, QStringLiteral("Удалить"), "btnDelete", [this] { deleteRecord(); });
    button(QStyle::SP_ArrowForward, QStringLiteral("Переместить"), "btnMove", [this] { moveRecord(); });
    commands->addSeparator();
    button(QStyle::SP_DirOpenIcon, QStringLiteral("Набор вариантов раскроя"), "btnVariants",
           [this] { openVariantBrowser(); });
    m_cutButton = button(QStyle::SP_MediaPlay, QStringLiteral("Произвести сарнело"), "btnCut",
                         [this] { startCuttingRun(); });

    addToolBarBreak();
    QToolBar* filters = addToolBar(QStringLiteral("Фильтры"));
    filters->setObjectName(QStringLiteral("filtersBar"));
    filters->setMovable(false);
    filters->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filters->setIconSize(QSize(18, 18));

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
    m_listSelector->clear();
    m_listSelector->addItems(listSelectorItems());
    filters->addWidget(m_listSelector);
    filters->addSeparator();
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

    connect(m_listSelector, &QComboBox::currentIndexChanged, this, &MainWindow::onListSelectorChanged);
    for (QComboBox* box : {m_typeFilter, m_matFilter, m_thickFilter})
        connect(box, &QComboBox::currentIndexChanged, this, &MainWindow::onKindFilterChanged);
}

namespace {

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
    auto* bar = new QToolBar(page);
    QFont compact = bar->font();
    compact.setPointSizeF(qMin(compact.pointSizeF(), 8.5));
    bar->setFont(compact);
    bar->setMovable(false);
    bar->setFloatable(false);
    outer->addWidget(bar);
    return bar;
}

void addLabel(QToolBar* bar, const QString& text)
{
    auto* l = new QLabel(text, bar);
    l->setContentsMargins(10, 0, 4, 0);
    bar->addWidget(l);
}

} // namespace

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
    e->hide();
    h->addWidget(t);
    h->addWidget(e);
    connect(t, &QToolButton::toggled, this, [e](bool on) {
        e->setVisible(on);
        if (on)
            e->setFocus();
    });
    *toggle = t;
    *edit = e;
    return box;
}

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
    m_orderFilter->setEditable(true);
    m_orderFilter->setInsertPolicy(QComboBox::NoInsert);
    m_orderFilter->setMinimumWidth(140);
    m_orderFilter->addItem(kAllText);
    h->addWidget(m_orderFilter);
    connect(m_orderFilter, &QComboBox::currentTextChanged, this, [this] {
        if (!m_reloading)
            reloadParts();
    });
    connect(barButton(page, h, QStringLiteral("Библиотека типовых изделий"), "partsLibrary"), &QToolButton::clicked, this,
            &MainWindow::productLibrary);
    m_partsSearchBox = searchBox(QStringLiteral("Поиск по набору деталей"), "partsSearch", &m_partsSearchToggle,
                                 &m_partsSearch);
    connect(m_partsSearch, &QLineEdit::textChanged, this,
            [this](const QString& t) { searchIn(m_partsGrid, m_partsSort, t); });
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
    m_partsMenu->addSeparator();
    p(QStringLiteral("Добавить в фильтр материал детали "), "ctxFilterByPart", [this] { filterByCurrentPart(); });
    p(QStringLiteral("Изменить ориентацию на отмеченные детали"), "ctxOrientation", [this] { changeOrientation(); });
    p(QStringLiteral("Объеденить набор деталей в типовое изделие"), "ctxJoinProduct", [this] { joinIntoProduct(); });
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
    m_stockMenu->addSeparator();
    s(QStringLiteral("Добавить  в фильтр  материал "), "ctxFilterBySheet", [this] { filterByCurrentSheet(); });
    m_stockMenu->addSeparator();
    s(QStringLiteral("Редактор колонок набора материалов"), "ctxStockColumns", [this] { stockColumnEditor(); });

    connect(m_partsGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_partsMenu->popup(m_partsGrid->viewport()->mapToGlobal(pos)); });
    connect(m_stockGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_stockMenu->popup(m_stockGrid->viewport()->mapToGlobal(pos)); });
}

// ----------------------------------------------------------- start-up

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // After the window is on the screen, as an activation would be.
        QTimer::singleShot(0, this, &MainWindow::firstActivation);
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_overlay)
        m_overlay->centre();
}

void MainWindow::firstActivation()
{
    const StartupResult r = startSession(m_progDir);
    for (const QString& e : session().dirs.errors)
        DialogService::current().error(e);
    if (r.status == StartupStatus::SettingsUnavailable) {
        restoreLoading();
        return;
    }
    guarded([&] {
        m_partsSort.reset();
        m_stockSort.reset();
        buildStockGrid();
        buildPartsGrid();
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
        const QString cad = files::findNoCase(session().dirs.ProgDir, QStringLiteral("trelmras.dbf"));
        if (QFileInfo(cad).isFile() && mainWindowHooks().cadImport)
            mainWindowHooks().cadImport(*this);
        reloadAll();
        m_partsSearchToggle->setChecked(false);
        m_stockSearchToggle->setChecked(false);
    });
}

void MainWindow::restoreLoading()
{
    RegistryFile registry;
    if (!writeRepairSettings(session().dirs, registry))
        DialogService::current().error(
            QStringLiteral("Ошибка ввода-вывода: не удалось записать файл %1").arg(registry.path()));
    DialogService::current().message(QString::fromUtf8(kRepairMessage));
    close();
}

bool MainWindow::databaseReady() const
{
    return session().db.isOpen() && m_parts->layout().size() + m_stock->layout().size() > 0;
}

QString MainWindow::dbDir() const
{
    return session().dirs.DbDir;
}

// ------------------------------------------------------ window state

QString MainWindow::windowSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Sarnelo/window.ini");
}

void MainWindow::showAsRemembered()
{
    QSettings s(windowSettingsPath(), QSettings::IniFormat);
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
    if (!m_stockColumnsRestored) {
        m_stockColumnsRestored = true;
        restoreColumns(m_stockGrid, QStringLiteral("stockColumns"));
    }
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
    f.list = qMax(0, m_listSelector->currentIndex());
    f.order = m_orderFilter->currentText();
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
        m_parts->setFractionalNumbers(dialogSwitchOn(db, 21));
        const ListQuery q = partsQuery(filters(), m_partsSort);
        m_partsGrid->setUpdatesEnabled(false);
        m_parts->setRows(db.select(q.sql, q.params));
        positionOn(m_partsGrid, kNbDet, m_refindPart);
        m_partsGrid->setUpdatesEnabled(true);
    });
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
        m_orderFilter->setCurrentIndex(std::max<qsizetype>(0, items.indexOf(reselect(items, remembered))));
        partCardInputs().orderList = items.mid(1);
    });
}

void MainWindow::reloadAll()
{
    reloadKindFilters();
    reloadOrderList();
    reloadStock();
    reloadParts();
}

void MainWindow::resetKindFilters()
{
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
        if (searchList(rows, sort.field, text))
            grid->goToRow(rows.recNo());
    });
}

void MainWindow::onMarkClicked(ListGrid* grid, const QModelIndex& index)
{
    GridModel* m = grid->gridModel();
    if (!index.isValid() || index.column() >= m->layout().size() || !isMarkField(m->layout()[index.column()].field))
        return;
    if (m->rowCount() == 0)
        return;
    guarded([&] {
        m->rows().moveTo(index.row());
        toggleMark(m->rows());
        m->rowChanged(index.row());
    });
}

// ------------------------------------------------- commands of the tab

void MainWindow::addRecord()
{
    currentTab() == PartsTab ? addPart() : addSheet();
}

void MainWindow::editRecord()
{
    currentTab() == PartsTab ? editPart() : editSheet();
}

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
    const int saved = card(0, filters().list);
    if (saved != 0)
        refind = saved;
    if (listChanged().orders)
        reloadOrderList();
    reloadKindFilters();
    reloadStock();
    reloadParts();
    listChanged().clear();
}

void MainWindow::changeCurrent(RecordSet* row, const std::function<bool(RecordSet&)>& change, int* refindToClear)
{
    if (!row)
        return;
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
    m_refindPart = part->i(kNbDet);
    card(m_refindPart, filters().list);
    afterPartCard();
}

void MainWindow::deletePart()
{
    changeCurrent(databaseReady() ? currentPart() : nullptr,
                  [](RecordSet& row) { return deleteCurrentPart(session().db, row); }, &m_refindPart);
}

void MainWindow::movePart()
{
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
        sarnelo::deleteMarkedParts(session().db, m_parts->rows(), progress(), [this] {
            reloadOrderList();
            reloadKindFilters();
            reloadStock();
            reloadParts();
        });
    });
    m_overlay->end();
}

void MainWindow::moveMarkedParts()
{
    if (!databaseReady())
        return;
    guarded([&] {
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
    if (RecordSet* part = databaseReady() ? currentPart() : nullptr)
        sarnelo::copyPart(*part, partCardInputs());
}

void MainWindow::pastePart()
{
    if (!databaseReady())
        return;
    guarded([&] {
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
    setKindFilters(part->str(QStringLiteral("TMAT")), part->str(QStringLiteral("MAT")),
                   fmt::thickness(part->d(QStringLiteral("G3"))));
    reloadOrderList();
    reloadStock();
    reloadParts();
}

// --------------------------------------------------------------- stock

void MainWindow::afterSheetCard()
{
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
    RecordSet* sheet = databaseReady() ? currentSheet() : nullptr;
    if (!sheet || !card)
        return;
    m_refindStock = sheet->i(kNbLst);
    card(m_refindStock, filters().list);
    afterSheetCard();
}

void MainWindow::deleteSheet()
{
    changeCurrent(databaseReady() ? currentSheet() : nullptr,
                  [](RecordSet& row) { return deleteCurrentStock(session().db, row); }, &m_refindStock);
}

void MainWindow::moveSheet()
{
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
    m_overlay->end();
}

void MainWindow::moveMarkedStock()
{
    if (!databaseReady())
        return;
    guarded([&] {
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
    setKindFilters(sheet->str(QStringLiteral("TMAT")), sheet->str(QStringLiteral("MAT")),
                   fmt::thickness(sheet->d(QStringLiteral("G3"))));
    reloadOrderList();
    reloadStock();
    reloadParts();
}

void MainWindow::putIntoCell()
{
    RecordSet* sheet = databaseReady() ? currentSheet() : nullptr;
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
    const int row = m_stockGrid->currentRow();
    guarded([&] { sarnelo::takeFromCell(session().db, *sheet); });
    m_stock->rowChanged(row);
}

// ------------------------------------------------------ other windows

void MainWindow::filterFromDirectory()
{
    const auto& choose = mainWindowHooks().chooseKind;
    if (!databaseReady() || !choose)
        return;
    const std::optional<KindChoice> kind = choose();
    if (!kind)
        return;
    setKindFilters(kind->tmat, kind->mat, fmt::thickness(kind->g3));
    reloadOrderList();
    reloadStock();
    reloadParts();
}

void MainWindow::startCuttingRun()
{
    const auto& run = mainWindowHooks().cuttingRun;
    if (!databaseReady() || !run || m_listSelector->currentIndex() > 0)
        return;
    CuttingRunRequest request;
    request.window = this;
    const QString order = m_orderFilter->currentText();
    if (order.toUpper() != kAllText.toUpper())
        request.variantName = order;
    guarded([&] {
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
    const bool external = dialogSwitchOn(session().db, 18);
    if (browser(session().dirs.ProgDir, external)) {
        reloadAll();
    }
}

void MainWindow::openParameters()
{
    if (!session().db.isOpen())
        return;
    if (!m_parameters)
        m_parameters = new ParametersDialog(this);
    guarded([&] {
        if (m_parameters->load(session().db, session().dirs))
            m_parameters->exec();
    });
    guarded([&] { m_parts->setFractionalNumbers(dialogSwitchOn(session().db, 21)); });
}

void MainWindow::partsColumnEditor()
{
    if (!databaseReady())
        return;
    guarded([&] {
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
        runRevision(session().db, progress(), [this] {
            reloadOrderList();
            reloadKindFilters();
            reloadStock();
            reloadParts();
        });
    });
    m_overlay->end();
}

void MainWindow::importData()
{
    if (!databaseReady())
        return;
    if (PluginCall(m_progDir).showFmRimport(dbDir(), filters().status))
        reloadAll();
}

void MainWindow::exportData()
{
    if (!databaseReady())
        return;
    const ListFilters f = filters();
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
    PluginCall(m_progDir).showFmADDRLIB(dbDir(), f.order, f.tmat, f.mat, f.thickness,
                                        m_orderFilter->findText(m_orderFilter->currentText()),
                                        m_typeFilter->currentIndex(), m_matFilter->currentIndex(),
                                        m_thickFilter->currentIndex(), f.list);
}

void MainWindow::loadFromCad()
{
    const auto& import = mainWindowHooks().cadImport;
    if (!databaseReady() || !import)
        return;
    const QString path = files::findNoCase(session().dirs.ProgDir, QStringLiteral("TRELMRAS.DBF"));
    if (!QFileInfo(path).isFile()) {
        DialogService::current().message(QStringLiteral("Не подготовлен файл TRELMRAS.DBF"));
        return;
    }
    import(*this);
    reloadAll();
}

void MainWindow::kindsDirectory()
{
    const auto& dir = mainWindowHooks().kindsDirectory;
    if (!databaseReady() || !dir)
        return;
    dir();
    reloadKindFilters();
    reloadStock();
    reloadParts();
}

void MainWindow::edgesDirectory()
{
    if (databaseReady() && mainWindowHooks().edgesDirectory)
        mainWindowHooks().edgesDirectory();
}

void MainWindow::ordersDirectory()
{
    const auto& dir = mainWindowHooks().ordersDirectory;
    if (!databaseReady() || !dir)
        return;
    dir();
    reloadOrderList();
    reloadParts();
}

void MainWindow::cellsDirectory()
{
    const auto& dir = mainWindowHooks().cellsDirectory;
    if (!databaseReady() || !dir)
        return;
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
    if (mainWindowHooks().aboutBox) {
        mainWindowHooks().aboutBox();
        return;
    }
    AboutBox box(session().dirs.UseCbdPath, this);
    box.exec();
}

void MainWindow::helpSettings()
{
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
