/*
 * A dialog that edits the RCOL rows of one grid in place through ColumnEditorModel. The model
 * keeps those rows in one RecordSet with a single cursor, and each access first calls moveTo, so
 * reads and writes reach the row asked for. Every change goes through store and is saved at once:
 * a title or width typed in its cell, a click on the mark cell, a chosen colour. A save the
 * database refuses is cancelled, reported, and followed by a queued reload. A double click fills
 * the route panel from the row's ColPrev and ColNext; its OK saves them with saveRoute and
 * reloads, its Cancel only hides the panel.
 */
#include "ColumnEditor.h"

#include "common/DialogService.h"
#include "common/InputRules.h"
#include "common/gui/WindowFit.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace sarnelo {

// ------------------------------------------------------------ the model

ColumnEditorModel::ColumnEditorModel(const Database& db, int numGrid, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_grid(numGrid)
{
    reload();
}

void ColumnEditorModel::reload()
{
    // The reset brackets tell views to drop every index; rows come ordered by FieldN, so a view
    // row is a position in that order.
    beginResetModel();
    m_rows = m_db.select(QStringLiteral(" select  * FROM RCOL where NumGrid=? ORDER BY FieldN"), {m_grid});
    endResetModel();
}

QVector<RouteRow> ColumnEditorModel::routeRows() const
{
    QVector<RouteRow> out;
    for (int r = 0; r < m_rows.count(); ++r) {
        // One shared cursor serves every row, so it is moved before each read; afterwards it stays
        // on the last row.
        m_rows.moveTo(r);
        out << RouteRow{m_rows.i(QStringLiteral("NbCol")), m_rows.str(QStringLiteral("FieldName")),
                        m_rows.str(QStringLiteral("Title")), m_rows.i(QStringLiteral("ColPrev")),
                        m_rows.i(QStringLiteral("ColNext"))};
    }
    return out;
}

// One value of a row saved at once. When the database refuses it (another
// workstation changed the row meanwhile, or the database cannot be written)
// nothing is saved, the user is told, and the rows are read again as they
// are stored; the reading waits for the event loop, since a cell editor may
// still be handing its value over.
bool ColumnEditorModel::store(int row, const QString& field, const QVariant& value)
{
    try {
        m_rows.moveTo(row);
        m_rows.edit();
        m_rows.set(field, value);
        m_rows.post();
        return true;
    } catch (const DbError& e) {
        // Discards the pending edit so the record set does not stay in edit mode after the
        // refusal.
        m_rows.cancel();
        DialogService::current().error(databaseErrorText(e.message(), QStringLiteral("изменение не записано")));
        // Queued, so the reload runs after the current editor has finished handing over its value.
        QMetaObject::invokeMethod(this, &ColumnEditorModel::reload, Qt::QueuedConnection);
        return false;
    }
}

void ColumnEditorModel::toggleShown(int row)
{
    // Rows outside the loaded set are ignored.
    if (row < 0 || row >= m_rows.count())
        return;
    m_rows.moveTo(row);
    // The current Ch is read before storing its negation; the cell repaints only when the save
    // succeeded.
    if (store(row, QStringLiteral("Ch"), !m_rows.b(QStringLiteral("Ch"))))
        emit dataChanged(index(row, ChCol), index(row, ChCol));
}

void ColumnEditorModel::setColour(int row, int value)
{
    if (row < 0 || row >= m_rows.count())
        return;
    if (store(row, QStringLiteral("ClrCol"), value))
        emit dataChanged(index(row, ColourCol), index(row, ColourCol));
}

int ColumnEditorModel::colourValue(int row) const
{
    m_rows.moveTo(row);
    return m_rows.i(QStringLiteral("ClrCol"));
}

int ColumnEditorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.count();
}

int ColumnEditorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ColumnEditorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.count())
        return {};
    m_rows.moveTo(index.row());
    const int c = index.column();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (c) {
        // The mark cell shows "x" when Ch is set and nothing otherwise; its edit value is empty,
        // so it is never typed into.
        case ChCol: return role == Qt::DisplayRole ? QVariant(m_rows.b(QStringLiteral("Ch")) ? QStringLiteral("x") : QString()) : QVariant();
        case TitleCol: return m_rows.str(QStringLiteral("Title"));
        case FieldCol: return m_rows.str(QStringLiteral("FieldName"));
        case WidthCol: return m_rows.i(QStringLiteral("W"));
        // No text: ColourDelegate paints this cell from ClrCol.
        case ColourCol: return {};
        case NbColCol: return m_rows.i(QStringLiteral("NbCol"));
        case PrevCol: return m_rows.i(QStringLiteral("ColPrev"));
        case NextCol: return m_rows.i(QStringLiteral("ColNext"));
        default: return {};
        }
    }
    if (c == ChCol) {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::blue);
        if (role == Qt::BackgroundRole)
            return QApplication::palette().color(QPalette::ToolTipBase);
        if (role == Qt::FontRole) {
            QFont f;      // bold on the grid's own font
            f.setBold(true);
            return f;
        }
    }
    // Right-aligns the width and, by the enum order, NbCol, ColPrev and ColNext.
    if (role == Qt::TextAlignmentRole && (c == WidthCol || c >= NbColCol))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool ColumnEditorModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.count())
        return false;
    const int c = index.column();
    // Only title and width are written here, the same two cells flags() marks editable.
    if (c != TitleCol && c != WidthCol)
        return false;
    if (c == WidthCol) {
        bool ok = false;
        const int w = value.toInt(&ok);
        // A width must read as a whole number of at least 0: "abc" or -5 is refused with nothing
        // saved, 0 is accepted.
        if (!ok || w < 0)
            return false;
    }
    if (!store(index.row(), c == TitleCol ? QStringLiteral("Title") : QStringLiteral("W"), value))
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ColumnEditorModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == TitleCol || index.column() == WidthCol)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ColumnEditorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case ChCol: return QStringLiteral("Ch");
    case TitleCol: return QStringLiteral("Заголовок колонки");
    case FieldCol: return QStringLiteral("Поле в БД");
    case WidthCol: return QStringLiteral("Ширина");
    case ColourCol: return QStringLiteral("Цвет");
    case NbColCol: return QStringLiteral("NbCol");
    case PrevCol: return QStringLiteral("ColPrev");
    case NextCol: return QStringLiteral("ColNext");
    default: return {};
    }
}

// ----------------------------------------------------- the colour cells

namespace {

// The colour cells are filled with the row's colour (white for system
// colours); the focused one is drawn normally.
class ColourDelegate : public QStyledItemDelegate {
public:
    ColourDelegate(ColumnEditorModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The focused cell is left to the default drawing.
        if (option.state & QStyle::State_HasFocus) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int value = m_model->colourValue(index.row());
        // A ClrCol above 0 is turned into a colour by valueToColour; 0 or below fills the cell
        // white.
        painter->fillRect(option.rect, value > 0 ? valueToColour(value) : QColor(Qt::white));
    }

private:
    ColumnEditorModel* m_model;
};

} // namespace

// ------------------------------------------------------------ the dialog

ColumnEditor::ColumnEditor(const Database& db, int numGrid, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Редактор колонок"));
    setObjectName(QStringLiteral("ColumnEditor"));
    resize(760, 560);
    // Applied after the resize, so it acts on the 760 by 560 window.
    keepOnScreen(this);
    // The default chooser; an invalid colour is returned on cancel and nothing is stored.
    chooseColour = [](const QColor& initial, QWidget* p) {
        return QColorDialog::getColor(initial, p, QStringLiteral("Цвет"));
    };

    m_model = new ColumnEditorModel(db, numGrid, this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("columnsGrid"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on an already selected cell, the edit key or typing starts editing the title or
    // width.
    m_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->verticalHeader()->setDefaultSectionSize(21);
    m_view->verticalHeader()->hide();
    m_view->setItemDelegateForColumn(ColumnEditorModel::ColourCol, new ColourDelegate(m_model, m_view));
    // One width for each of the eight Column values, in enum order.
    const int widths[] = {34, 200, 110, 64, 60, 56, 64, 64};
    for (int c = 0; c < ColumnEditorModel::ColumnCount; ++c)
        m_view->setColumnWidth(c, widths[c]);
    connect(m_view, &QTableView::clicked, this, &ColumnEditor::cellClicked);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { openRoutePanel(i.row()); });

    // The keyboard route panel.
    m_routePanel = new QGroupBox(this);
    m_routePanel->setObjectName(QStringLiteral("routePanel"));
    auto* rv = new QVBoxLayout(m_routePanel);
    m_routeCaption = new QLabel(m_routePanel);
    m_routeCaption->setObjectName(QStringLiteral("routeCaption"));
    QFont bold = m_routeCaption->font();
    bold.setBold(true);
    m_routeCaption->setFont(bold);
    rv->addWidget(m_routeCaption);
    auto* form = new QFormLayout;
    m_current = new QLineEdit(m_routePanel);
    m_current->setReadOnly(true);
    m_prev = new QComboBox(m_routePanel);
    m_prev->setObjectName(QStringLiteral("routePrevious"));
    m_next = new QComboBox(m_routePanel);
    m_next->setObjectName(QStringLiteral("routeNext"));
    form->addRow(QStringLiteral("Текущее"), m_current);
    form->addRow(QStringLiteral("Предыдущее"), m_prev);
    form->addRow(QStringLiteral("Следующее"), m_next);
    rv->addLayout(form);
    auto* rb = new QHBoxLayout;
    rb->addStretch(1);
    auto* routeOk = new QPushButton(QStringLiteral("OK"), m_routePanel);
    routeOk->setObjectName(QStringLiteral("routeOk"));
    auto* routeCancel = new QPushButton(QStringLiteral("Отмена"), m_routePanel);
    routeCancel->setObjectName(QStringLiteral("routeCancel"));
    rb->addWidget(routeOk);
    rb->addWidget(routeCancel);
    rv->addLayout(rb);
    connect(routeOk, &QPushButton::clicked, this, &ColumnEditor::acceptRoute);
    connect(routeCancel, &QPushButton::clicked, this, &ColumnEditor::cancelRoute);
    // Stays hidden until a double click opens it for a row.
    m_routePanel->hide();

    // The route lists hold "Нет" and every field of the editor.
    const QStringList choices = routeChoices(m_model->routeRows());
    m_prev->addItems(choices);
    m_next->addItems(choices);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* v = new QVBoxLayout(this);
    v->addWidget(m_view, 1);
    v->addWidget(m_routePanel);
    v->addLayout(buttons);
    // Starts on the first title cell when the grid has rows.
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, ColumnEditorModel::TitleCol));
}

void ColumnEditor::cellClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The mark cell toggles at once; the colour cell opens the chooser, starting from white when
    // the row has no colour value.
    if (index.column() == ColumnEditorModel::ChCol) {
        m_model->toggleShown(index.row());
    } else if (index.column() == ColumnEditorModel::ColourCol) {
        const int value = m_model->colourValue(index.row());
        const QColor chosen = chooseColour(value > 0 ? valueToColour(value) : QColor(Qt::white), this);
        // An invalid colour means the chooser was cancelled: nothing is saved.
        if (chosen.isValid())
            m_model->setColour(index.row(), colourToValue(chosen));
    }
}

void ColumnEditor::openRoutePanel(int row)
{
    // The rows are read afresh, so the panel shows the values as stored.
    const QVector<RouteRow> rows = m_model->routeRows();
    if (row < 0 || row >= rows.size())
        return;
    const RouteRow& r = rows[row];
    // The row and its NbCol are kept for acceptRoute; NbCol is the key the route is saved under.
    m_routeRow = row;
    m_routeNbCol = r.nbCol;
    m_routeCaption->setText(QStringLiteral("Переходы по полю [ ") + r.title + QStringLiteral(" ] в карточке детали"));
    m_current->setText(r.field);
    m_prev->setCurrentIndex(routeChoiceIndex(rows, r.colPrev));
    m_next->setCurrentIndex(routeChoiceIndex(rows, r.colNext));
    m_routePanel->show();
}

void ColumnEditor::acceptRoute()
{
    const QVector<RouteRow> rows = m_model->routeRows();
    // Position 0 ("Нет") or no selection gives key 0; any other choice is mapped back from its
    // text to the NbCol of that row.
    const int prev = m_prev->currentIndex() <= 0 ? 0 : routeKeyForChoice(rows, m_prev->currentText());
    const int next = m_next->currentIndex() <= 0 ? 0 : routeKeyForChoice(rows, m_next->currentText());
    try {
        saveRoute(m_model->database(), m_routeNbCol, prev, next);
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message(), QStringLiteral("изменение не записано")));
    }
    m_model->reload();
    // The reload reset the view, so the row the panel was opened for is made current again when it
    // still exists.
    if (m_routeRow >= 0 && m_routeRow < m_model->rowCount())
        m_view->setCurrentIndex(m_model->index(m_routeRow, ColumnEditorModel::TitleCol));
    m_routePanel->hide();
}

void ColumnEditor::cancelRoute()
{
    // Restores the row the panel was opened for without saving anything.
    if (m_routeRow >= 0 && m_routeRow < m_model->rowCount())
        m_view->setCurrentIndex(m_model->index(m_routeRow, ColumnEditorModel::TitleCol));
    m_routePanel->hide();
}

} // namespace sarnelo
