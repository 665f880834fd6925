#include "VariantBrowser.h"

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
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace sarnelo {

namespace {

// The browser's progress bar as a run reporter.
class BarProgress : public RunReporter {
public:
    explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
    void gauge2(int position, int maximum) override
    {
        m_bar->setMaximum(std::max(1, maximum));
        m_bar->setValue(std::min(position, m_bar->maximum()));
    }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    QProgressBar* m_bar;
};

QTableView* makeGrid(QAbstractItemModel* model, QWidget* parent)
{
    auto* v = new QTableView(parent);
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setDefaultSectionSize(20);
    v->verticalHeader()->setVisible(false);
    v->horizontalHeader()->setHighlightSections(false);
    v->setAlternatingRowColors(false);
    v->setWordWrap(false);
    return v;
}

// Widths in pixels, never narrower than the column's title.
void setColumnWidths(QTableView* v, const QVector<int>& widths)
{
    QHeaderView* h = v->horizontalHeader();
    for (int i = 0; i < widths.size(); ++i)
        v->setColumnWidth(i, std::max(widths[i], h->sectionSizeHint(i)));
}

QString dateText(const RecordSet& r, const char* field, const char* pattern)
{
    const QDateTime dt = r.dt(QString::fromLatin1(field));
    return dt.isValid() ? dt.toString(QString::fromLatin1(pattern)) : QString();
}

int currentRow(const QTableView* v)
{
    const QModelIndex i = v->currentIndex();
    return i.isValid() ? i.row() : (v->model()->rowCount() > 0 ? 0 : -1);
}

} // namespace

template <typename F>
void VariantBrowser::guarded(F&& f)
{
    try {
        f();
    } catch (const DbError& e) {
        DialogService::current().error(e.message());
    } catch (const dbf::DbfError& e) {
        DialogService::current().error(e.message());
    } catch (const std::exception& e) {
        DialogService::current().error(QString::fromLocal8Bit(e.what()));
    }
}

VariantBrowser::VariantBrowser(const Database& db, const AppDirs& dirs, QWidget* parent)
    : QDialog(parent), m_db(db), m_dirs(dirs)
{
    setWindowTitle(QStringLiteral("Варианты расчета "));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    m_sections = new RowsModel(
        {
            textColumn(QStringLiteral("Разделы вариантов"), QStringLiteral("VNAME")),
            textColumn(QStringLiteral("Тип "), QStringLiteral("TMAT")),
            textColumn(QStringLiteral("Материал"), QStringLiteral("MAT")),
            numberColumn(QStringLiteral("Толщ.,мм"), QStringLiteral("G3"), QStringLiteral("0.##")),
            {QStringLiteral("Дата"), [](const RecordSet& r) { return dateText(r, "RDATE", "dd.MM.yy"); }},
            {QStringLiteral("Время"), [](const RecordSet& r) { return dateText(r, "RTIME", "hh.mm"); }},
            numberColumn(QStringLiteral("Испл. листов"), QStringLiteral("ISPLST")),
            numberColumn(QStringLiteral("Ост.листов"), QStringLiteral("OSTLST")),
            numberColumn(QStringLiteral("НРД"), QStringLiteral("OSTDET")),
        },
        this);
    m_sheets = new RowsModel(
        {
            numberColumn(QStringLiteral("№ листа"), QStringLiteral("NUM")),
            textColumn(QStringLiteral("Артикул"), QStringLiteral("NLS")),
            numberColumn(QStringLiteral("Длина, мм"), QStringLiteral("G1"), QStringLiteral("0.##")),
            numberColumn(QStringLiteral("Ширина, мм"), QStringLiteral("G2"), QStringLiteral("0.##")),
            numberColumn(QStringLiteral("S дет (%) КИМ"), QStringLiteral("SDET"), QStringLiteral("0.00")),
            numberColumn(QStringLiteral("S рез(%)"), QStringLiteral("SREZ"), QStringLiteral("0.00")),
            numberColumn(QStringLiteral("S обрез(%)"), QStringLiteral("SKR"), QStringLiteral("0.00")),
            numberColumn(QStringLiteral("S ост-к(%)"), QStringLiteral("SOST"), QStringLiteral("0.00")),
            numberColumn(QStringLiteral("S дет(кв.м)"), QStringLiteral("PLDET"), QStringLiteral("0.000")),
            numberColumn(QStringLiteral("P дет(м)"), QStringLiteral("PRDET"), QStringLiteral("0.00")),
            textColumn(QStringLiteral("Примечание"), QStringLiteral("PRIM")),
        },
        this);
    m_pieces = new RowsModel(
        {
            {QStringLiteral("Б"), [](const RecordSet& r) { return r.b("CHBL") ? QStringLiteral("Б") : QString(); },
             Qt::AlignCenter},
            textColumn(QStringLiteral("..."), QStringLiteral("NLS")),
            numberColumn(QStringLiteral("№ в разд."), QStringLiteral("NUMD")),
            numberColumn(QStringLiteral("Деталь №"), QStringLiteral("NP")),
            textColumn(QStringLiteral("Заказ №"), QStringLiteral("NZ")),
            numberColumn(QStringLiteral("На листе №"), QStringLiteral("NUMLST")),
            numberColumn(QStringLiteral("Длина, мм"), QStringLiteral("G1DET"), QStringLiteral("0.##")),
            numberColumn(QStringLiteral("Ширина, мм"), QStringLiteral("G2DET"), QStringLiteral("0.##")),
            numberColumn(QStringLiteral("К-во"), QStringLiteral("CNT")),
            textColumn(QStringLiteral("Примечание"), QStringLiteral("PRIM")),
        },
        this);
    m_block = new RowsModel(
        {
            numberColumn(QStringLiteral("Длина, мм"), QStringLiteral("G1DET"), QStringLiteral("0.##")),
            numberColumn(QStringLiteral("Ширина, мм"), QStringLiteral("G2DET"), QStringLiteral("0.##")),
            textColumn(QStringLiteral("Примечание"), QStringLiteral("PRIM")),
            numberColumn(QStringLiteral(" №  в разд."), QStringLiteral("NUMD")),
            numberColumn(QStringLiteral("Деталь №"), QStringLiteral("NP")),
            textColumn(QStringLiteral("Заказ №"), QStringLiteral("NZ")),
            numberColumn(QStringLiteral("На листе №"), QStringLiteral("NUMLST")),
        },
        this);

    buildActions();
    buildWindow();

    m_editorTimer.setSingleShot(true);
    connect(&m_editorTimer, &QTimer::timeout, this, &VariantBrowser::editorTick);
    m_externalTimer.setInterval(500);
    connect(&m_externalTimer, &QTimer::timeout, this, &VariantBrowser::externalTick);
}

VariantBrowser::~VariantBrowser() = default;

void VariantBrowser::buildActions()
{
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
    m_listCommands << archive << along << across << remove;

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
    m_topBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button(m_topBar, QStringLiteral("Удалить вариант - [Ctrl+Del]"), &VariantBrowser::deleteVariantCommand);
    button(m_topBar, QStringLiteral("Переместить вариант раскроя  в архив  - [F5]"), &VariantBrowser::archiveCommand,
           true);
    m_topBar->addSeparator();
    m_listChoice = new QComboBox(this);
    m_listChoice->addItems(variantListItems());
    m_topBar->addWidget(m_listChoice);
    m_topBar->addSeparator();
    button(m_topBar, QStringLiteral("Карта раскроя в Trelm  - [F3]"), &VariantBrowser::cadCommand);
    button(m_topBar, QStringLiteral("Карта раскроя  отчет"), &VariantBrowser::printMapsCommand);
    button(m_topBar, QStringLiteral("Карты раскроя по блокам"), &VariantBrowser::printBlockMapsCommand);

    m_programBar = new QToolBar(this);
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
    m_progress->setValue(0);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_tree);
    leftLayout->addWidget(m_progress);

    // The grids.
    m_sectionsView = makeGrid(m_sections, this);
    setColumnWidths(m_sectionsView, {150, 80, 150, 60, 64, 50, 80, 70, 50});
    m_sheetsView = makeGrid(m_sheets, this);
    setColumnWidths(m_sheetsView, {56, 70, 72, 76, 92, 64, 72, 72, 80, 64, 150});
    m_piecesView = makeGrid(m_pieces, this);
    setColumnWidths(m_piecesView, {24, 44, 70, 64, 90, 76, 72, 76, 40, 160});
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
    m_tabs->setCurrentIndex(SheetView);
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
    m_mapSwitch->setChecked(true);
    auto* along = new QPushButton(QStringLiteral("Расчет остатков продольный рез"), m_sheetBar);
    auto* across = new QPushButton(QStringLiteral("Расчет остатков поперечный рез"), m_sheetBar);
    auto* remove = new QPushButton(QStringLiteral("Убрать остатки "), m_sheetBar);
    connect(along, &QPushButton::clicked, this, &VariantBrowser::remnantsAlong);
    connect(across, &QPushButton::clicked, this, &VariantBrowser::remnantsAcross);
    connect(remove, &QPushButton::clicked, this, &VariantBrowser::removeRemnantsCommand);
    for (QPushButton* b : {along, across, remove}) {
        b->setAutoDefault(false);
        m_listButtons << b;
    }
    sheetBar->addWidget(m_picture);
    sheetBar->addWidget(m_tabs);
    sheetBar->addWidget(m_sheetCaption);
    sheetBar->addWidget(filterBox);
    sheetBar->addWidget(m_mapSwitch);
    sheetBar->addStretch();
    sheetBar->addWidget(along);
    sheetBar->addWidget(across);
    sheetBar->addWidget(remove);

    m_blockPanel = new QWidget(this);
    auto* blockLayout = new QVBoxLayout(m_blockPanel);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->addWidget(m_blockView);
    m_blockPanel->setVisible(false);

    auto* sheetsAndPieces = new QSplitter(Qt::Vertical, this);
    sheetsAndPieces->addWidget(m_sheetsView);
    sheetsAndPieces->addWidget(m_piecesView);
    sheetsAndPieces->addWidget(m_blockPanel);
    sheetsAndPieces->setStretchFactor(0, 1);
    sheetsAndPieces->setStretchFactor(1, 2);
    sheetsAndPieces->setStretchFactor(2, 1);
    sheetsAndPieces->setChildrenCollapsible(false);

    m_map = new CuttingMapWidget(this);
    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(sheetsAndPieces);
    lower->addWidget(m_map);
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
    lowerLayout->addWidget(m_sheetBar);
    lowerLayout->addWidget(lower, 1);
    upper->addWidget(lowerWithBar);
    upper->setStretchFactor(0, 1);
    upper->setStretchFactor(1, 3);
    m_sectionsView->setMinimumHeight(110);
    upper->setChildrenCollapsible(false);
    centreLayout->addWidget(upper);

    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->addWidget(left);
    m_mainSplitter->addWidget(centre);
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    m_mainSplitter->setSizes({200, 1200});
    m_lowerSplitter = lower;

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_mapHint = new QLabel(this);
    m_status->addPermanentWidget(m_mapHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    layout->setMenuBar(m_menu);
    layout->addLayout(bars);
    layout->addWidget(m_mainSplitter, 1);
    layout->addWidget(m_status);
    resize(1280, 860);

    // Signals.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_reloading && item)
            guarded([&] { selectVariant(item->data(0, Qt::UserRole).toLongLong()); });
    });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Переместить вариант раскроя в архив"), this, &VariantBrowser::archiveCommand)
            ->setEnabled(m_list == 0);
        menu.addAction(QStringLiteral("Удалить вариант раскроя"), this, &VariantBrowser::deleteVariantCommand);
        menu.addAction(QStringLiteral("Удалить все варианты раскроя"), this, &VariantBrowser::deleteAllCommand);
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
        guarded([&] {
            m_db.exec(QStringLiteral("update RCNF set VRCMB2 = ?"), {on ? 1 : 0});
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
    connect(m_piecesView, &QTableView::pressed, this, [this](const QModelIndex& i) {
        if (!m_reloading && i.isValid())
            guarded([&] { clickPiece(i.row()); });
    });
    connect(m_map, &CuttingMapWidget::pieceClicked, this, &VariantBrowser::onMapPieceClicked);
    connect(m_map, &CuttingMapWidget::hintChanged, m_mapHint, &QLabel::setText);

    applyMapSwitchColumns();
}

QAction* VariantBrowser::action(const QString& caption) const
{
    for (QAction* a : m_actions)
        if (a->text() == caption)
            return a;
    return nullptr;
}

// ------------------------------------------------------------------ opening

bool VariantBrowser::open(const QString& progDir, bool externalButton, qint64 preselect, bool clearLoaded)
{
    prepare(progDir, externalButton, preselect, clearLoaded);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    return takeChanged();
}

void VariantBrowser::prepare(const QString& progDir, bool externalButton, qint64 preselect, bool clearLoaded)
{
    m_progDir = progDir.isEmpty() ? m_dirs.ProgDir : progDir;
    m_vname.clear();
    m_externalAction->setVisible(externalButton);
    if (clearLoaded)
        m_loaded = false;
    if (!m_loaded) {
        m_reloading = true;
        m_list = 0;
        m_listChoice->setCurrentIndex(0);
        m_filter->setCurrentIndex(int(PieceFilter::All));
        m_reloading = false;
        enableListCommands();
        m_nbvr = preselect;
        m_busy = false;
        m_changed = false;
        guarded([&] { reloadAll(); });
        m_loaded = true;
    } else {
        // The lists are kept, and with them the selected node: its name
        // comes back with it, so that a command on the selected variant
        // never works on an empty name.
        takeSelectedNode();
    }
    m_sectionsView->setFocus();
}

bool VariantBrowser::takeChanged()
{
    const bool was = m_changed;
    m_changed = false;
    return was;
}

void VariantBrowser::done(int result)
{
    if (m_editorTimer.isActive()) {
        m_editorTimer.stop();
        setBarsEnabled(true);
    }
    m_externalTimer.stop();
    m_externalButton->setText(QStringLiteral("..."));
    QDialog::done(result);
}

bool VariantBrowser::mapSwitchOn() const
{
    return m_mapSwitch->isChecked();
}

void VariantBrowser::setMapSwitch(bool on)
{
    m_mapSwitch->setChecked(on);
}

void VariantBrowser::setMapWidth(int pixels)
{
    const QList<int> sizes = m_lowerSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    m_lowerSplitter->setSizes({std::max(100, total - pixels), pixels});
    m_map->setMinimumWidth(std::min(pixels, 350));
}

int VariantBrowser::view() const
{
    return m_tabs->currentIndex();
}

PieceFilter VariantBrowser::pieceFilter() const
{
    return PieceFilter(std::max(0, m_filter->currentIndex()));
}

qint64 VariantBrowser::currentSection() const
{
    const int row = currentRow(m_sectionsView);
    return m_sections->moveTo(row) ? m_sections->rows().i64("NBVRT") : 0;
}

std::optional<int> VariantBrowser::currentSheet() const
{
    const int row = currentRow(m_sheetsView);
    if (!m_sheets->moveTo(row))
        return std::nullopt;
    return m_sheets->rows().i("NUM");
}

QString VariantBrowser::statusText() const
{
    return m_status->currentMessage();
}

QString VariantBrowser::sectionsHint() const
{
    return m_sectionsView->toolTip();
}

QString VariantBrowser::piecesHint() const
{
    return m_piecesView->toolTip();
}

void VariantBrowser::enableListCommands()
{
    for (QAction* a : m_listCommands)
        a->setEnabled(m_list == 0);
    for (QWidget* w : m_listButtons)
        w->setEnabled(m_list == 0);
}

bool VariantBrowser::barsEnabled() const
{
    return m_menu->isEnabled() && m_topBar->isEnabled();
}

void VariantBrowser::setBarsEnabled(bool on)
{
    m_menu->setEnabled(on);
    m_topBar->setEnabled(on);
    m_programBar->setEnabled(on);
    m_sheetBar->setEnabled(on);
    for (QAction* a : m_actions)
        a->setEnabled(on);
    if (on)
        enableListCommands();
}

// ------------------------------------------------------------------ loading

void VariantBrowser::reloadAll()
{
    loadTree();
    m_vname = variantName(m_db, m_nbvr);
    loadSections();
}

void VariantBrowser::loadTree()
{
    m_reloading = true;
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("Все")});
    root->setData(0, Qt::UserRole, qint64(0));
    QTreeWidgetItem* chosen = root;
    RecordSet variants = variantsQuery(m_list).open(m_db);
    for (variants.first(); !variants.eof(); variants.next()) {
        auto* item = new QTreeWidgetItem(root, {variants.str("VNAME")});
        const qint64 nbvr = variants.i64("NBVR");
        item->setData(0, Qt::UserRole, nbvr);
        if (nbvr == m_nbvr)
            chosen = item;
    }
    m_tree->expandAll();
    m_tree->setCurrentItem(chosen);
    m_nbvr = chosen->data(0, Qt::UserRole).toLongLong();
    m_reloading = false;
}

void VariantBrowser::selectTreeNode(qint64 nbvr)
{
    m_reloading = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toLongLong() == nbvr) {
            m_tree->setCurrentItem(*it);
            break;
        }
    m_reloading = false;
}

void VariantBrowser::takeSelectedNode()
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    m_nbvr = node ? node->data(0, Qt::UserRole).toLongLong() : 0;
    m_vname = m_nbvr != 0 ? node->text(0) : QString();
}

bool VariantBrowser::selectedVariantStillThere()
{
    if (m_db.scalar(QStringLiteral("select count(*) from RVR where NBVR = ?"), {m_nbvr}).toInt() > 0)
        return true;
    DialogService::current().message(QStringLiteral("Вариант с названием (") + m_vname +
                                     QStringLiteral(") больше не хранится в списке вариантов"));
    m_nbvr = 0;
    reloadAll();
    return false;
}

void VariantBrowser::selectVariant(qint64 nbvr)
{
    selectTreeNode(nbvr);
    m_nbvr = nbvr;
    m_status->showMessage(QStringLiteral("Выбран вариант ID = ") + QString::number(nbvr));
    const QTreeWidgetItem* node = m_tree->currentItem();
    if (nbvr != 0 && node && node->data(0, Qt::UserRole).toLongLong() == nbvr)
        m_vname = node->text(0);
    else
        m_vname = variantName(m_db, nbvr);
    loadSections();
    m_sectionsView->setFocus();
}

void VariantBrowser::setList(int list)
{
    m_list = list == 1 ? 1 : 0;
    m_reloading = true;
    m_listChoice->setCurrentIndex(m_list);
    m_reloading = false;
    enableListCommands();
    reloadAll();
}

void VariantBrowser::loadSections()
{
    m_reloading = true;
    m_sections->setRows(sectionsQuery(m_list, m_nbvr).open(m_db));
    if (m_sections->rowCount() > 0)
        m_sectionsView->setCurrentIndex(m_sections->index(0, 0));
    m_reloading = false;
    showPicture();
    loadSheets();
}

void VariantBrowser::showPicture()
{
    m_picture->clear();
    const int row = currentRow(m_sectionsView);
    if (!m_sections->moveTo(row))
        return;
    const RecordSet& s = m_sections->rows();
    const QString path = kindPicturePath(m_db, m_dirs.LibDir, s.str("TMAT"), s.str("MAT"), s.d("G3"));
    if (!path.isEmpty()) {
        const QPixmap pixmap(path);
        if (!pixmap.isNull())
            m_picture->setPixmap(pixmap);
    }
}

void VariantBrowser::loadSheets()
{
    m_reloading = true;
    const qint64 nbvrt = currentSection();
    if (nbvrt == 0)
        m_sheets->clear();
    else
        m_sheets->setRows(sheetsQuery(nbvrt).open(m_db));
    if (m_sheets->rowCount() > 0)
        m_sheetsView->setCurrentIndex(m_sheets->index(0, 0));
    m_reloading = false;
    loadPiecesOrMap();
}

void VariantBrowser::loadPiecesOrMap()
{
    if (view() == SheetView && mapSwitchOn())
        drawMap();
    else
        loadPieces();
    loadBlockPanel();
}

void VariantBrowser::loadPieces()
{
    m_piecesView->setToolTip(QString());
    const qint64 nbvrt = currentSection();
    std::optional<int> sheet;
    if (view() == SheetView) {
        sheet = currentSheet().value_or(0);
        m_sheetCaption->setText(currentSheet() ? QStringLiteral("№ ") + QString::number(*sheet) : QString());
        m_sheetCaption->setVisible(true);
    } else {
        m_sheetCaption->setVisible(false);
    }
    const MapColours colours = MapColours::fromSettings(openSettings(m_db));
    m_pieces->setCellStyle([colours](const RecordSet& row, int column) -> std::pair<QColor, QColor> {
        if (column != 2)
            return {};
        const CellColours c = pieceCellColours(pieceKind(row), colours);
        return {c.background, c.text};
    });
    m_reloading = true;
    if (nbvrt == 0)
        m_pieces->clear();
    else
        m_pieces->setRows(piecesQuery(nbvrt, sheet, pieceFilter()).open(m_db));
    if (m_pieces->rowCount() > 0)
        m_piecesView->setCurrentIndex(m_pieces->index(0, 0));
    m_reloading = false;
}

void VariantBrowser::drawMap()
{
    m_reloading = true;
    m_filter->setCurrentIndex(int(PieceFilter::All));
    m_reloading = false;
    m_map->clearMap();
    m_mapKeys.clear();
    const std::optional<int> sheet = currentSheet();
    if (!mapSwitchOn() || !sheet) {
        loadPieces();
        return;
    }
    loadPieces();   // the pieces of the sheet: what the map draws
    m_sheets->moveTo(currentRow(m_sheetsView));
    const RecordSet& s = m_sheets->rows();
    const double g1 = s.d("G1"), g2 = s.d("G2");
    QVector<MapPiece> pieces;
    for (int r = 0; r < m_pieces->rowCount(); ++r) {
        m_pieces->moveTo(r);
        const MapPieceRow row = mapPieceFrom(m_pieces->rows());
        pieces.append(row.piece);
        m_mapKeys.append(row.nbvdet);
    }
    m_map->showSheet(g1, g2, pieces, MapColours::fromSettings(openSettings(m_db)));
}

void VariantBrowser::loadBlockPanel()
{
    const int row = currentRow(m_piecesView);
    if (!m_pieces->moveTo(row) || !m_pieces->rows().b("CHBL")) {
        m_block->clear();
        m_blockPanel->setVisible(false);
        return;
    }
    const qint64 nbvdet = m_pieces->rows().i64("NBVDET");
    m_block->setRows(blockPartsQuery(currentSection(), nbvdet).open(m_db));
    m_blockPanel->setVisible(true);
}

void VariantBrowser::applyMapSwitchColumns()
{
    const bool on = mapSwitchOn();
    m_map->setVisible(on);
    for (int c : {3, 5, 8, 9})
        m_piecesView->setColumnHidden(c, on);
    for (int c : {3, 4, 5, 6})
        m_blockView->setColumnHidden(c, on);
}

// -------------------------------------------------------- the user's moves

void VariantBrowser::setView(int v)
{
    m_reloading = true;
    m_tabs->setCurrentIndex(v == SectionView ? SectionView : SheetView);
    m_reloading = false;
    if (view() == SectionView) {
        m_reloading = true;
        m_mapSwitch->setChecked(false);
        m_reloading = false;
        m_mapSwitch->setEnabled(false);
    } else {
        m_mapSwitch->setEnabled(true);
    }
    loadPiecesOrMap();
}

void VariantBrowser::setPieceFilter(int filter)
{
    m_reloading = true;
    m_filter->setCurrentIndex(std::clamp(filter, 0, int(PieceFilter::Unplaced)));
    m_reloading = false;
    loadPieces();
    loadBlockPanel();
}

void VariantBrowser::clickSection(int row)
{
    m_reloading = true;
    m_sectionsView->setCurrentIndex(m_sections->index(row, 0));
    m_reloading = false;
    showPicture();
    if (m_sections->moveTo(row)) {
        const RecordSet& s = m_sections->rows();
        m_sectionsView->setToolTip(sectionHint(s.i("MTD"), s.d("LKR"), s.d("LREZ")));
    }
    loadSheets();
}

void VariantBrowser::keySection(int row)
{
    m_reloading = true;
    m_sectionsView->setCurrentIndex(m_sections->index(row, 0));
    m_reloading = false;
    if (m_sections->moveTo(row)) {
        // Only the methods of the sheet engines reach the hint from the keyboard.
        const int mtd = m_sections->rows().i("MTD");
        if (mtd >= 0 && mtd <= 2)
            m_sectionsView->setToolTip(methodHint(mtd));
    }
    loadSheets();
}

void VariantBrowser::clickSheet(int row)
{
    // As moving to the sheet with the keyboard, but the piece filter goes
    // back to "Все" first.
    if (view() == SheetView) {
        m_reloading = true;
        m_filter->setCurrentIndex(int(PieceFilter::All));
        m_reloading = false;
    }
    keySheet(row);
}

void VariantBrowser::keySheet(int row)
{
    m_reloading = true;
    m_sheetsView->setCurrentIndex(m_sheets->index(row, 0));
    m_reloading = false;
    if (view() != SheetView)
        return;
    loadPiecesOrMap();
}

void VariantBrowser::clickPiece(int row)
{
    m_reloading = true;
    m_piecesView->setCurrentIndex(m_pieces->index(row, 0));
    m_reloading = false;
    m_piecesView->setToolTip(QString());
    if (view() == SheetView && mapSwitchOn() && m_pieces->moveTo(row)) {
        const RecordSet& p = m_pieces->rows();
        m_piecesView->setToolTip(QStringLiteral("X=") + fmt::number(p.d("XDET"), QStringLiteral("0.0")) +
                                 QStringLiteral(", Y=") + fmt::number(p.d("YDET"), QStringLiteral("0.0")));
        m_map->selectArea(mapPieceFrom(p).piece);
    }
    loadBlockPanel();
}

void VariantBrowser::onMapPieceClicked(int index)
{
    if (index < 0 || index >= m_mapKeys.size())
        return;
    const int row = m_pieces->findRow(QStringLiteral("NBVDET"), m_mapKeys[index]);
    if (row >= 0) {
        guarded([&] { clickPiece(row); });
        m_piecesView->scrollTo(m_pieces->index(row, 0));
    }
}

bool VariantBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_piecesView->viewport() && event->type() == QEvent::Wheel) {
        // Towards the user three rows forward, away one row back.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        const int rows = m_pieces->rowCount();
        if (delta != 0 && rows > 0) {
            const int now = currentRow(m_piecesView);
            const int next = std::clamp(delta < 0 ? now + 3 : now - 1, 0, rows - 1);
            m_reloading = true;
            m_piecesView->setCurrentIndex(m_pieces->index(next, m_piecesView->currentIndex().column() < 0
                                                                    ? 0
                                                                    : m_piecesView->currentIndex().column()));
            m_reloading = false;
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ commands

void VariantBrowser::deleteVariantCommand()
{
    guarded([&] {
        if (m_nbvr == 0) {
            DialogService::current().message(QStringLiteral("Выберите вариант для операции удаления из списка !"));
            return;
        }
        if (!selectedVariantStillThere())
            return;
        if (DialogService::current().question(QStringLiteral("Удалить вариант с названием (") + m_vname +
                                              QStringLiteral(") из списка ?")) != Answer::Yes)
            return;
        deleteVariant(m_db, m_nbvr);
        m_nbvr = 0;
        reloadAll();
    });
}

void VariantBrowser::deleteAllCommand()
{
    guarded([&] {
        if (DialogService::current().question(QStringLiteral("Удалить текущие варианты из списка ?")) != Answer::Yes)
            return;
        BarProgress progress(m_progress);
        deleteAllVariants(m_db, m_list, &progress);
        m_progress->setValue(0);
        m_nbvr = 0;
        reloadAll();
        m_sectionsView->setFocus();
    });
}

void VariantBrowser::archiveCommand()
{
    guarded([&] {
        if (m_list != 0)
            return;
        if (m_nbvr == 0) {
            DialogService::current().message(QStringLiteral("Выберите вариант для операции перемещения в архив!"));
            return;
        }
        if (!selectedVariantStillThere())
            return;
        m_changed = true;
        ArchiveDialog dialog(m_db, this);
        dialog.run(m_vname);
        CheckGrpUsedAll(m_db);
        reloadAll();
    });
}

void VariantBrowser::recomputeRemnants(RemnantDirection direction)
{
    guarded([&] {
        if (m_list != 0)
            return;
        const qint64 nbvrt = currentSection();
        if (nbvrt == 0)
            return;
        const std::optional<int> sheet = view() == SheetView ? currentSheet() : std::nullopt;
        if (view() == SheetView && !sheet)
            return;
        BarProgress progress(m_progress);
        sarnelo::recomputeRemnants(m_db, nbvrt, sheet, direction, &progress);
        m_progress->setValue(0);
        loadPiecesOrMap();
    });
}

void VariantBrowser::remnantsAlong()
{
    recomputeRemnants(RemnantDirection::Along);
}

void VariantBrowser::remnantsAcross()
{
    recomputeRemnants(RemnantDirection::Across);
}

void VariantBrowser::removeRemnantsCommand()
{
    guarded([&] {
        if (m_list != 0)
            return;
        const qint64 nbvrt = currentSection();
        if (nbvrt == 0)
            return;
        const std::optional<int> sheet = view() == SheetView ? currentSheet() : std::nullopt;
        if (view() == SheetView && !sheet)
            return;
        removeRemnants(m_db, nbvrt, sheet);
        loadPiecesOrMap();
    });
}

void VariantBrowser::cadCommand()
{
    guarded([&] {
        if (sendSectionToCad(m_db, m_dirs, currentSection()) == CadOutcome::NotCalculated)
            return;
        loadSheets();
    });
}

void VariantBrowser::printMapsCommand()
{
    if (m_busy)
        return;
    m_busy = true;
    guarded([&] {
        const int rasCol = m_db.scalar(QStringLiteral("select RasCol from RCNF")).toInt();
        qint64 sectionNbvr = 0;
        double isplst = 0;
        if (m_sections->moveTo(currentRow(m_sectionsView))) {
            sectionNbvr = m_sections->rows().i64("NBVR");
            isplst = m_sections->rows().d("ISPLST");
        }
        printCuttingMaps(m_progDir, m_dirs.DbDir, rasCol, m_nbvr, sectionNbvr, currentSection(), isplst);
    });
    m_busy = false;
}

void VariantBrowser::printBlockMapsCommand()
{
    if (m_busy)
        return;
    m_busy = true;
    guarded([&] { printBlockMaps(m_progDir, m_dirs.DbDir, m_nbvr, currentSection()); });
    m_busy = false;
}

void VariantBrowser::reportsCommand()
{
    guarded([&] {
        const qint64 sectionNbvr =
            m_sections->moveTo(currentRow(m_sectionsView)) ? m_sections->rows().i64("NBVR") : 0;
        printVariantReports(m_progDir, m_dirs.DbDir, sectionNbvr, currentSection());
    });
}

void VariantBrowser::exportCommand()
{
    guarded([&] {
        if (m_nbvr == 0) {
            DialogService::current().message(
                QStringLiteral("Выберите вариант для операции экспорта варианта в другие форматы"));
            return;
        }
        exportVariants(m_progDir, m_dirs.DbDir, m_list, m_nbvr);
    });
}

void VariantBrowser::importCommand()
{
    QString start;
    guarded([&] { start = m_db.scalar(QStringLiteral("select ExpPath from RCNF")).toString().trimmed(); });
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Выберите файл варианта для импорта в программу Сарнело"), start,
        QStringLiteral("Файлы хранения варианта (*.DBF *.dbf)"));
    if (path.isEmpty())
        return;
    importFile(path);
}

void VariantBrowser::importFile(const QString& path)
{
    m_changed = true;
    guarded([&] {
        importVariantFile(m_db, path);
        reloadAll();
    });
}

void VariantBrowser::editorCommand()
{
    guarded([&] {
        if (m_list != 0)
            return;
        qint64 sectionNbvr = 0;
        if (m_sections->moveTo(currentRow(m_sectionsView)))
            sectionNbvr = m_sections->rows().i64("NBVR");
        if (openInEditor(m_db, m_dirs, m_list, sectionNbvr, currentSection()) != EditorOutcome::Started)
            return;
        setBarsEnabled(false);
        m_editorTimer.start(1000);
    });
}

void VariantBrowser::editorTick()
{
    if (isEditorOpen(m_dirs.DbDir)) {
        m_editorTimer.start(300);
        return;
    }
    m_editorTimer.stop();
    setBarsEnabled(true);
    guarded([&] {
        const qint64 section = currentSection();
        reloadAll();
        // Back on the section that was edited.
        const int row = m_sections->findRow(QStringLiteral("NBVRT"), section);
        if (row > 0)
            clickSection(row);
    });
}

void VariantBrowser::reportProgramCommand()
{
    guarded([&] { startReportProgram(m_db, m_dirs, currentSection()); });
}

void VariantBrowser::externalCommand()
{
    guarded([&] {
        const QString vname =
            m_sections->moveTo(currentRow(m_sectionsView)) ? m_sections->rows().str("VNAME") : QString();
        if (passVariantToExternalProgram(m_db, m_progDir, vname) == PassOutcome::Started) {
            m_externalButton->setText(QStringLiteral(">>>"));
            m_externalTimer.start();
        }
    });
}

void VariantBrowser::externalTick()
{
    guarded([&] {
        if (externalVariantNumber(m_db).isEmpty()) {
            m_externalTimer.stop();
            m_externalButton->setText(QStringLiteral("..."));
        }
    });
}

void VariantBrowser::calculatorCommand()
{
    startCalculator();
}

void VariantBrowser::helpSettings()
{
    openHelp(m_progDir, QStringLiteral("Sarnelo.chm"));
}

void VariantBrowser::helpTechnology()
{
    openHelp(m_progDir, QStringLiteral("Sarnelo3.chm"));
}

} // namespace sarnelo
