#pragma once
// "Справочник  заказов": the orders (RCUST) with their date, customer and
// note, and the "..." flag that offers an order in the main window's order
// filter. The rules live in OrderLogic; this window holds the controls.

#include "CardSupport.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace sarnelo {

class RecordGrid;

class OrdersDirectory : public QDialog {
    Q_OBJECT
public:
    explicit OrdersDirectory(const CardEnvironment& env, QWidget* parent = nullptr);
    ~OrdersDirectory() override;

    // The main window's "Справочник заказов" (modal).
    void openDirectory();
    // What an opening does before the window is shown.
    void activate();

    RecordGrid* grid() const { return m_grid; }
    bool panelOpen() const;
    int sortIndex() const { return m_sortIndex; }
    QLineEdit* numberInput() const { return m_number; }
    QLineEdit* dateInput() const { return m_date; }
    QLineEdit* customerInput() const { return m_customer; }
    QLineEdit* noteInput() const { return m_note; }

public slots:
    void addOrder();
    void editOrder();
    void removeOrder();
    void savePanel();
    void closePanel();
    void exitDirectory();
    void sortByColumn(int column);
    void cellClicked(int row, int column);

private:
    void buildUi();
    void reload(int keepKey);
    void setPanelOpen(bool open);
    void paintHeader();

    CardEnvironment m_env;
    RecordSet m_rows;
    int m_editKey = 0;
    QString m_sortField;
    int m_sortIndex = 0;

    QWidget* m_toolbar = nullptr;
    RecordGrid* m_grid = nullptr;
    QGroupBox* m_panelBox = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_customer = nullptr;
    QLineEdit* m_note = nullptr;
    QPushButton* m_exitButton = nullptr;
};

} // namespace sarnelo
