/*
 * Builds and drives the orders directory dialog: a RecordGrid over RCUST, a toolbar, and an edit
 * panel that starts hidden. Adding or editing fills the panel and opens it, which disables the
 * grid, the toolbar and the exit button until savePanel or closePanel runs. Every database rule is
 * delegated to an OrderLogic function called through runGuarded. After each change, reload queries
 * again with the current sort clause and selects a kept key. m_editKey tells the panel whether it
 * is adding an order (0) or editing the order with that NBCUST.
 */
#include "OrdersDirectory.h"

#include "CardWidgets.h"
#include "DirectoryLogic.h"
#include "OrderLogic.h"
#include "common/DialogService.h"
#include "common/gui/WindowFit.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo {

namespace {

// The key column, used to select a row again after every reload.
const QString kKey = QStringLiteral("NBCUST");
// The "..." flag column that toggleOrderFlag switches and decorate paints.
const QString kFlag = QStringLiteral("CUSTID");

// The column order matters: decorate and cellClicked refer to columns 0 and 2 by index, and
// sortByColumn and paintHeader map a header index to the field given here.
const QVector<RecordGridColumn>& orderColumns()
{
    static const QVector<RecordGridColumn> columns = {
        {QStringLiteral("CUSTID"), QStringLiteral("..."), {}, 30},
        {QStringLiteral("CUSTNUM"), QStringLiteral("№ заказа"), {}, 120},
        {QStringLiteral("CUSTDATE"), QStringLiteral("Дата"), {}, 90},
        {QStringLiteral("CUSTOMER"), QStringLiteral("Заказчик"), {}, 200},
        {QStringLiteral("ADRESS"), QStringLiteral("Примечание"), {}, 220},
    };
    return columns;
}

} // namespace

OrdersDirectory::OrdersDirectory(const CardEnvironment& env, QWidget* parent) : QDialog(parent), m_env(env)
{
    buildUi();
}

OrdersDirectory::~OrdersDirectory() = default;

void OrdersDirectory::buildUi()
{
    setWindowTitle(QStringLiteral("Справочник  заказов"));
    setObjectName(QStringLiteral("OrdersDirectory"));
    auto* layout = new QVBoxLayout(this);
    m_toolbar = commandBar(this, {
        {"Добавить заказ", "btnAddOrder", [this] { addOrder(); }},
        {"Изменить заказ", "btnEditOrder", [this] { editOrder(); }},
        {"Удалить заказ", "btnDeleteOrder", [this] { removeOrder(); }},
    });
    layout->addWidget(m_toolbar);

    m_grid = new RecordGrid(orderColumns(), this);
    m_grid->setObjectName(QStringLiteral("gridOrders"));
    m_grid->setMinimumSize(640, 300);
    // The "..." column shows an "x" in blue for an order offered in the
    // main window's filter, nothing otherwise; the date in the panel's form.
    m_grid->decorate = [](QTableWidgetItem* item, const RecordSet& row, int column) {
        if (column == 0) {
            // Any nonzero CUSTID shows as " x"; 0 shows an empty cell.
            item->setText(row.i(kFlag) != 0 ? QStringLiteral(" x") : QString());
            item->setForeground(QBrush(Qt::blue));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else if (column == 2) {
            // CUSTDATE is read as a date-time, and only its date part is shown, in the same form
            // the panel uses.
            item->setText(orderDateText(row.dt(QStringLiteral("CUSTDATE")).date()));
        }
    };
    layout->addWidget(m_grid, 1);
    // A double click and Enter both open the current row for editing, and Escape leaves the whole
    // directory.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editOrder(); });
    // A single click is routed to cellClicked, which acts only on the "..." column.
    connect(m_grid, &QTableWidget::cellClicked, this, &OrdersDirectory::cellClicked);
    connect(m_grid, &RecordGrid::enterPressed, this, &OrdersDirectory::editOrder);
    connect(m_grid, &RecordGrid::escapePressed, this, &OrdersDirectory::exitDirectory);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &OrdersDirectory::sortByColumn);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* del = new QAction(QStringLiteral("Удалить заказ"), m_grid);
    del->setObjectName(QStringLiteral("ctxDeleteOrder"));
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // WidgetShortcut makes Ctrl+Delete act only while the grid has focus.
    del->setShortcutContext(Qt::WidgetShortcut);
    connect(del, &QAction::triggered, this, &OrdersDirectory::removeOrder);
    m_grid->addAction(del);
    // The plain Delete key reported by the grid reaches the same removeOrder as the context menu
    // action.
    connect(m_grid, &RecordGrid::deletePressed, this, &OrdersDirectory::removeOrder);

    m_panelBox = new QGroupBox(QStringLiteral("Заказ"), this);
    m_panelBox->setObjectName(QStringLiteral("panelOrder"));
    auto* form = new QGridLayout(m_panelBox);
    m_number = lineEdit(m_panelBox, 50, QStringLiteral("edOrderNumber"));
    m_date = lineEdit(m_panelBox, 10, QStringLiteral("edOrderDate"), 110);
    m_date->setPlaceholderText(QStringLiteral("ДД.ММ.ГГГГ"));
    m_customer = lineEdit(m_panelBox, 50, QStringLiteral("edOrderCustomer"));
    m_note = lineEdit(m_panelBox, 100, QStringLiteral("edOrderNote"));
    // Each caption is paired with its input; the loop places them in row r, and the buttons then
    // take the row after the last input.
    const std::pair<const char*, QLineEdit*> inputs[] = {
        {"№ заказа", m_number}, {"Дата", m_date}, {"Заказчик", m_customer}, {"Примечание", m_note}};
    int r = 0;
    for (const auto& [caption, input] : inputs) {
        form->addWidget(new CaptionLabel(QString::fromUtf8(caption), input), r, 0);
        form->addWidget(input, r++, 1);
    }
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Запись"), m_panelBox);
    auto* close = new QPushButton(QStringLiteral("Выход"), m_panelBox);
    save->setObjectName(QStringLiteral("btnOrderSave"));
    close->setObjectName(QStringLiteral("btnOrderPanelExit"));
    // With autoDefault off, Enter in a panel input presses neither Запись nor Выход.
    save->setAutoDefault(false);
    close->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    form->addLayout(buttons, r, 0, 1, 2);
    layout->addWidget(m_panelBox);
    // The panel starts hidden, and panelOpen reads this hidden state.
    m_panelBox->hide();
    connect(save, &QPushButton::clicked, this, &OrdersDirectory::savePanel);
    connect(close, &QPushButton::clicked, this, &OrdersDirectory::closePanel);

    m_exitButton = addExitButton(this, layout, "btnOrdersExit");
    connect(m_exitButton, &QPushButton::clicked, this, &OrdersDirectory::exitDirectory);
    resize(760, 480);
    keepOnScreen(this);
}

bool OrdersDirectory::panelOpen() const
{
    // isHidden checks only the panel's own flag, so the answer is right even while the dialog
    // itself is not shown, as after activate without exec.
    return !m_panelBox->isHidden();
}

void OrdersDirectory::openDirectory()
{
    // activate prepares the window, then exec runs the modal loop until exitDirectory rejects the
    // dialog.
    activate();
    exec();
}

void OrdersDirectory::activate()
{
    m_editKey = 0;
    // Any panel left open is closed, and the grid, toolbar and exit button are enabled again.
    setPanelOpen(false);
    // exitDirectory has reset the sort, so this clears the header highlight left from the previous
    // opening.
    paintHeader();
    reload(0);
    m_grid->setFocus();
}

void OrdersDirectory::reload(int keepKey)
{
    runGuarded([&] {
        m_rows = loadOrders(m_env.db, orderByClause(m_sortField, m_sortIndex));
        m_grid->fill(m_rows);
        m_grid->selectKey(m_rows, kKey, keepKey);
    });
}

void OrdersDirectory::setPanelOpen(bool open)
{
    m_panelBox->setVisible(open);
    // While the panel is open, the grid, toolbar and exit button are disabled, so the current row
    // cannot change under the panel.
    m_grid->setEnabled(!open);
    m_toolbar->setEnabled(!open);
    m_exitButton->setEnabled(!open);
}

void OrdersDirectory::addOrder()
{
    // A second add while the panel is open is ignored, so the inputs being typed are kept.
    if (panelOpen())
        return;
    m_editKey = 0;
    m_number->clear();
    m_customer->clear();
    m_note->clear();
    // A new order starts with today's date in the panel's format.
    m_date->setText(orderDateText(QDate::currentDate()));
    setPanelOpen(true);
    m_number->setFocus();
}

void OrdersDirectory::editOrder()
{
    // Nothing happens while the panel is open, or when syncCurrent returns false.
    if (panelOpen() || !m_grid->syncCurrent(m_rows))
        return;
    m_editKey = m_rows.i(kKey);
    m_number->setText(m_rows.str(QStringLiteral("CUSTNUM")));
    m_date->setText(orderDateText(m_rows.dt(QStringLiteral("CUSTDATE")).date()));
    m_customer->setText(m_rows.str(QStringLiteral("CUSTOMER")));
    m_note->setText(m_rows.str(QStringLiteral("ADRESS")));
    setPanelOpen(true);
    m_number->setFocus();
}

void OrdersDirectory::removeOrder()
{
    if (panelOpen() || !m_grid->syncCurrent(m_rows))
        return;
    bool deleted = false;
    // deleteOrder asks the user itself; the grid is reloaded only after an actual delete.
    runGuarded([&] { deleted = deleteOrder(m_env.db, m_rows); });
    if (deleted)
        reload(0);
}

void OrdersDirectory::savePanel()
{
    if (!panelOpen())
        return;
    // The draft is a copy of the inputs; saveOrder may write the old number back into it when the
    // user declines the rename.
    OrderDraft draft{m_number->text(), m_date->text(), m_customer->text(), m_note->text()};
    // key starts as m_editKey, so an edit keeps its row selected even if saveOrder does not set
    // the key.
    int key = m_editKey;
    std::optional<QString> refusal;
    // When runGuarded reports a failure, the panel stays open with the inputs as typed.
    if (!runGuarded([&] { refusal = saveOrder(m_env.db, m_editKey, draft, &key); }))
        return;
    // The number is written back before the refusal is checked, so the panel shows the number that
    // saveOrder left in the draft.
    m_number->setText(draft.number);
    if (refusal) {
        DialogService::current().message(*refusal);
        return;
    }
    setPanelOpen(false);
    // Reloads and selects the saved row; a new order is selected by the key that saveOrder
    // returned.
    reload(key);
    m_editKey = 0;
    m_grid->setFocus();
}

void OrdersDirectory::closePanel()
{
    setPanelOpen(false);
    m_grid->setFocus();
}

void OrdersDirectory::exitDirectory()
{
    if (panelOpen())
        closePanel();
    // The sort is reset on every exit, so each opening starts unsorted.
    m_sortIndex = 0;
    m_sortField.clear();
    // Closes the modal loop started by openDirectory.
    QDialog::reject();
}

void OrdersDirectory::sortByColumn(int column)
{
    if (panelOpen() || column < 0 || column >= orderColumns().size())
        return;
    m_grid->syncCurrent(m_rows);
    // The current key is taken before the sort changes, so the same order stays selected after the
    // reload.
    const int key = m_rows.isEmpty() ? 0 : m_rows.i(kKey);
    m_sortField = orderColumns()[column].field;
    m_sortIndex = nextSortIndex(m_sortIndex, column);
    paintHeader();
    reload(key);
}

void OrdersDirectory::paintHeader()
{
    for (int c = 0; c < orderColumns().size(); ++c) {
        QTableWidgetItem* title = m_grid->horizontalHeaderItem(c);
        if (!title)
            continue;
        // A header is highlighted only while a sort is active (m_sortIndex not 0) and the column's
        // field is the sort field.
        const bool on = m_sortIndex != 0 && orderColumns()[c].field == m_sortField;
        title->setBackground(on ? QBrush(Qt::blue) : QBrush());
        title->setForeground(on ? QBrush(Qt::white) : QBrush());
    }
}

void OrdersDirectory::cellClicked(int row, int column)
{
    // Only column 0 toggles the flag; the bounds check ignores clicks that land outside the loaded
    // rows.
    if (panelOpen() || column != 0 || m_rows.isEmpty() || row < 0 || row >= m_rows.count())
        return;
    // moveTo puts m_rows on the clicked row, so the toggle edits that row and not the grid's
    // current one.
    m_rows.moveTo(row);
    // The key is taken before the toggle, so reload selects the same order again.
    const int key = m_rows.i(kKey);
    if (runGuarded([&] { toggleOrderFlag(m_rows); }))
        reload(key);
}

} // namespace sarnelo
