#pragma once
// A read-only table model over a live result set, with its columns built from
// the grid layout rows of RCOL.

#include "common/Database.h"

#include <QAbstractTableModel>
#include <QVector>

namespace sarnelo {

struct GridColumnLayout {
    int nbCol = 0;
    QString field;
    QString title;
    int width = 80;
    bool shown = true;
    int colour = 0;
};

// The layout of one grid (1 materials, 2 parts) in FieldN order.
QVector<GridColumnLayout> loadGridLayout(const Database& db, int numGrid);

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setLayout(const QVector<GridColumnLayout>& columns);
    void setRows(RecordSet rows);
    const QVector<GridColumnLayout>& layout() const { return m_columns; }
    RecordSet& rows() { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant cell(int row, const QString& field) const;

    QVector<GridColumnLayout> m_columns;
    mutable RecordSet m_rows;
};

} // namespace sarnelo
