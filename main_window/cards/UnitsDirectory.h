#pragma once
// "Справочник единиц измерений": the units of measure (RUNITS), a plain
// reference list.

#include "CardSupport.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace sarnelo {

class RecordGrid;

class UnitsDirectory : public QDialog {
    Q_OBJECT
public:
    enum class PanelState { None = 0, Adding = 1, Editing = 2 };

    explicit UnitsDirectory(const CardEnvironment& env, QWidget* parent = nullptr);
    ~UnitsDirectory() override;

    // The main window's "Справочник единиц измерения" (modal).
    void openDirectory();

    // What an opening does before the window is shown.
    void activate();
    PanelState panelState() const { return m_panel; }
    RecordGrid* grid() const { return m_grid; }

public slots:
    void addUnit();
    void editUnit();
    void removeUnit();
    void savePanel();
    void closePanel();
    void exitDirectory();

protected:
    void reject() override;

private:
    void buildUi();
    void reload(int keepKey);
    void setPanelOpen(bool open);

    CardEnvironment m_env;
    RecordSet m_rows;
    PanelState m_panel = PanelState::None;
    int m_editKey = 0;

    QWidget* m_toolbar = nullptr;
    RecordGrid* m_grid = nullptr;
    QGroupBox* m_panelBox = nullptr;
    QLineEdit* m_fullName = nullptr;
    QLineEdit* m_shortName = nullptr;
    QPushButton* m_exitButton = nullptr;
};

} // namespace sarnelo
