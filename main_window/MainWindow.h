#pragma once
// The main window "Программа  Сарнело": the parts and the stock of the
// workshop in two tabs.

#include <QMainWindow>

class QLabel;
class QTabWidget;
class QTableView;

namespace sarnelo {

class GridModel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // progDir: the program folder (the folder of the executable by default).
    explicit MainWindow(const QString& progDir = {}, QWidget* parent = nullptr);

    bool isActivated() const { return m_activated; }
    int recordCount() const;

public slots:
    void reloadLists();
    void restoreLoading();          // "Восстановить  загрузку программы"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void firstActivation();
    void updateCount();

    QString m_progDir;
    bool m_activated = false;
    QTabWidget* m_tabs;
    QTableView* m_partsView;
    QTableView* m_stockView;
    GridModel* m_parts;
    GridModel* m_stock;
    QLabel* m_count;
};

} // namespace sarnelo
