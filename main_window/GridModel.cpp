/*
 * Presents a RecordSet as a table whose columns come from RCOL layout rows, and turns each cell
 * into display text according to the schema's column type. Every cell read moves the shared
 * result-set cursor to the row asked for. Anything that uses rows() therefore cannot count on the
 * cursor position after the view paints. Layout and row changes reset the model, while edits in
 * place only emit dataChanged. The sorted column's title is coloured blue with white text.
 */
#include "GridModel.h"

#include "common/Format.h"
#include "common/Schema.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

#include <cmath>

namespace sarnelo {

bool isMarkField(const QString& field)
{
    // The test ignores case, so Ch, CH and ch all count as the mark column.
    return field.toUpper() == QLatin1String("CH");
}

void GridModel::setLayout(const QVector<GridColumnLayout>& columns)
{
    beginResetModel();
    m_columns = columns;
    // Column indices from the old layout mean nothing in the new one, so the sort highlight is
    // dropped.
    m_sortedColumn = -1;
    endResetModel();
}

void GridModel::setRows(RecordSet rows)
{
    beginResetModel();
    // The model owns the result set from here on; rows() gives access to it.
    m_rows = std::move(rows);
    endResetModel();
}

void GridModel::rowChanged(int row)
{
    // A row out of range, or an empty layout, emits nothing, because an index outside the model
    // would be invalid.
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::allRowsChanged()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::setFractionalNumbers(bool on)
{
    // Nothing is repainted when the setting does not change.
    if (m_fractional == on)
        return;
    m_fractional = on;
    allRowsChanged();
}

void GridModel::setSortedColumn(int column)
{
    const int old = m_sortedColumn;
    m_sortedColumn = column;
    // Both the old and the new title are repainted, so the highlight moves without leaving a stale
    // section.
    if (old >= 0)
        emit headerDataChanged(Qt::Horizontal, old, old);
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

int GridModel::columnOf(const QString& field) const
{
    // Returns the first column whose field matches, ignoring case.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A result set that is not open has no rows.
    return parent.isValid() || !m_rows.isOpen() ? 0 : m_rows.count();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

namespace {

const ColumnDef* columnDef(const RecordSet& rows, const QString& field)
{
    // The column's type comes from the schema of the table the result set reads; an unknown table
    // or column gives null.
    const TableDef* t = schema::table(rows.tableName());
    return t ? t->column(field) : nullptr;
}

bool isNumeric(const ColumnDef* def)
{
    // A null definition counts as not numeric, so such columns align left.
    return def && def->type != ColumnType::Text && def->type != ColumnType::Bool &&
           def->type != ColumnType::DateTime;
}

} // namespace

QVariant GridModel::cell(int row, const QString& field) const
{
    // m_rows is mutable so that a const read can move its cursor.
    m_rows.moveTo(row);
    // S is computed only when the result set has no S column of its own.
    if (field.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 && !m_rows.hasColumn(field)) {
        if (!m_rows.hasColumn(QStringLiteral("GD1")))
            return {};
        // Finished area of the row in square metres.
        const double s = m_rows.d(QStringLiteral("GD1")) * m_rows.d(QStringLiteral("GD2")) / 1000000.0 *
                         m_rows.d(QStringLiteral("CNT"));
        return fmt::number(s, QStringLiteral("0.00"));
    }
    if (!m_rows.hasColumn(field))
        return {};
    const QVariant v = m_rows.value(field);
    const ColumnDef* def = columnDef(m_rows, field);
    if (def && def->type == ColumnType::Bool)
        return v.toBool() ? QStringLiteral("x") : QString();
    if (m_fractional && field.compare(QLatin1String("NP"), Qt::CaseInsensitive) == 0) {
        const double np = v.toDouble();
        // Whole part numbers take the "#.##" format and others take "#.00": 3.0 takes the first,
        // 2.5 the second. The 1e-9 tolerance absorbs floating-point error.
        const bool whole = std::fabs(np - std::round(np)) < 1e-9;
        return fmt::number(np, whole ? QStringLiteral("#.##") : QStringLiteral("#.00"));
    }
    if (def && (def->type == ColumnType::Money || def->type == ColumnType::Real))
        return fmt::number(v.toDouble(), QStringLiteral("0.##"));
    if (def && def->type == ColumnType::DateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
    return v;
}

QString GridModel::cellText(int row, int column) const
{
    // Out-of-range cells give empty text instead of reading past the rows.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        return {};
    return cell(row, m_columns[column].field).toString();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size() || index.row() >= rowCount())
        return {};
    const GridColumnLayout& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), c.field);
    case Qt::BackgroundRole: {
        const QColor colour = columnColour(c.colour, QApplication::palette());
        // For an invalid colour no value is returned, so the view keeps its default background.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole:
        if (isMarkField(c.field))
            return QColor(Qt::blue);
        return {};
    case Qt::FontRole:
        if (isMarkField(c.field)) {
            QFont f;      // bold on the grid's own font
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (isMarkField(c.field))
            return int(Qt::AlignCenter);
        // The computed S column has no schema entry, so it is right-aligned by its name.
        if (isNumeric(columnDef(m_rows, c.field)) || c.field.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) {
        // Rows are numbered from 1 in the vertical header.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].title;
    case Qt::BackgroundRole:
        return section == m_sortedColumn ? QVariant(QColor(Qt::blue)) : QVariant();
    case Qt::ForegroundRole:
        return section == m_sortedColumn ? QVariant(QColor(Qt::white)) : QVariant();
    default:
        return {};
    }
}

} // namespace sarnelo
