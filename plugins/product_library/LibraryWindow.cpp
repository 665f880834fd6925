/*
 * The library's main dialog: a group tree on the left, the products of the current group above and
 * the parts of the current product below, with a progress bar that appears only while products are
 * passed into the orders. The constructor creates the child dialogs once and connects the part
 * card and the replace panel to the kinds and edges directories through their std::function hooks.
 * Data lives in two RecordSets, m_products and m_parts, refilled from the database by
 * reloadProducts and reloadParts after every change: the tree's current group chooses the
 * products, and the current product chooses the parts. Database steps run inside runGuarded, and
 * m_filling mutes the products grid's signals while it is refilled. Data is loaded on first show.
 */
#include "LibraryWindow.h"

#include "GroupTree.h"
#include "LibraryKindsDirectory.h"
#include "LibraryPartCard.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/Format.h"
#include "main_window/Progress.h"
#include "main_window/cards/CardWidgets.h"
#include "main_window/cards/EdgesDirectory.h"
#include "common/gui/WindowFit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace sarnelo::library {

namespace {

// The window's progress bar as the transfer's progress.
class BarProgress : public ProgressSink {
public:
    explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
    // The text and animation are ignored. The range is kept at least 0..1, because QProgressBar
    // shows a busy indicator when both ends are 0.
    void begin(const QString&, Animation, int maximum) override
    {
        m_bar->setRange(0, qMax(1, maximum));
        m_bar->setValue(0);
        m_bar->show();
    }
    // Starts the bar over at zero with the new maximum.
    void restart(int maximum) override { begin({}, Animation::CopyFile, maximum); }
    void step() override
    {
        m_bar->setValue(m_bar->value() + 1);
        // Lets the bar repaint during a long transfer while user input stays excluded, so no other
        // command can start halfway.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void end() override
    {
        // Reset to 0 and hidden, so the next begin starts clean.
        m_bar->setValue(0);
        m_bar->hide();
    }

private:
    QProgressBar* m_bar;
};

// Mark column text: a check sign when Ch is true, otherwise empty.
QString markText(const RecordSet& row) { return row.b(QStringLiteral("Ch")) ? QStringLiteral("✓") : QString(); }

} // namespace

LibraryWindow::LibraryWindow(const CardEnvironment& env, QWidget* parent) : QDialog(parent), m_env(env)
{
    setWindowTitle(QStringLiteral("Библиотека типовых изделий"));
    setObjectName(QStringLiteral("LibraryWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 760);
    keepOnScreen(this);
    // The child dialogs are children of this window and are reused by every command instead of
    // being created each time.
    m_groupEditor = new GroupNameEditor(this);
    m_chooser = new GroupChooser(env.db, this);
    m_productCard = new ProductCard(env.db, m_chooser, this);
    m_partCard = new LibraryPartCard(env, this);
    m_kinds = new LibraryKindsDirectory(env, this);
    m_edges = new EdgesDirectory(env, this);
    m_replace = new ReplacePanel(env, this);
    // Choosing a kind in the part card or the replace panel opens the library kinds directory;
    // choosing an edge in the part card opens the edges directory with the sides the card passes.
    m_partCard->chooseKind = [this] { return m_kinds->choose(); };
    m_partCard->chooseEdge = [this](std::array<bool, 4>& sides) { return m_edges->choose(sides); };
    m_replace->chooseKind = [this] { return m_kinds->choose(); };
    buildUi();
}

LibraryWindow::~LibraryWindow() = default;

void LibraryWindow::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    auto* product = menu->addMenu(QStringLiteral("Изделия"));
    product->addAction(QStringLiteral("Загрузить из Трелм состав изделия"), this, &LibraryWindow::loadFromCadCommand);
    product->addSeparator();
    product->addAction(QStringLiteral("Выход"), this, &QDialog::accept);
    auto* dirs = menu->addMenu(QStringLiteral("Справочники"));
    dirs->addAction(QStringLiteral("Справочник видов листовых материалов"), this, &LibraryWindow::kindsDirectoryCommand);
    dirs->addAction(QStringLiteral("Справочник кромочных материалов"), this, [this] { m_edges->openDirectory(); });
    auto* service = menu->addMenu(QStringLiteral("Сервис"));
    service->addAction(QStringLiteral("Ревизия видов листовых  материалов"), this, &LibraryWindow::revisionCommand);
    layout->setMenuBar(menu);

    auto* tools = new QToolBar(this);
    useOverflowMenu(tools);
    tools->setObjectName(QStringLiteral("libraryTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a text action whose tooltip repeats its text and connects it with the toolbar as
    // context, so the connection ends with the toolbar.
    const auto act = [](QToolBar* bar, const char* text, const char* name, auto slot) {
        QAction* a = bar->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        a->setToolTip(a->text());
        QObject::connect(a, &QAction::triggered, bar, slot);
        return a;
    };
    act(tools, "Добавить группу изделий", "addGroup", [this] { addGroupCommand(); });
    act(tools, "Изменить группу изделий", "renameGroup", [this] { renameGroupCommand(); });
    act(tools, "Удалить группу изделий", "deleteGroup", [this] { deleteGroupCommand(); });
    tools->addSeparator();
    act(tools, "Отметить все", "markProducts", [this] { markProductsCommand(true); });
    act(tools, "Сброс", "clearProducts", [this] { markProductsCommand(false); });
    tools->addSeparator();
    act(tools, "Выход", "exitLibrary", [this] { accept(); });
    layout->addWidget(tools);
    // The product commands in a row of their own, so that every one stays in sight.
    tools = new QToolBar(this);
    useOverflowMenu(tools);
    tools->setObjectName(QStringLiteral("productTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    act(tools, "Добавить новое изделие", "addProduct", [this] { addProductCommand(); });
    act(tools, "Изменить параметры изделия", "editProduct", [this] { editProductCommand(); });
    act(tools, "Удалить изделие", "deleteProduct", [this] { deleteProductCommand(); });
    act(tools, "Заменить материалы деталей изделия", "replaceMaterials", [this] { replaceMaterialsCommand(); });
    act(tools, "Передать детали по изделиям в Сарнело ", "passToOrders", [this] { passToOrdersCommand(); });
    layout->addWidget(tools);

    auto* split = new QSplitter(Qt::Horizontal, this);
    m_tree = new GroupTree(m_env.db, split);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* right = new QSplitter(Qt::Vertical, split);
    // Only the quantity column (3) is editable, which decorate enforces. AnyKeyPressed lets typing
    // in that cell start editing.
    m_productsGrid = new RecordGrid({{QStringLiteral("Ch"), QStringLiteral("..."), QString(), 30},
                                     {QStringLiteral("ARTICLE"), QStringLiteral("Актикул"), QString(), 110},
                                     {QStringLiteral("NAMEIZD"), QStringLiteral("Наименование изделия"), QString(), 420},
                                     {QStringLiteral("KOL"), QStringLiteral("Количество"), QStringLiteral("0.##"), 90}},
                                    right);
    m_productsGrid->setObjectName(QStringLiteral("productsGrid"));
    m_productsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_productsGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                    QAbstractItemView::SelectedClicked);
    // Column 0 shows the mark instead of Ch's value. Every item loses the editable flag, and only
    // column 3 gets it back.
    m_productsGrid->decorate = [](QTableWidgetItem* item, const RecordSet& row, int column) {
        if (column == 0) {
            item->setText(markText(row));
            item->setTextAlignment(Qt::AlignCenter);
        }
        Qt::ItemFlags f = item->flags() & ~Qt::ItemIsEditable;
        if (column == 3)
            f |= Qt::ItemIsEditable;   // only the quantity is entered here
        item->setFlags(f);
    };

    auto* partsBox = new QGroupBox(QStringLiteral("Состав стандартного изделия  ( набора )"), right);
    auto* partsLayout = new QVBoxLayout(partsBox);
    m_productName = new QLabel(partsBox);
    m_productName->setObjectName(QStringLiteral("productNameLabel"));
    QFont bold = m_productName->font();
    bold.setBold(true);
    m_productName->setFont(bold);
    partsLayout->addWidget(m_productName);
    auto* partTools = new QToolBar(partsBox);
    useOverflowMenu(partTools);
    partTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    act(partTools, "Отметить все", "markParts", [this] { markPartsCommand(true); });
    act(partTools, "Сброс", "clearParts", [this] { markPartsCommand(false); });
    act(partTools, "Добавить деталь в изделие", "addPart", [this] { addPartCommand(); });
    act(partTools, "Изменить параметры детали изделия ", "editPart", [this] { editPartCommand(); });
    act(partTools, "Удалить деталь из изделия", "deletePart", [this] { deletePartCommand(); });
    partsLayout->addWidget(partTools);
    m_partsGrid = new RecordGrid({{QStringLiteral("Ch"), QStringLiteral("..."), QString(), 30},
                                  {QStringLiteral("NP"), QStringLiteral("№"), QStringLiteral("0.0"), 50},
                                  {QStringLiteral("GD1"), QStringLiteral("Длина"), QStringLiteral("0.##"), 70},
                                  {QStringLiteral("GD2"), QStringLiteral("Ширина"), QStringLiteral("0.##"), 70},
                                  {QStringLiteral("CUSTID"), QStringLiteral("Вол."), QString(), 40},
                                  {QStringLiteral("TMAT"), QStringLiteral("Тип"), QString(), 90},
                                  {QStringLiteral("MAT"), QStringLiteral("Материал"), QString(), 170},
                                  {QStringLiteral("G3"), QStringLiteral("Толщина"), QStringLiteral("0.##"), 65},
                                  {QStringLiteral("CNT"), QStringLiteral("Кол-во"), QStringLiteral("int"), 60},
                                  {QStringLiteral("PRIM"), QStringLiteral("Примечание"), QString(), 200}},
                                 partsBox);
    m_partsGrid->setObjectName(QStringLiteral("partsGrid"));
    m_partsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The mark replaces Ch in column 0, and CUSTID in column 4 is shown as its orientation text.
    m_partsGrid->decorate = [](QTableWidgetItem* item, const RecordSet& row, int column) {
        if (column == 0) {
            item->setText(markText(row));
            item->setTextAlignment(Qt::AlignCenter);
        } else if (column == 4) {
            item->setText(orientationLetter(row.i(QStringLiteral("CUSTID"))));
            item->setTextAlignment(Qt::AlignCenter);
        }
    };
    partsLayout->addWidget(m_partsGrid);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 940});
    layout->addWidget(split, 1);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(12);
    m_progress->setValue(0);
    m_progress->hide();   // shown while products are passed into the orders
    layout->addWidget(m_progress);

    // Changing group reloads the products with keepKey 0, so the current product stays selected if
    // the new group also shows it.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { runGuarded([&] { reloadProducts(0); }); });
    // Ignored while the products are being refilled, because reloadProducts reloads the parts
    // itself at the end. Also ignored when only the column changed.
    connect(m_productsGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            runGuarded([&] { reloadParts(0); });
    });
    connect(m_productsGrid, &QTableWidget::cellClicked, this, &LibraryWindow::productCellClicked);
    // A double click opens the product card except on the mark column (a click toggles it) and the
    // quantity column (edited in place).
    connect(m_productsGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column != 0 && column != 3)
            editProductCommand();
    });
    connect(m_productsGrid, &QTableWidget::itemChanged, this, &LibraryWindow::quantityEdited);
    connect(m_partsGrid, &QTableWidget::cellClicked, this, &LibraryWindow::partCellClicked);
    connect(m_partsGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column != 0)
            editPartCommand();
    });

    // The context menu is built anew on each request from the items captured by value; each entry
    // runs its function.
    const auto popup = [this](QWidget* owner, std::vector<std::pair<const char*, std::function<void()>>> items) {
        connect(owner, &QWidget::customContextMenuRequested, this, [owner, items](const QPoint& at) {
            QMenu m;
            for (const auto& [text, run] : items)
                m.addAction(QString::fromUtf8(text), run);
            m.exec(owner->mapToGlobal(at));
        });
    };
    popup(m_tree, {{"Добавить группу", [this] { addGroupCommand(); }},
                   {"Изменить группу", [this] { renameGroupCommand(); }},
                   {"Удалить группу", [this] { deleteGroupCommand(); }}});
    popup(m_productsGrid, {{"Добавить изделие", [this] { addProductCommand(); }},
                           {"Изменить параметры изделия", [this] { editProductCommand(); }},
                           {"Удалить изделие", [this] { deleteProductCommand(); }}});
    popup(m_partsGrid, {{"Добавить деталь", [this] { addPartCommand(); }},
                        {"Удалить деталь", [this] { deletePartCommand(); }}});
}

// Runs once: later shows keep the tree and grids as they are.
void LibraryWindow::activate()
{
    if (m_shown)
        return;
    m_shown = true;
    runGuarded([&] {
        m_tree->rebuild();
        reloadProducts(0);
    });
}

void LibraryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activate();
}

// Returns 1 if the window was shown and so loaded its data, else 0.
int LibraryWindow::run()
{
    exec();
    return m_shown ? 1 : 0;
}

// ------------------------------------------------------------ grids

void LibraryWindow::reloadProducts(int keepKey)
{
    const int keep = keepKey ? keepKey : currentProduct();
    m_filling = true;
    m_products = productsOfGroup(m_env.db, m_tree->currentGroup(), m_tree->rootKey());
    m_productsGrid->fill(m_products);
    if (keep)
        m_productsGrid->selectKey(m_products, QStringLiteral("NBIZD"), keep);
    m_filling = false;
    reloadParts(0);
}

// syncCurrent moves m_products to the grid's current row and fails when there is none, and then 0
// is returned. While filling, a grid without a current row gives 0 without syncing.
int LibraryWindow::currentProduct()
{
    if (m_filling && m_productsGrid->currentRow() < 0)
        return 0;
    if (!m_productsGrid->syncCurrent(m_products))
        return 0;
    return m_products.i(QStringLiteral("NBIZD"));
}

void LibraryWindow::selectProduct(int key)
{
    m_productsGrid->selectKey(m_products, QStringLiteral("NBIZD"), key);
    runGuarded([&] { reloadParts(0); });
}

// Without a key, the part that was current before the reload is selected again. The name label
// reads m_products where currentProduct has just placed it.
void LibraryWindow::reloadParts(int keepKey)
{
    int keep = keepKey;
    if (!keep && m_partsGrid->syncCurrent(m_parts))
        keep = m_parts.i(QStringLiteral("NBIZDS"));
    const int product = currentProduct();
    m_productName->setText(product ? m_products.str(QStringLiteral("NAMEIZD")) : QString());
    m_parts = partsOfProduct(m_env.db, product);
    m_partsGrid->fill(m_parts);
    if (keep)
        m_partsGrid->selectKey(m_parts, QStringLiteral("NBIZDS"), keep);
}

// The walk leaves rows at its end, so code that reads the current row afterwards syncs it again
// first.
QVector<int> LibraryWindow::keysOf(RecordSet& rows, const QString& keyColumn)
{
    QVector<int> keys;
    for (rows.first(); !rows.eof(); rows.next())
        keys << rows.i(keyColumn);
    return keys;
}

// Only a click on column 0 of a real row toggles the mark; reloading with the key keeps that
// product selected.
void LibraryWindow::productCellClicked(int row, int column)
{
    if (column != 0 || row < 0)
        return;
    const int key = currentProduct();
    runGuarded([&] {
        markProducts(m_env.db, {key}, Mark::Toggle);
        reloadProducts(key);
    });
}

// Same as for products: column 0 toggles the part's mark, and reloading with its key keeps it
// selected.
void LibraryWindow::partCellClicked(int row, int column)
{
    if (column != 0 || row < 0 || !m_partsGrid->syncCurrent(m_parts))
        return;
    const int key = m_parts.i(QStringLiteral("NBIZDS"));
    runGuarded([&] {
        markParts(m_env.db, {key}, Mark::Toggle);
        reloadParts(key);
    });
}

// itemChanged also fires when fill writes items, hence the m_filling check; other columns are not
// editable. moveTo(row) finds the edited product's key, since the edited row need not be the
// current one.
void LibraryWindow::quantityEdited(QTableWidgetItem* item)
{
    if (m_filling || !item || item->column() != 3)
        return;
    const int row = item->row();
    m_products.moveTo(row);
    const int key = m_products.i(QStringLiteral("NBIZD"));
    double kol = 0;
    // Quantities outside 0..100000 or not numbers are refused; the reload then shows the stored
    // value again.
    if (!fmt::parseNumber(item->text(), &kol) || kol < 0 || kol > 100000) {
        DialogService::current().message(QStringLiteral("Значение поля «Количество» должно быть числом от 0 до 100000"));
        QMetaObject::invokeMethod(this, [this, key] { runGuarded([&] { reloadProducts(key); }); },
                                  Qt::QueuedConnection);
        return;
    }
    runGuarded([&] { setQuantity(m_env.db, key, kol); });
    // The reload is queued until this handler returns, so the grid is not refilled while it is
    // still delivering this signal.
    QMetaObject::invokeMethod(this, [this, key] { runGuarded([&] { reloadProducts(key); }); }, Qt::QueuedConnection);
}

// ------------------------------------------------------------ groups

void LibraryWindow::addGroupCommand()
{
    // The row is created under the current group before the name is asked for. If storing the name
    // fails, the tree is not changed.
    int key = 0;
    const int parent = m_tree->currentGroup();
    if (!runGuarded([&] { key = addGroup(m_env.db, parent); }))
        return;
    // "Отмена" leaves the group without a name in the table.
    const auto name = m_groupEditor->edit(QString());
    if (!name)
        return;
    if (runGuarded([&] { renameGroup(m_env.db, key, *name); }))
        m_tree->addChildToCurrent(key, *name);
}

void LibraryWindow::renameGroupCommand()
{
    // The root group is never renamed here, and an unchanged or cancelled name writes nothing.
    if (m_tree->currentIsRoot())
        return;
    const QString old = m_tree->currentName();
    const auto name = m_groupEditor->edit(old);
    if (!name || *name == old)
        return;
    const int key = m_tree->currentGroup();
    if (runGuarded([&] { renameGroup(m_env.db, key, *name); }))
        m_tree->renameCurrent(*name);
}

// deleteGroup gives the refusals and the question itself; the tree is rebuilt only when the group
// was really deleted.
void LibraryWindow::deleteGroupCommand()
{
    bool deleted = false;
    const int key = m_tree->currentGroup();
    runGuarded([&] { deleted = deleteGroup(m_env.db, key, m_tree->rootKey()); });
    if (deleted)
        runGuarded([&] {
            m_tree->rebuild();
            reloadProducts(0);
        });
}

// ------------------------------------------------------------ products

void LibraryWindow::markProductsCommand(bool set)
{
    // Marks or clears every product the grid shows: every product under the root, otherwise the
    // current group's.
    runGuarded([&] {
        markProducts(m_env.db, keysOf(m_products, QStringLiteral("NBIZD")), set ? Mark::Set : Mark::Clear);
        reloadProducts(0);
    });
}

void LibraryWindow::addProductCommand()
{
    // With draftOnly false the card stores the product itself; a returned key of 0 means nothing
    // was stored.
    m_productCard->draftOnly = false;
    const int key = m_productCard->open(0, m_tree->currentGroup(), m_tree->currentName());
    if (key)
        runGuarded([&] { reloadProducts(key); });
}

void LibraryWindow::editProductCommand()
{
    const int product = currentProduct();
    if (!product)
        return;
    m_productCard->draftOnly = false;
    if (m_productCard->open(product, m_tree->currentGroup(), m_tree->currentName()))
        runGuarded([&] { reloadProducts(product); });
}

void LibraryWindow::deleteProductCommand()
{
    const int product = currentProduct();
    if (!product)
        return;
    bool deleted = false;
    runGuarded([&] { deleted = deleteProduct(m_env.db, product); });
    if (deleted)
        runGuarded([&] { reloadProducts(0); });
}

void LibraryWindow::replaceMaterialsCommand()
{
    const int product = currentProduct();
    if (!product)
        return;
    // The panel gets the product's name and article for its question; the parts are reloaded only
    // when it reports a change.
    if (m_replace->open(product, m_products.str(QStringLiteral("NAMEIZD")), m_products.str(QStringLiteral("ARTICLE"))))
        runGuarded([&] { reloadParts(0); });
}

void LibraryWindow::passToOrdersCommand()
{
    // The bar is filled by the transfer through the ProgressSink calls. On success the library
    // closes; on failure the bar is hidden, since the transfer stores nothing.
    BarProgress progress(m_progress);
    if (runGuarded([&] { passProductsToOrders(m_env.db, progress); }))
        accept();
    else
        progress.end();
}

// ------------------------------------------------------------ parts

void LibraryWindow::markPartsCommand(bool set)
{
    runGuarded([&] {
        // Marks or clears every part of the current product.
        markParts(m_env.db, keysOf(m_parts, QStringLiteral("NBIZDS")), set ? Mark::Set : Mark::Clear);
        reloadParts(0);
    });
}

void LibraryWindow::addPartCommand()
{
    const int product = currentProduct();
    if (!product)
        return;
    // The part card returns the stored key, which becomes the selected part; 0 means nothing was
    // stored.
    if (const int key = m_partCard->open(0, product))
        runGuarded([&] { reloadParts(key); });
}

void LibraryWindow::editPartCommand()
{
    const int product = currentProduct();
    // Needs a current product and a current part row, so that the card opens with the part's key
    // and its product.
    if (!product || !m_partsGrid->syncCurrent(m_parts))
        return;
    const int part = m_parts.i(QStringLiteral("NBIZDS"));
    if (m_partCard->open(part, product))
        runGuarded([&] { reloadParts(part); });
}

void LibraryWindow::deletePartCommand()
{
    if (!m_partsGrid->syncCurrent(m_parts))
        return;
    // No question is asked here; deleteLibraryPart also tests whether the part's kind is still in
    // use.
    const int part = m_parts.i(QStringLiteral("NBIZDS"));
    runGuarded([&] {
        deleteLibraryPart(m_env.db, part);
        reloadParts(0);
    });
}

// ------------------------------------------------------------ menus

void LibraryWindow::loadFromCadCommand()
{
    auto& dialogs = DialogService::current();
    // A group named "ВСЕ" in any letter case is refused as the target for the new product.
    if (m_tree->currentName().toUpper() == QStringLiteral("ВСЕ")) {
        dialogs.message(QString::fromUtf8(kChooseGroupForCad));
        return;
    }
    // The exchange table is looked up in the program folder without regard to the letter case of
    // its name.
    const QString path = files::findNoCase(m_env.progDir, QString::fromLatin1(kCadFileLower));
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        dialogs.message(QString::fromUtf8(kCadNotPrepared));
        return;
    }
    // The file is read before the card opens: a bad row refuses it whole.
    CadParts read;
    if (!runGuarded([&] { read = readCadParts(m_env.db, path); }))
        return;
    if (!read.error.isEmpty()) {
        dialogs.message(read.error);
        return;
    }
    // draftOnly makes the card only collect article, name and group; the product and its parts are
    // stored together below, and the flag is reset at once so the other commands store as usual.
    m_productCard->draftOnly = true;
    const int answer = m_productCard->open(0, m_tree->currentGroup(), m_tree->currentName());
    m_productCard->draftOnly = false;
    if (!answer)
        return;
    int key = 0;
    if (!runGuarded([&] { key = storeProductWithParts(m_env.db, m_productCard->draft(), read.parts); }))
        return;
    // The exchange table is deleted only after its parts are stored; every earlier failure or
    // cancel leaves it in place.
    QFile::remove(path);
    runGuarded([&] { reloadProducts(key); });
}

void LibraryWindow::kindsDirectoryCommand() { m_kinds->openDirectory(); }

void LibraryWindow::revisionCommand()
{
    // The revision runs only after a "Yes" answer.
    if (DialogService::current().question(QString::fromUtf8(kReviseQuestion)) != Answer::Yes)
        return;
    runGuarded([&] { reviseLibraryKinds(m_env.db); });
}

} // namespace sarnelo::library
