/*
 * A table view for the main window's lists, meant to show a GridModel. Its header paints the
 * model's sorted column in blue. applyLayout puts the columns back in RCOL order with their widths
 * and visibility. Enter and the mouse wheel get their own meaning here. A title click is passed on
 * with both its logical and its visual index so the owner can sort.
 */
#include "ListGrid.h"

#include "GridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

namespace sarnelo {

namespace {

// The title of the sorted column is painted blue with white text, whatever
// the style draws for headers.
class SortHeader : public QHeaderView {
public:
    explicit SortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // With any model other than a GridModel, and for every section that is not sorted, the
        // style paints as usual.
        const auto* m = dynamic_cast<const GridModel*>(model());
        if (!m || m->sortedColumn() != logicalIndex) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // The painter's state is restored afterwards, so the pen and font do not carry over into
        // the next section.
        painter->save();
        painter->fillRect(rect, QColor(Qt::blue));
        painter->setPen(QColor(90, 90, 200));
        // A lighter line on the right edge keeps a separator between the blue section and its
        // neighbour.
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->setPen(Qt::white);
        painter->setFont(font());
        // The text is inset 4 pixels on the left and 2 on the right.
        painter->drawText(rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          m->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

ListGrid::ListGrid(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new SortHeader(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The widths kept in RCOL were laid out for a compact grid font.
    QFont compact = font();
    // The font only ever shrinks: a font already below 8.5 points is kept as it is.
    compact.setPointSizeF(qMin(compact.pointSizeF(), 8.5));
    setFont(compact);
    horizontalHeader()->setFont(compact);
    // Rows are 20 pixels high.
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Once the user has moved columns, the visual index differs from the logical one.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit titleClicked(logical, horizontalHeader()->visualIndex(logical)); });
}

GridModel* ListGrid::gridModel() const
{
    // The cast is unchecked, so the model must have been set through setGridModel.
    return static_cast<GridModel*>(model());
}

void ListGrid::setGridModel(GridModel* model)
{
    setModel(model);
}

void ListGrid::setWheelSteps(int forward, int back)
{
    m_forward = forward;
    m_back = back;
}

int ListGrid::currentRow() const
{
    if (!model() || model()->rowCount() == 0)
        return -1;
    const int r = currentIndex().row();
    // When there are rows but no current index, row 0 is reported.
    return r < 0 ? 0 : r;
}

void ListGrid::goToRow(int row)
{
    if (!model() || model()->rowCount() == 0)
        return;
    // Out-of-range rows are clamped: row 50 in a 10-row list goes to row 9, and -3 goes to row 0.
    row = qBound(0, row, model()->rowCount() - 1);
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    // When there is no current column, or it is hidden, the first visible column in on-screen
    // order is used, so the current index never lands in a hidden column.
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        for (int v = 0; v < horizontalHeader()->count(); ++v) {
            const int logical = horizontalHeader()->logicalIndex(v);
            if (!isColumnHidden(logical)) {
                column = logical;
                break;
            }
        }
    }
    const QModelIndex index = model()->index(row, column);
    setCurrentIndex(index);
    scrollTo(index);
}

void ListGrid::applyLayout()
{
    const GridModel* m = gridModel();
    if (!m)
        return;
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < m->layout().size(); ++c) {
        // Moves logical column c to on-screen position c. After step c, positions 0 to c hold
        // columns 0 to c, so later moves do not disturb them.
        const int v = header->visualIndex(c);
        if (v != c)
            header->moveSection(v, c);
    }
    for (int c = 0; c < m->layout().size(); ++c) {
        setColumnHidden(c, !m->layout()[c].shown);
        // A width of zero or less falls back to 64 pixels.
        setColumnWidth(c, m->layout()[c].width > 0 ? m->layout()[c].width : 64);
    }
}

void ListGrid::keyPressEvent(QKeyEvent* event)
{
    // Plain Enter or Return emits enterPressed instead of the view's default handling; with
    // modifiers the key is passed on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        emit enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ListGrid::wheelEvent(QWheelEvent* event)
{
    if (m_forward == 0 && m_back == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    // Deltas are summed, so a high-resolution wheel that sends less than one notch (120) still
    // moves the row once a full notch has built up. The remainder is kept for the next event.
    m_wheelRest += event->angleDelta().y();
    int row = currentRow();
    // An empty list swallows the event without moving.
    if (row < 0) {
        event->accept();
        return;
    }
    // Example with forward 2: a delta of -240 is two notches towards the user and moves 4 rows on.
    while (m_wheelRest <= -120) {          // towards the user
        row += m_forward;
        m_wheelRest += 120;
    }
    while (m_wheelRest >= 120) {           // away from the user
        row -= m_back;
        m_wheelRest -= 120;
    }
    goToRow(row);
    event->accept();
}

} // namespace sarnelo
