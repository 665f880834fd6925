#pragma once
// A table model over a live result set, with its columns built from the
// grid layout rows of RCOL (one column per row; hidden columns stay in the
// model and are hidden by the view).

#include "ColumnSetup.h"
#include "common/Database.h"

#include <QAbstractTableModel>
#include <QVector>

namespace sarnelo {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setLayout(const QVector<GridColumnLayout>& columns);
    void setRows(RecordSet rows);
    const QVector<GridColumnLayout>& layout() const { return m_columns; }
    RecordSet& rows() { return m_rows; }
    const RecordSet& rows() const { return m_rows; }

    // The row's data changed in the result set (a mark was toggled).
    void rowChanged(int row);
    // Every row changed in place.
    void allRowsChanged();

    // Part numbers drawn with their fraction ("#.00" / "#.##").
    void setFractionalNumbers(bool on);
    // The column whose title is painted as sorted (-1: none).
    void setSortedColumn(int column);
    int sortedColumn() const { return m_sortedColumn; }

    // The text a cell shows.
    QString cellText(int row, int column) const;
    int columnOf(const QString& field) const;   // -1 when the grid has no such column

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant cell(int row, const QString& field) const;

    QVector<GridColumnLayout> m_columns;
    mutable RecordSet m_rows;
    bool m_fractional = false;
    int m_sortedColumn = -1;
};

// The mark column's field.
bool isMarkField(const QString& field);

} // namespace sarnelo
