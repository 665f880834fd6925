#pragma once
// "Редактор колонок": the RCOL rows of one grid, edited in place. Titles and
// widths are edited in their cells, a click on the mark cell shows or hides
// the column, a click on the colour cell chooses its colour; every change is
// saved at once. A double click opens the panel of the part card's keyboard
// route for the row (ColPrev / ColNext).

#include "ColumnSetup.h"
#include "common/Database.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace sarnelo {

class ColumnEditorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ChCol, TitleCol, FieldCol, WidthCol, ColourCol, NbColCol, PrevCol, NextCol, ColumnCount };

    ColumnEditorModel(const Database& db, int numGrid, QObject* parent = nullptr);

    RecordSet& rows() { return m_rows; }
    const Database& database() const { return m_db; }
    void reload();
    QVector<RouteRow> routeRows() const;

    // A click on the mark cell: shows or hides the column, saved at once.
    void toggleShown(int row);
    // Writes a colour value into the row's ClrCol, saved at once.
    void setColour(int row, int value);
    int colourValue(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool store(int row, const QString& field, const QVariant& value);

    Database m_db;
    int m_grid;
    mutable RecordSet m_rows;
};

class ColumnEditor : public QDialog {
    Q_OBJECT
public:
    ColumnEditor(const Database& db, int numGrid, QWidget* parent = nullptr);

    ColumnEditorModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }
    QGroupBox* routePanel() const { return m_routePanel; }
    QComboBox* previousChoice() const { return m_prev; }
    QComboBox* nextChoice() const { return m_next; }

    // The colour dialog; replaced by tests. Returns an invalid colour on cancel.
    std::function<QColor(const QColor& initial, QWidget* parent)> chooseColour;

public slots:
    void cellClicked(const QModelIndex& index);
    void openRoutePanel(int row);
    void acceptRoute();
    void cancelRoute();

private:
    ColumnEditorModel* m_model;
    QTableView* m_view;
    QGroupBox* m_routePanel;
    QLabel* m_routeCaption;
    QLineEdit* m_current;
    QComboBox* m_prev;
    QComboBox* m_next;
    int m_routeNbCol = 0;
    int m_routeRow = -1;
};

} // namespace sarnelo
