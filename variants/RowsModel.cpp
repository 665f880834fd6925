/*
 * Makes table columns whose text is read from the current record of a RecordSet, and a read-only
 * table model over such a set. The model has one cursor: each cell read first moves the record set
 * to the wanted row through moveTo, then calls the column's text function, which reads whatever
 * row is current. setRows resets attached views around the swap and puts a non-empty set on its
 * first row.
 */
#include "RowsModel.h"

#include "common/Format.h"

namespace sarnelo {

RowsColumn textColumn(const QString& title, const QString& field)
{
    return {title, [field](const RecordSet& r) { return r.str(field); }};
}

RowsColumn numberColumn(const QString& title, const QString& field, const QString& picture)
{
    // Forwards to the computed-value overload with a function that reads the field as a number.
    return numberColumn(title, [field](const RecordSet& r) { return r.d(field); }, picture);
}

RowsColumn numberColumn(const QString& title, std::function<double(const RecordSet&)> value, const QString& picture)
{
    return {title,
            [value = std::move(value), picture](const RecordSet& r) {
                const double v = value(r);
                // An empty picture gives the shortest form of the number; any other picture is
                // passed to the formatter.
                return picture.isEmpty() ? fmt::shortest(v) : fmt::number(v, picture);
            },
            Qt::AlignRight | Qt::AlignVCenter};
}

RowsModel::RowsModel(QVector<RowsColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void RowsModel::setRows(RecordSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // first() is called only on a set with rows.
    if (!m_rows.isEmpty())
        m_rows.first();
    endResetModel();
}

void RowsModel::clear()
{
    setRows(RecordSet());
}

bool RowsModel::moveTo(int row) const
{
    // A closed set or a row outside 0..count-1 returns false and leaves the cursor where it was.
    if (!m_rows.isOpen() || row < 0 || row >= m_rows.count())
        return false;
    // The cursor moves only when it is on another row, so repeated reads of one row cost no move.
    if (m_rows.recNo() != row)
        m_rows.moveTo(row);
    return true;
}

int RowsModel::findRow(const QString& column, const QVariant& value) const
{
    bool numeric = false;
    // A value that converts to a number is compared numerically, so "5" finds a stored 5.0;
    // otherwise QVariant equality decides. The scan leaves the cursor on the last row it read.
    const double number = value.toDouble(&numeric);
    for (int r = 0; r < rowCount(); ++r) {
        moveTo(r);
        const QVariant v = m_rows.value(column);
        bool ok = false;
        const double n = v.toDouble(&ok);
        if (numeric && ok ? n == number : v == value)
            return r;
    }
    return -1;
}

QString RowsModel::cellText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size() || !moveTo(row))
        return {};
    return m_columns[column].text(m_rows);
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows.isOpen() ? 0 : m_rows.count();
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !moveTo(index.row()))
        return {};
    const RowsColumn& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return c.text(m_rows);
    case Qt::TextAlignmentRole:
        return int(c.alignment);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        if (m_style) {
            // The style function runs once for each colour role, so twice for a cell that asks for
            // both.
            const auto [background, text] = m_style(m_rows, index.column());
            const QColor& colour = role == Qt::BackgroundRole ? background : text;
            if (colour.isValid())
                return colour;
        }
        return {};
    default:
        return {};
    }
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    // Vertical headers and other roles fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace sarnelo
