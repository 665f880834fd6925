/*
 * Builds the variant browser's menus, tool bars and nested splitters, then connects the widgets'
 * signals to the browser's slots. buildActions must run first: buildWindow puts the m_menu it
 * creates into the window's layout. Both gather the actions and buttons that belong to the chosen
 * list into m_listCommands and m_listButtons. Widgets get their first values before their signals
 * are connected, so building the window calls no slot and writes nothing to the database. Most
 * handlers do nothing while m_reloading is set, and they run their slot inside guarded.
 */
#include "VariantBrowser.h"
#include "BrowserSupport.h"

#include "ArchiveDialog.h"
#include "CuttingMapWidget.h"
#include "RowsModel.h"
#include "VariantCommands.h"
#include "common/DialogService.h"
#include "common/EditorLock.h"
#include "common/Format.h"
#include "common/UsageFlags.h"
#include "common/dbf/DbfError.h"
#include "cutting/RunReporter.h"
#include "database/Connection.h"
#include "database/Directories.h"
#include "main_window/ExternalPrograms.h"
#include "common/gui/WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

// The browser's menus, bars, grids, splitters and signals.

namespace sarnelo {

using namespace browser;

void VariantBrowser::buildActions()
{
    // Makes one menu action owned by the window and returns it for the menu. A shortcut is set
    // only when a key is given, and its context is the whole window. The action is also added to
    // the window itself, which keeps its key live while its menu is closed, and it is kept in
    // m_actions.
    const auto make = [this](const QString& caption, auto slot, const QKeySequence& key = {}) {
        auto* a = new QAction(caption, this);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        m_actions << a;
        return a;
    };

    m_menu = new QMenuBar(this);
    QMenu* file = m_menu->addMenu(QStringLiteral("Файл"));
    file->addAction(make(QStringLiteral("Импорт варианта из внешнего файла"), &VariantBrowser::importCommand));
    file->addAction(make(QStringLiteral("Экспорт вариантов в другие форматы"), &VariantBrowser::exportCommand));
    file->addSeparator();
    // Exit leaves through reject with Ctrl+Q; the second Exit on the bar at the end runs the same
    // slot with no key.
    file->addAction(make(QStringLiteral("Выход"), &VariantBrowser::reject, QKeySequence(Qt::CTRL | Qt::Key_Q)));

    QMenu* ops = m_menu->addMenu(QStringLiteral("Операции"));
    ops->addAction(make(QStringLiteral("Карта раскроя в Трелм"), &VariantBrowser::cadCommand, QKeySequence(Qt::Key_F3)));
    ops->addAction(make(QStringLiteral("Карта раскроя  отчет"), &VariantBrowser::printMapsCommand,
                        QKeySequence(Qt::Key_F4)));
    ops->addSeparator();
    QAction* archive = make(QStringLiteral("Переместить вариант раскроя в архив"), &VariantBrowser::archiveCommand,
                            QKeySequence(Qt::Key_F5));
    ops->addAction(archive);
    ops->addAction(make(QStringLiteral("Удалить вариант раскроя"), &VariantBrowser::deleteVariantCommand,
                        QKeySequence(Qt::CTRL | Qt::Key_Delete)));
    ops->addAction(make(QStringLiteral("Удалить все варианты  раскроя"), &VariantBrowser::deleteAllCommand));
    ops->addSeparator();
    QAction* along = make(QStringLiteral("Расчет остатков - продольный рез"), &VariantBrowser::remnantsAlong);
    QAction* across = make(QStringLiteral("Расчет остатков - поперечный рез"), &VariantBrowser::remnantsAcross);
    QAction* remove = make(QStringLiteral("Убрать остатки"), &VariantBrowser::removeRemnantsCommand);
    ops->addAction(along);
    ops->addAction(across);
    ops->addAction(remove);
    // The archive and the three remnant actions also go into m_listCommands; the other menu
    // actions do not.
    m_listCommands << archive << along << across << remove;

    // A bare action on the menu bar rather than a menu, so one click runs the reports command.
    m_menu->addAction(make(QStringLiteral("Отчеты"), &VariantBrowser::reportsCommand));
    QMenu* service = m_menu->addMenu(QStringLiteral("Сервис"));
    service->addAction(make(QStringLiteral("Калькулятор"), &VariantBrowser::calculatorCommand,
                            QKeySequence(Qt::Key_F2)));
    QMenu* help = m_menu->addMenu(QStringLiteral("Справка"));
    help->addAction(make(QStringLiteral("Помощь :  Настройка, формы, кнопки "), &VariantBrowser::helpSettings,
                         QKeySequence(Qt::Key_F1)));
    help->addAction(make(QStringLiteral("Помощь :  Технология работы  с программой"), &VariantBrowser::helpTechnology,
                         QKeySequence(Qt::CTRL | Qt::Key_F1)));
    m_menu->addAction(make(QStringLiteral("Выход"), &VariantBrowser::reject));
}

void VariantBrowser::buildWindow()
{
    // Unlike make, a tool bar action here gets no shortcut and does not go into m_actions;
    // listCommand adds it to m_listCommands.
    const auto button = [this](QToolBar* bar, const QString& caption, auto slot, bool listCommand = false) {
        auto* a = new QAction(caption, this);
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
        if (listCommand)
            m_listCommands << a;
        return a;
    };

    // The top bar.
    m_topBar = new QToolBar(this);
    useOverflowMenu(m_topBar);
    m_topBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The key named in the caption belongs to the menu action from buildActions; this button has
    // none of its own.
    button(m_topBar, QStringLiteral("Удалить вариант - [Ctrl+Del]"), &VariantBrowser::deleteVariantCommand);
    button(m_topBar, QStringLiteral("Переместить вариант раскроя  в архив  - [F5]"), &VariantBrowser::archiveCommand,
           true);
    m_topBar->addSeparator();
    m_listChoice = new QComboBox(this);
    // The index chosen in this combo is what setList later receives.
    m_listChoice->addItems(variantListItems());
    m_topBar->addWidget(m_listChoice);
    m_topBar->addSeparator();
    button(m_topBar, QStringLiteral("Карта раскроя в Trelm  - [F3]"), &VariantBrowser::cadCommand);
    button(m_topBar, QStringLiteral("Карта раскроя  отчет"), &VariantBrowser::printMapsCommand);
    button(m_topBar, QStringLiteral("Карты раскроя по блокам"), &VariantBrowser::printBlockMapsCommand);

    m_programBar = new QToolBar(this);
    useOverflowMenu(m_programBar);
    m_programBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button(m_programBar, QStringLiteral("Модуль визуализации и корректировки сарнелоных карт"),
           &VariantBrowser::editorCommand, true);
    button(m_programBar, QStringLiteral("Печать дополнительных  отчетов"), &VariantBrowser::reportProgramCommand);
    m_externalButton = new QToolButton(this);
    m_externalButton->setText(QStringLiteral("..."));
    m_externalButton->setToolTip(QStringLiteral("Передать вариант раскроя через  внешнее приложение"));
    connect(m_externalButton, &QToolButton::clicked, this, &VariantBrowser::externalCommand);
    // A widget on a tool bar is shown and hidden through its action.
    m_externalAction = m_programBar->addWidget(m_externalButton);
    m_externalAction->setVisible(false);

    // Two rows: the captions are long.
    auto* bars = new QVBoxLayout;
    bars->setSpacing(0);
    bars->addWidget(m_topBar);
    bars->addWidget(m_programBar);

    // The tree with its progress bar.
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(14);
    // A progress bar asks for its full width as its least one (370 px in
    // Windows' style), which alone kept the window wider than a small screen.
    m_progress->setMinimumWidth(40);
    m_progress->setValue(0);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_tree);
    leftLayout->addWidget(m_progress);

    // The grids.
    m_sectionsView = makeGrid(m_sections, this);
    // Column widths in pixels, in order from the left column.
    setColumnWidths(m_sectionsView, {150, 80, 150, 60, 64, 50, 80, 70, 50});
    m_sheetsView = makeGrid(m_sheets, this);
    setColumnWidths(m_sheetsView, {56, 52, 70, 72, 76, 92, 64, 72, 72, 80, 64, 150});
    m_piecesView = makeGrid(m_pieces, this);
    setColumnWidths(m_piecesView, {24, 44, 70, 64, 90, 76, 72, 76, 40, 160});
    // The browser's eventFilter receives the pieces grid's viewport events, which is where a table
    // view's mouse and wheel events arrive.
    m_piecesView->viewport()->installEventFilter(this);
    m_blockView = makeGrid(m_block, this);
    setColumnWidths(m_blockView, {72, 76, 160, 76, 64, 90, 76});

    // The bar between the sections and the sheets.
    m_sheetBar = new QWidget(this);
    auto* sheetBar = new QHBoxLayout(m_sheetBar);
    sheetBar->setContentsMargins(2, 2, 2, 2);
    m_picture = new QLabel(m_sheetBar);
    m_picture->setFixedSize(40, 40);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setScaledContents(true);
    m_tabs = new QTabBar(m_sheetBar);
    m_tabs->addTab(QStringLiteral("По разделу"));
    m_tabs->addTab(QStringLiteral("На листе "));
    // Set before currentChanged is connected, so the first tab choice does not call setView.
    m_tabs->setCurrentIndex(SheetView);
    m_tabs->setUsesScrollButtons(false);   // both tabs stay readable on a narrow window
    m_sheetCaption = new QLabel(m_sheetBar);
    m_sheetCaption->setMinimumWidth(50);
    QFont bold = m_sheetCaption->font();
    bold.setBold(true);
    m_sheetCaption->setFont(bold);
    auto* filterBox = new QGroupBox(QStringLiteral("Фильтр"), m_sheetBar);
    auto* filterLayout = new QHBoxLayout(filterBox);
    filterLayout->setContentsMargins(6, 2, 6, 2);
    filterLayout->addWidget(new QLabel(QStringLiteral("Детали :"), filterBox));
    m_filter = new QComboBox(filterBox);
    m_filter->addItems(pieceFilterItems());
    filterLayout->addWidget(m_filter);
    m_mapSwitch = new QCheckBox(QStringLiteral("Сарнелоная карта"), m_sheetBar);
    // Checked before toggled is connected, so building the window writes nothing to RCNF.
    m_mapSwitch->setChecked(true);
    auto* along = new QPushButton(QStringLiteral("Расчет остатков продольный рез"), m_sheetBar);
    auto* across = new QPushButton(QStringLiteral("Расчет остатков поперечный рез"), m_sheetBar);
    auto* remove = new QPushButton(QStringLiteral("Убрать остатки "), m_sheetBar);
    connect(along, &QPushButton::clicked, this, &VariantBrowser::remnantsAlong);
    connect(across, &QPushButton::clicked, this, &VariantBrowser::remnantsAcross);
    connect(remove, &QPushButton::clicked, this, &VariantBrowser::removeRemnantsCommand);
    // The remnant buttons on a bar of their own: on a narrow window those
    // that do not fit move behind its extension arrow.
    auto* remnantBar = new QToolBar(m_sheetBar);
    useOverflowMenu(remnantBar);
    for (QPushButton* b : {along, across, remove}) {
        // In a dialog a push button becomes auto-default, and Enter in a grid would then press a
        // remnant button.
        b->setAutoDefault(false);
        m_listButtons << b;
        remnantBar->addWidget(b);
    }
    m_unplacedButton = new QToolButton(m_sheetBar);
    m_unplacedButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_unplacedButton->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_unplacedButton->setAutoRaise(true);
    m_unplacedButton->setStyleSheet(QStringLiteral("QToolButton { color: #b00000; font-weight: bold; }"));
    m_unplacedButton->setToolTip(QStringLiteral("Показать неразмещенные детали раздела"));
    m_unplacedButton->setVisible(false);
    // Unlike the other handlers, this one does not check m_reloading.
    connect(m_unplacedButton, &QToolButton::clicked, this, [this] { guarded([&] { showUnplaced(); }); });
    sheetBar->addWidget(m_picture);
    sheetBar->addWidget(m_tabs);
    sheetBar->addWidget(m_sheetCaption);
    sheetBar->addWidget(filterBox);
    sheetBar->addWidget(m_mapSwitch);
    sheetBar->addStretch();
    // The stretch ahead of it and its own stretch factor give the remnant bar the width that is
    // left over, and its overflow menu takes the buttons that do not fit.
    sheetBar->addWidget(remnantBar, 1);

    m_blockPanel = new QWidget(this);
    auto* blockLayout = new QVBoxLayout(m_blockPanel);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->addWidget(m_blockView);
    // Starts hidden as the third pane of the sheets splitter.
    m_blockPanel->setVisible(false);

    auto* sheetsAndPieces = new QSplitter(Qt::Vertical, this);
    sheetsAndPieces->addWidget(m_sheetsView);
    sheetsAndPieces->addWidget(m_piecesView);
    sheetsAndPieces->addWidget(m_blockPanel);
    // Extra height goes to sheets, pieces and block in the ratio 1:2:1, so the pieces grid grows
    // the fastest.
    sheetsAndPieces->setStretchFactor(0, 1);
    sheetsAndPieces->setStretchFactor(1, 2);
    sheetsAndPieces->setStretchFactor(2, 1);
    // No pane can be dragged down to nothing and lost.
    sheetsAndPieces->setChildrenCollapsible(false);

    m_map = new CuttingMapWidget(this);
    m_mapPanel = new QWidget(this);
    auto* mapLayout = new QVBoxLayout(m_mapPanel);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->setSpacing(2);
    m_mapLine = new QLabel(m_mapPanel);
    m_mapLine->setFont(bold);
    m_mapLine->setWordWrap(true);
    m_mapLine->setMinimumWidth(60);
    mapLayout->addWidget(m_mapLine);
    mapLayout->addWidget(m_map, 1);
    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(sheetsAndPieces);
    lower->addWidget(m_mapPanel);
    // Extra width is shared 3:2 between the grids and the map.
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    lower->setChildrenCollapsible(false);

    auto* centre = new QWidget(this);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    auto* upper = new QSplitter(Qt::Vertical, this);
    upper->addWidget(m_sectionsView);
    auto* lowerWithBar = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lowerWithBar);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    // The unplaced parts' warning on a line of its own above the bar: it
    // shows only when there are some, and does not widen the window.
    lowerLayout->addWidget(m_unplacedButton, 0, Qt::AlignLeft);
    lowerLayout->addWidget(m_sheetBar);
    lowerLayout->addWidget(lower, 1);
    upper->addWidget(lowerWithBar);
    upper->setStretchFactor(0, 1);
    upper->setStretchFactor(1, 3);
    // Keeps several section rows visible whatever the splitter is given.
    m_sectionsView->setMinimumHeight(110);
    upper->setChildrenCollapsible(false);
    centreLayout->addWidget(upper);

    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->addWidget(left);
    m_mainSplitter->addWidget(centre);
    // The tree keeps its width when the window grows; only the centre stretches.
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    // A proportion to start with: the splitter scales 200:1200 to the width it actually gets.
    m_mainSplitter->setSizes({200, 1200});
    m_lowerSplitter = lower;

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_mapHint = new QLabel(this);
    m_status->addPermanentWidget(m_mapHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    // Puts the menu bar above all the layout's rows; m_menu must already exist.
    layout->setMenuBar(m_menu);
    layout->addLayout(bars);
    layout->addWidget(m_mainSplitter, 1);
    layout->addWidget(m_status);
    resize(1280, 860);
    // Called after the resize, so it works from the 1280 by 860 size.
    keepOnScreen(this);

    // Signals.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // item is null when the tree loses its current item, and m_reloading holds off selection
        // while the tree is refilled. The variant's number is stored in column 0 under UserRole.
        if (!m_reloading && item)
            guarded([&] { selectVariant(item->data(0, Qt::UserRole).toLongLong()); });
    });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Переместить вариант раскроя в архив"), this, &VariantBrowser::archiveCommand)
            ->setEnabled(m_list == 0);
        menu.addAction(QStringLiteral("Удалить вариант раскроя"), this, &VariantBrowser::deleteVariantCommand);
        menu.addAction(QStringLiteral("Удалить все варианты раскроя"), this, &VariantBrowser::deleteAllCommand);
        // The position comes in viewport coordinates, so it is mapped from the viewport. exec
        // blocks until the menu closes, and the stack menu is then destroyed.
        menu.exec(m_tree->viewport()->mapToGlobal(pos));
    });
    connect(m_listChoice, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_reloading)
            guarded([&] { setList(i); });
    });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (!m_reloading)
            guarded([&] { setView(i); });
    });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_reloading)
            guarded([&] { setPieceFilter(i); });
    });
    connect(m_mapSwitch, &QCheckBox::toggled, this, [this](bool on) {
        // Runs on every change, including one made during a reload; only the loading of pieces or
        // map waits for the reload to end.
        guarded([&] {
            // The section tab's switching off is not the user's choice.
            if (!m_forcingSwitch) {
                // The switch is stored in RCNF.VRCMB2 as 1 or 0, and m_mapWanted keeps it as the
                // user's choice. A change made while m_forcingSwitch is set changes neither.
                m_db.exec(QStringLiteral("update RCNF set VRCMB2 = ?"), {on ? 1 : 0});
                m_mapWanted = on;
            }
            applyMapSwitchColumns();
            if (!m_reloading)
                loadPiecesOrMap();
        });
    });

    // A press is a click; moving the current row otherwise is the keyboard.
    const auto rows = [this](QTableView* view, auto click, auto key) {
        connect(view, &QTableView::pressed, this, [this, click](const QModelIndex& i) {
            if (!m_reloading && i.isValid())
                guarded([&] { (this->*click)(i.row()); });
        });
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, key](const QModelIndex& i) {
                    if (m_reloading || !i.isValid() || QApplication::mouseButtons() != Qt::NoButton)
                        return;
                    guarded([&] { (this->*key)(i.row()); });
                });
    };
    rows(m_sectionsView, &VariantBrowser::clickSection, &VariantBrowser::keySection);
    rows(m_sheetsView, &VariantBrowser::clickSheet, &VariantBrowser::keySheet);
    // The pieces grid follows only presses: moving its current row with the keyboard calls
    // nothing.
    connect(m_piecesView, &QTableView::pressed, this, [this](const QModelIndex& i) {
        if (!m_reloading && i.isValid())
            guarded([&] { clickPiece(i.row()); });
    });
    connect(m_map, &CuttingMapWidget::pieceClicked, this, &VariantBrowser::onMapPieceClicked);
    // The map's hint goes straight to the status bar label, not through a slot of the browser.
    connect(m_map, &CuttingMapWidget::hintChanged, m_mapHint, &QLabel::setText);

    // toggled was never emitted while building, so the columns are set once here to match the
    // checked switch.
    applyMapSwitchColumns();
}

} // namespace sarnelo
