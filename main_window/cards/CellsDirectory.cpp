/*
 * Builds the two modal windows over storage cells: the card that edits one cell, and the list that
 * either manages all cells or, for one remnant, offers only the free cells that take it. Both
 * windows only collect input and react; every read and write goes through the CellLogic functions,
 * each wrapped in runGuarded, whose false result stops the step. The list keeps the loaded rows in
 * m_rows; the grid's current row is synced into that record set before any field is read from it.
 * After a change, reload re-reads the rows and selects a given key again. activate must run before
 * exec, because the mode it sets decides which rows reload fetches and which commands respond.
 */
#include "CellsDirectory.h"

#include "CardWidgets.h"
#include "CellLogic.h"
#include "common/DialogService.h"
#include "common/gui/WindowFit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo {

namespace {

// Key column used both to read the current cell's key and to select a row again after reload.
const QString kKey = QStringLiteral("NBCELL");

// Columns in grid order; column index 1 is NUMCELL, which the decorate hook relies on.
const QVector<RecordGridColumn>& cellColumns()
{
    static const QVector<RecordGridColumn> columns = {
        {QStringLiteral("NBCELL"), QStringLiteral("ID"), QStringLiteral("int"), 50},
        {QStringLiteral("NUMCELL"), QStringLiteral("Номер ячейки"), {}, 150},
        {QStringLiteral("G1"), QStringLiteral("Длина"), QStringLiteral("0.#"), 80},
        {QStringLiteral("G2"), QStringLiteral("Ширина"), QStringLiteral("0.#"), 80},
        {QStringLiteral("G3"), QStringLiteral("Толщина"), QStringLiteral("0.#"), 80},
    };
    return columns;
}

} // namespace

// ------------------------------------------------------------ the card

CellCard::CellCard(const CardEnvironment& env, QWidget* parent) : QDialog(parent), m_env(env)
{
    setWindowTitle(QStringLiteral("Параметры ячейки хранения"));
    setObjectName(QStringLiteral("CellCard"));
    keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    m_number = lineEdit(this, 30, QStringLiteral("edCellNumber"));
    m_g1 = lineEdit(this, 12, QStringLiteral("edCellLength"), 100);
    m_g2 = lineEdit(this, 12, QStringLiteral("edCellWidth"), 100);
    m_g3 = lineEdit(this, 12, QStringLiteral("edCellThickness"), 100);
    m_state = lineEdit(this, 0, QStringLiteral("edCellState"));
    m_state->setReadOnly(true);
    m_state->setMinimumWidth(620);
    // Captions and inputs in display order; each pair takes the next grid row, so reordering here
    // reorders the form.
    const std::pair<const char*, QLineEdit*> inputs[] = {{"Номер ячейки", m_number},
                                                         {"Длина", m_g1},
                                                         {"Ширина", m_g2},
                                                         {"Толщина", m_g3},
                                                         {"Состояние ячейки", m_state}};
    int r = 0;
    for (const auto& [caption, input] : inputs) {
        form->addWidget(new CaptionLabel(QString::fromUtf8(caption), input), r, 0);
        form->addWidget(input, r++, 1);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Запись"), this);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    save->setObjectName(QStringLiteral("btnCellSave"));
    cancel->setObjectName(QStringLiteral("btnCellCancel"));
    // With neither button auto-default, Enter typed in an input presses neither "Запись" nor
    // "Отмена".
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The card closes only on a successful save; a refused or failed save leaves it open with the
    // inputs as typed.
    connect(save, &QPushButton::clicked, this, [this] {
        if (this->save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CellCard::prepare(int nbcell)
{
    // m_key is the cell being edited (0 for a new one). m_savedKey is reset so that a cancelled
    // opening returns 0.
    m_key = nbcell;
    m_savedKey = 0;
    CellDraft draft;
    QString state = QStringLiteral("Пустая");
    bool occupied = false;
    // If the row no longer exists, the card shows the defaults of a new cell (no number, sizes
    // "0", state "Пустая"), but m_key still holds the old key.
    if (nbcell != 0) {
        runGuarded([&] {
            RecordSet cell = m_env.db.select(QStringLiteral("select * from RCELL where NBCELL=?"), {nbcell});
            if (cell.isEmpty())
                return;
            draft = cellDraftFrom(cell);
            state = cellStateText(m_env.db, cell);
            // A nonzero NBLST means the cell holds a remnant, and its inputs are then locked.
            occupied = cell.i64(QStringLiteral("NBLST")) != 0;
        });
    }
    m_number->setText(draft.number);
    m_g1->setText(draft.g1Text);
    m_g2->setText(draft.g2Text);
    m_g3->setText(draft.g3Text);
    m_state->setText(state);
    // Puts the cursor at the start so that a long state text is shown from its beginning.
    m_state->setCursorPosition(0);
    // A cell that holds a remnant keeps its number and sizes.
    for (QLineEdit* e : {m_number, m_g1, m_g2, m_g3})
        e->setEnabled(!occupied);
}

int CellCard::open(int nbcell)
{
    prepare(nbcell);
    m_number->setFocus();
    exec();
    // 0 when the card was cancelled; otherwise the key that saveCell reported.
    return m_savedKey;
}

QString CellCard::stateText() const
{
    return m_state->text();
}

bool CellCard::save()
{
    // Disabled inputs still supply their texts, so an occupied cell is saved with the values
    // prepare loaded.
    const CellDraft draft{m_number->text(), m_g1->text(), m_g2->text(), m_g3->text()};
    std::optional<QString> refusal;
    int key = 0;
    // A failed write returns false, and the card stays open without a message of its own here.
    if (!runGuarded([&] { refusal = saveCell(m_env.db, m_key, draft, &key); }))
        return false;
    // A refusal, such as a size that is not a number, is shown as an error, and nothing was
    // written.
    if (refusal) {
        DialogService::current().error(*refusal);
        return false;
    }
    m_savedKey = key;
    return true;
}

// ------------------------------------------------------- the directory

CellsDirectory::CellsDirectory(const CardEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env), m_card(new CellCard(env, this))
{
    // One card is created per directory and reused for every opening; as a child it is destroyed
    // with the directory.
    buildUi();
}

CellsDirectory::~CellsDirectory() = default;

void CellsDirectory::buildUi()
{
    setWindowTitle(QStringLiteral("Список ячеек хранения "));
    setObjectName(QStringLiteral("CellsDirectory"));
    auto* layout = new QVBoxLayout(this);
    m_menu = new QMenuBar(this);
    m_operations = m_menu->addMenu(QStringLiteral("&Операции"));
    // Menu texts paired with member slots. The names array below is matched by index, so both
    // lists must keep the same order and length.
    const std::pair<const char*, void (CellsDirectory::*)()> operations[] = {
        {"Копирование ячейки хранения", &CellsDirectory::copyCell},
        {"Подобрать и положить свободные остатки в ячейки хранения", &CellsDirectory::placeAutomatically},
        {"Убрать остатки из ячеек хранения", &CellsDirectory::clearAll},
        {"Привязать остатки к назначенным в них ячейкам хранения", &CellsDirectory::rebind},
    };
    const char* names[] = {"actCellCopy", "actCellAuto", "actCellClearAll", "actCellRebind"};
    int n = 0;
    for (const auto& [text, slot] : operations) {
        QAction* a = m_operations->addAction(QString::fromUtf8(text), this, slot);
        a->setObjectName(QLatin1String(names[n++]));
    }
    QAction* exit = m_menu->addAction(QStringLiteral("Выход"), this, &QDialog::reject);
    exit->setObjectName(QStringLiteral("actCellsExit"));
    layout->setMenuBar(m_menu);

    // The toolbar is hidden in PutRemnant mode, so these commands only reach the user in directory
    // mode. Each slot also checks the mode itself.
    m_toolbar = commandBar(this, {
        {"Добавить ячейку хранения", "btnAddCell", [this] { addCell(); }},
        {"Удалить ячейку хранения", "btnDeleteCell", [this] { removeCell(); }},
        {"Очистить ячейку хранения", "btnClearCell", [this] { clearCell(); }},
    });
    // The find box and its button are appended to the toolbar's own row.
    auto* bar = qobject_cast<QHBoxLayout*>(m_toolbar->layout());
    m_find = lineEdit(m_toolbar, 30, QStringLiteral("edFindCell"), 160);
    m_find->setMinimumWidth(100);
    auto* find = new QPushButton(QStringLiteral("Найти ячейку по номеру"), m_toolbar);
    find->setObjectName(QStringLiteral("btnFindCell"));
    find->setAutoDefault(false);
    bar->addWidget(m_find);
    bar->addWidget(find);
    connect(find, &QPushButton::clicked, this, &CellsDirectory::findCell);
    // Both the button and Enter in the find box run the same exact-number search.
    connect(m_find, &QLineEdit::returnPressed, this, &CellsDirectory::findCell);
    layout->addWidget(m_toolbar);

    m_grid = new RecordGrid(cellColumns(), this);
    m_grid->setObjectName(QStringLiteral("gridCells"));
    m_grid->setMinimumSize(480, 300);
    // Column 1 is NUMCELL: an occupied cell (NBLST not 0) shows its number in blue.
    m_grid->decorate = [](QTableWidgetItem* item, const RecordSet& row, int column) {
        if (column == 1 && row.i64(QStringLiteral("NBLST")) != 0)
            item->setForeground(QBrush(Qt::blue));
    };
    layout->addWidget(m_grid, 1);
    // Double click and Enter both go to chooseCell. It edits the cell in directory mode and puts
    // the remnant into it in PutRemnant mode.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &CellsDirectory::chooseCell);
    connect(m_grid, &RecordGrid::enterPressed, this, &CellsDirectory::chooseCell);

    // The copy panel stays hidden until copyCell shows it; the validator limits the count to
    // 1–9999.
    m_copyPanel = new QGroupBox(QStringLiteral("Количество копий"), this);
    m_copyPanel->setObjectName(QStringLiteral("panelCellCopy"));
    auto* copy = new QHBoxLayout(m_copyPanel);
    m_copyCount = lineEdit(m_copyPanel, 4, QStringLiteral("edCopyCount"), 80);
    m_copyCount->setValidator(new QIntValidator(1, 9999, m_copyCount));
    auto* ok = new QPushButton(QStringLiteral("Ok"), m_copyPanel);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), m_copyPanel);
    ok->setObjectName(QStringLiteral("btnCopyOk"));
    cancel->setObjectName(QStringLiteral("btnCopyCancel"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    copy->addWidget(m_copyCount);
    copy->addWidget(ok);
    copy->addWidget(cancel);
    copy->addStretch();
    layout->addWidget(m_copyPanel);
    m_copyPanel->hide();
    connect(ok, &QPushButton::clicked, this, &CellsDirectory::confirmCopy);
    // Cancel only hides the panel; nothing is copied.
    connect(cancel, &QPushButton::clicked, m_copyPanel, &QWidget::hide);
    resize(820, 480);
    keepOnScreen(this);
}

void CellsDirectory::openDirectory(const QString& numCell)
{
    activate(Mode::Directory, numCell);
    exec();
}

void CellsDirectory::openForRemnant(int nblst, double g1, double g2, double g3)
{
    // No find text in this mode; the remnant's key and sizes are kept for reload and chooseCell.
    activate(Mode::PutRemnant, {}, nblst, g1, g2, g3);
    exec();
}

void CellsDirectory::activate(Mode mode, const QString& numCell, int nblst, double g1, double g2, double g3)
{
    // The remnant key and sizes are stored even in directory mode, where they are zero and unused.
    m_mode = mode;
    m_remnant = nblst;
    m_g1 = g1;
    m_g2 = g2;
    m_g3 = g3;
    const bool directory = mode == Mode::Directory;
    m_toolbar->setVisible(directory);
    m_operations->setEnabled(directory);
    // Hides a copy panel left open by an earlier opening of the same window.
    m_copyPanel->hide();
    m_find->setText(numCell);
    // Loads the rows before findCell, which searches m_rows.
    reload(0);
    if (directory && !numCell.isEmpty())
        findCell();
    m_grid->setFocus();
}

void CellsDirectory::reload(int keepKey)
{
    runGuarded([&] {
        // In PutRemnant mode only the free cells that take the stored sizes are listed; otherwise
        // every cell is listed.
        m_rows = m_mode == Mode::PutRemnant ? fittingCells(m_env.db, m_g1, m_g2, m_g3) : loadCells(m_env.db);
        m_grid->fill(m_rows);
        m_grid->selectKey(m_rows, kKey, keepKey);
    });
}

int CellsDirectory::currentKey()
{
    // Moves m_rows to the grid's current row. It returns 0 when no row is current, and callers
    // treat 0 as "nothing selected".
    return m_grid->syncCurrent(m_rows) ? m_rows.i(kKey) : 0;
}

void CellsDirectory::addCell()
{
    if (m_mode != Mode::Directory)
        return;
    // Key 0 opens a blank card; the list is re-read, and the new cell selected, only when the card
    // saved.
    const int key = m_card->open(0);
    if (key)
        reload(key);
}

void CellsDirectory::editCell()
{
    const int key = currentKey();
    if (m_mode != Mode::Directory || key == 0)
        return;
    if (m_card->open(key))
        reload(key);
}

void CellsDirectory::chooseCell()
{
    if (m_mode == Mode::Directory) {
        editCell();
        return;
    }
    const int key = currentKey();
    if (key == 0)
        return;
    // The window is accepted only when the remnant was really put into the cell. If the cell or
    // remnant has vanished, it stays open without a reload.
    bool put = false;
    runGuarded([&] { put = putRemnantIntoCell(m_env.db, m_remnant, key); });
    if (put)
        accept();
}

void CellsDirectory::removeCell()
{
    if (m_mode != Mode::Directory || !m_grid->syncCurrent(m_rows))
        return;
    bool deleted = false;
    // m_rows, positioned on the current row by syncCurrent, is passed as the cell to delete. After
    // deletion nothing is reselected.
    runGuarded([&] { deleted = deleteCell(m_env.db, m_rows); });
    if (deleted)
        reload(0);
}

void CellsDirectory::clearCell()
{
    if (m_mode != Mode::Directory || !m_grid->syncCurrent(m_rows))
        return;
    // The key is read first so that the emptied cell, which still exists, is selected again after
    // reload.
    const int key = m_rows.i(kKey);
    bool emptied = false;
    runGuarded([&] { emptied = emptyCell(m_env.db, m_rows); });
    if (emptied)
        reload(key);
}

void CellsDirectory::findCell()
{
    // The index found in m_rows is used as the grid row. When no number matches exactly, the
    // selection is left as it was.
    const int row = findCellRow(m_rows, m_find->text());
    if (row >= 0)
        m_grid->setCurrentCell(row, 0);
}

void CellsDirectory::copyCell()
{
    // An empty list has no cell to copy. The count is preset to 1 and selected, so typing replaces
    // it.
    if (m_mode != Mode::Directory || m_rows.isEmpty())
        return;
    m_copyCount->setText(QStringLiteral("1"));
    m_copyPanel->show();
    m_copyCount->setFocus();
    m_copyCount->selectAll();
}

void CellsDirectory::confirmCopy()
{
    // toInt gives 0 for empty text, so an empty count does nothing.
    const int count = m_copyCount->text().toInt();
    if (count <= 0 || !m_grid->syncCurrent(m_rows))
        return;
    const int key = m_rows.i(kKey);
    // The panel hides, and the source cell is reselected, only when the copy ran without failure.
    // The number of cells created is not used.
    if (runGuarded([&] { sarnelo::copyCell(m_env.db, m_rows, count); })) {
        m_copyPanel->hide();
        reload(key);
    }
}

void CellsDirectory::placeAutomatically()
{
    // Each mass operation runs only in directory mode and only after "Да" to its question. The
    // counts the operations return are not shown.
    if (m_mode != Mode::Directory ||
        DialogService::current().question(QString::fromUtf8(kCellAutoQuestion)) != Answer::Yes)
        return;
    runGuarded([&] { placeRemnantsAutomatically(m_env.db); });
    // Keeps the current cell selected across the reload; with no current row, currentKey gives 0.
    reload(currentKey());
}

void CellsDirectory::clearAll()
{
    if (m_mode != Mode::Directory ||
        DialogService::current().question(QString::fromUtf8(kCellClearAllQuestion)) != Answer::Yes)
        return;
    runGuarded([&] { clearAllCells(m_env.db); });
    reload(currentKey());
}

void CellsDirectory::rebind()
{
    if (m_mode != Mode::Directory ||
        DialogService::current().question(QString::fromUtf8(kCellRebindQuestion)) != Answer::Yes)
        return;
    runGuarded([&] { rebindCells(m_env.db); });
    reload(currentKey());
}

} // namespace sarnelo
