#pragma once
// The grid of one list of the main window: columns built from RCOL, titles
// that sort, movable columns, Enter and the mouse wheel as the lists need.

#include <QTableView>

namespace sarnelo {

class GridModel;

class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);

    GridModel* gridModel() const;
    void setGridModel(GridModel* model);

    // Rolling the wheel towards the user moves `forward` rows on, rolling
    // it away moves `back` rows back (0: the wheel scrolls as usual).
    void setWheelSteps(int forward, int back);

    // The current row, or -1 for an empty list.
    int currentRow() const;
    // Makes the row current (keeps the column) and shows it.
    void goToRow(int row);

    // Rebuilds the columns from the model's layout: visibility, widths, the
    // columns back in their stored order.
    void applyLayout();

signals:
    void enterPressed();
    void titleClicked(int logicalColumn, int visualColumn);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_forward = 0;
    int m_back = 0;
    int m_wheelRest = 0;
};

} // namespace sarnelo
