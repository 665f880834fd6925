#pragma once
// "Список ячеек хранения ": the storage cells of the rack, as a directory
// (keep the cells, empty them, place remnants automatically, repair the
// links) or as a chooser of a free cell that takes one remnant. The card
// "Параметры ячейки хранения" edits one cell. The rules live in CellLogic.

#include "CardSupport.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;

namespace sarnelo {

class RecordGrid;

class CellCard : public QDialog {
    Q_OBJECT
public:
    explicit CellCard(const CardEnvironment& env, QWidget* parent = nullptr);

    // Opens the card for a cell (nbcell 0: a new one); the saved key, or 0.
    int open(int nbcell);
    // What an opening does before the card is shown.
    void prepare(int nbcell);
    // "Запись": true when written (the card closes).
    bool save();

    QLineEdit* numberInput() const { return m_number; }
    QLineEdit* lengthInput() const { return m_g1; }
    QLineEdit* widthInput() const { return m_g2; }
    QLineEdit* thicknessInput() const { return m_g3; }
    QString stateText() const;
    int savedKey() const { return m_savedKey; }

private:
    CardEnvironment m_env;
    int m_key = 0;
    int m_savedKey = 0;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_g1 = nullptr;
    QLineEdit* m_g2 = nullptr;
    QLineEdit* m_g3 = nullptr;
    QLineEdit* m_state = nullptr;
};

class CellsDirectory : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Directory = 1, PutRemnant = 2 };

    explicit CellsDirectory(const CardEnvironment& env, QWidget* parent = nullptr);
    ~CellsDirectory() override;

    // "Справочник ячеек хранения остатков" (modal), the find box preset.
    void openDirectory(const QString& numCell);
    // "Положить в ячейку хранения" for a remnant (modal): the fitting cells.
    void openForRemnant(int nblst, double g1, double g2, double g3);
    // What an opening does before the window is shown.
    void activate(Mode mode, const QString& numCell = {}, int nblst = 0, double g1 = 0, double g2 = 0,
                  double g3 = 0);

    Mode mode() const { return m_mode; }
    RecordGrid* grid() const { return m_grid; }
    CellCard* card() const { return m_card; }
    QLineEdit* findInput() const { return m_find; }
    QMenu* operationsMenu() const { return m_operations; }
    QGroupBox* copyPanel() const { return m_copyPanel; }
    QLineEdit* copyCountInput() const { return m_copyCount; }

public slots:
    void addCell();
    void editCell();
    void removeCell();
    void clearCell();
    void findCell();
    void copyCell();
    void confirmCopy();
    void placeAutomatically();
    void clearAll();
    void rebind();
    void chooseCell();       // double click / Enter

private:
    void buildUi();
    void reload(int keepKey);
    int currentKey();

    CardEnvironment m_env;
    CellCard* m_card = nullptr;
    Mode m_mode = Mode::Directory;
    int m_remnant = 0;
    double m_g1 = 0, m_g2 = 0, m_g3 = 0;
    RecordSet m_rows;

    QMenuBar* m_menu = nullptr;
    QMenu* m_operations = nullptr;
    QWidget* m_toolbar = nullptr;
    QLineEdit* m_find = nullptr;
    RecordGrid* m_grid = nullptr;
    QGroupBox* m_copyPanel = nullptr;
    QLineEdit* m_copyCount = nullptr;
};

} // namespace sarnelo
