#include "GridModel.h"

#include "common/Format.h"
#include "common/Schema.h"

#include <QColor>

namespace sarnelo {

QVector<GridColumnLayout> loadGridLayout(const Database& db, int numGrid)
{
    QVector<GridColumnLayout> out;
    RecordSet rs = db.select(QStringLiteral("select * from RCOL where NumGrid = ? order by FieldN"), {numGrid});
    for (rs.first(); !rs.eof(); rs.next()) {
        GridColumnLayout c;
        c.nbCol = rs.i(QStringLiteral("NbCol"));
        c.field = rs.str(QStringLiteral("FieldName"));
        c.title = rs.str(QStringLiteral("Title"));
        c.width = rs.i(QStringLiteral("W"));
        c.shown = rs.b(QStringLiteral("Ch"));
        c.colour = rs.i(QStringLiteral("ClrCol"));
        out << c;
    }
    return out;
}

void GridModel::setLayout(const QVector<GridColumnLayout>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void GridModel::setRows(RecordSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows.isOpen() ? 0 : m_rows.count();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant GridModel::cell(int row, const QString& field) const
{
    m_rows.moveTo(row);
    if (field.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 && !m_rows.hasColumn(field)) {
        // Finished area of the row in square metres.
        const double s = m_rows.d(QStringLiteral("GD1")) * m_rows.d(QStringLiteral("GD2")) / 1000000.0 *
                         m_rows.d(QStringLiteral("CNT"));
        return fmt::number(s, QStringLiteral("0.00"));
    }
    if (!m_rows.hasColumn(field))
        return {};
    const QVariant v = m_rows.value(field);
    const TableDef* t = schema::table(m_rows.tableName());
    const ColumnDef* def = t ? t->column(field) : nullptr;
    if (def && def->type == ColumnType::Bool)
        return v.toBool() ? QStringLiteral("x") : QString();
    if (def && (def->type == ColumnType::Money || def->type == ColumnType::Real))
        return fmt::number(v.toDouble(), QStringLiteral("0.##"));
    return v;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const GridColumnLayout& c = m_columns[index.column()];
    if (role == Qt::DisplayRole)
        return cell(index.row(), c.field);
    if (role == Qt::BackgroundRole && c.colour > 0)
        return QColor(c.colour & 0xFF, (c.colour >> 8) & 0xFF, (c.colour >> 16) & 0xFF);
    if (role == Qt::TextAlignmentRole && c.field.compare(QLatin1String("Ch"), Qt::CaseInsensitive) == 0)
        return int(Qt::AlignCenter);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].title;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

} // namespace sarnelo
