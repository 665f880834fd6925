#pragma once
// A read-only table model over a live result set, with columns described in
// code: title, how the cell's text is made, and an optional cell style.

#include "common/Database.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

namespace sarnelo {

struct RowsColumn {
    QString title;
    std::function<QString(const RecordSet&)> text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A text column of a field as stored.
RowsColumn textColumn(const QString& title, const QString& field);
// A number column with a picture ("0.##", "0.00" ...) or, without one, the
// shortest form.
RowsColumn numberColumn(const QString& title, const QString& field, const QString& picture = {});
// A number column of a value worked out from the row.
RowsColumn numberColumn(const QString& title, std::function<double(const RecordSet&)> value,
                        const QString& picture = {});

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowsModel(QVector<RowsColumn> columns, QObject* parent = nullptr);

    void setRows(RecordSet rows);
    void clear();
    RecordSet& rows() { return m_rows; }
    // Positions the result set on a row; false when out of range.
    bool moveTo(int row) const;
    // The row whose column holds the value, -1 when none.
    int findRow(const QString& column, const QVariant& value) const;

    // Background and text colour of a cell, or invalid colours for the default.
    using CellStyle = std::function<std::pair<QColor, QColor>(const RecordSet& row, int column)>;
    void setCellStyle(CellStyle style) { m_style = std::move(style); }

    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<RowsColumn> m_columns;
    mutable RecordSet m_rows;
    CellStyle m_style;
};

} // namespace sarnelo
