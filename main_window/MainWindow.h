#pragma once
// The main window "Программа  Сарнело": the parts of the orders (tab
// "Детали") and the stock of sheets and remnants (tab "Материалы"), each in
// a main and an additional list, with their filters, sorting, search, marks
// and commands. The work on the data is done by ListQueries, ListOperations,
// CardInputs and ColumnSetup; this class holds the controls and calls them.

#include "ListQueries.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace sarnelo {

class GridModel;
class ListGrid;
class ParametersDialog;
class ProgressOverlay;
class ProgressSink;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum Tab { PartsTab = 0, StockTab = 1 };

    // progDir: the program folder (the folder of the executable by default).
    explicit MainWindow(const QString& progDir = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window as the user left it, maximised the first time.
    void showAsRemembered();
    // The file the window keeps its size and column state in.
    static QString windowSettingsPath();

    bool isActivated() const { return m_activated; }
    QString progDir() const { return m_progDir; }

    // The record count of the visible tab's list.
    int recordCount() const;
    int visiblePartCount() const;
    int visibleStockCount() const;
    int currentTab() const;
    void setCurrentTab(int tab);

    // What the filters hold now.
    ListFilters filters() const;
    const SortState& partsSort() const { return m_partsSort; }
    const SortState& stockSort() const { return m_stockSort; }
    int refindPart() const { return m_refindPart; }
    int refindStock() const { return m_refindStock; }

    ProgressSink& progress();
    // The second panel of the status bar ("Версия 3.0", the import's lines).
    QString statusText() const;
    void setStatusText(const QString& text);
    ProgressOverlay* progressOverlay() const { return m_overlay; }
    GridModel* partsModel() const { return m_parts; }
    GridModel* stockModel() const { return m_stock; }
    ListGrid* partsGrid() const { return m_partsGrid; }
    ListGrid* stockGrid() const { return m_stockGrid; }

    // The filter controls (for the cutting run and the tests).
    QComboBox* listSelector() const { return m_listSelector; }
    QComboBox* typeFilter() const { return m_typeFilter; }
    QComboBox* materialFilter() const { return m_matFilter; }
    QComboBox* thicknessFilter() const { return m_thickFilter; }
    QComboBox* orderFilter() const { return m_orderFilter; }
    QComboBox* statusFilter() const { return m_statusFilter; }
    QLineEdit* partsSearch() const { return m_partsSearch; }
    QLineEdit* stockSearch() const { return m_stockSearch; }

    // The current row of a list positioned in its result set (nullptr on an
    // empty list).
    RecordSet* currentPart();
    RecordSet* currentSheet();

public slots:
    // Reloading (LoadFilterDet, LoadFilterList, LoadListGrp, LoadListZak).
    void reloadParts();
    void reloadStock();
    void reloadKindFilters();
    void reloadOrderList();
    void reloadAll();
    // "Сброс активных фильтров".
    void resetKindFilters();

    // Grids (LoadListCol1, LoadListCol2).
    void buildStockGrid();
    void buildPartsGrid();
    void sortParts(int logicalColumn);
    void sortStock(int logicalColumn);

    // Commands of the visible tab.
    void addRecord();
    void editRecord();
    void editByShortcut();          // "Изменить" [F12]
    void deleteRecord();
    void moveRecord();

    // Parts.
    void addPart();
    void editPart();
    void deletePart();
    void movePart();
    void markAllParts();
    void clearPartMarks();
    void deleteMarkedParts();
    void moveMarkedParts();
    void changeOrientation();
    void copyPart();
    void pastePart();
    void filterByCurrentPart();

    // Stock.
    void addSheet();
    void editSheet();
    void deleteSheet();
    void moveSheet();
    void markAllStock();
    void clearStockMarks();
    void deleteMarkedStock();
    void moveMarkedStock();
    void copySheet();
    void pasteSheet();
    void filterByCurrentSheet();
    void putIntoCell();
    void takeFromCell();

    void filterFromDirectory();      // "Добавить в фильтр материал из списка"
    void startCuttingRun();          // "Произвести сарнело"
    void openVariantBrowser();       // "Набор вариантов раскроя" / "Варианты раскроя"
    void openParameters();           // "&Параметры"
    void partsColumnEditor();        // "Редактор колонок набора деталей"
    void stockColumnEditor();        // "Редактор колонок набора материалов"
    void revision();                 // "Ревизия базы данных деталей и материалов"
    void restoreLoading();           // "Восстановить  загрузку программы"

    void importData();               // "Импорт данных из других форматов..."
    void exportData();               // "Экспорт данных в другие форматы..."
    void loadFromCad();              // "Загрузка данных из Трелм"
    void reports();                  // "О&тчеты"
    void productLibrary();           // "Библиотека типовых изделий"
    void joinIntoProduct();          // "Объеденить набор деталей в типовое изделие"

    void kindsDirectory();
    void edgesDirectory();
    void ordersDirectory();
    void cellsDirectory();
    void unitsDirectory();

    void startPreparation();         // Podgotovka
    void calculator();
    void printerSetup();
    void about();
    void helpSettings();
    void helpTechnology();
    void technologyDocument();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolbars();
    QWidget* buildPartsPage();
    QWidget* buildStockPage();
    QWidget* searchBox(const QString& toggleText, const char* name, QToolButton** toggle, QLineEdit** edit);
    void buildContextMenus();
    void firstActivation();
    // The import of the design program's exchange file (its hook, when set).
    void runCadImport();
    void updateCount();
    void onListSelectorChanged();
    void onKindFilterChanged();
    void onStatusFilterChanged();
    void onMarkClicked(ListGrid* grid, const QModelIndex& index);
    void searchIn(ListGrid* grid, const SortState& sort, const QString& text);
    void positionOn(ListGrid* grid, const QString& key, int value);
    void setKindFilters(const QString& tmat, const QString& mat, const QString& thickness);
    void afterPartCard();
    void afterSheetCard();
    // A new record through its card, then every list reloaded.
    void addRecord(const std::function<int(int, int)>& card, int& refind);
    // A change of the current row (delete, move) and every list reloaded
    // when it was made.
    void changeCurrent(RecordSet* row, const std::function<bool(RecordSet&)>& change, int* refindToClear);
    void setAllRowMarks(GridModel* model, ListGrid* grid, bool on);
    bool databaseReady() const;
    QString dbDir() const;
    void saveWindowState() const;
    void restoreColumns(ListGrid* grid, const QString& key);
    void saveColumns(const ListGrid* grid, const QString& key) const;
    void setComboItems(QComboBox* box, const QStringList& items, const QString& select);

    QString m_progDir;
    bool m_activated = false;
    bool m_partsColumnsRestored = false;
    bool m_stockColumnsRestored = false;
    bool m_reloading = false;
    SortState m_partsSort;
    SortState m_stockSort;
    int m_refindPart = 0;
    int m_refindStock = 0;

    QTabWidget* m_tabs = nullptr;
    ListGrid* m_partsGrid = nullptr;
    ListGrid* m_stockGrid = nullptr;
    GridModel* m_parts = nullptr;
    GridModel* m_stock = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_statusText = nullptr;
    ProgressOverlay* m_overlay = nullptr;
    ParametersDialog* m_parameters = nullptr;

    QComboBox* m_listSelector = nullptr;
    QComboBox* m_typeFilter = nullptr;
    QComboBox* m_matFilter = nullptr;
    QComboBox* m_thickFilter = nullptr;
    QComboBox* m_orderFilter = nullptr;
    QComboBox* m_statusFilter = nullptr;
    QToolButton* m_partsSearchToggle = nullptr;
    QToolButton* m_stockSearchToggle = nullptr;
    QLineEdit* m_partsSearch = nullptr;
    QLineEdit* m_stockSearch = nullptr;
    QWidget* m_partsSearchBox = nullptr;
    QWidget* m_stockSearchBox = nullptr;

    QAction* m_cutAction = nullptr;          // menu "Произвести сарнело"
    QAction* m_cutButton = nullptr;          // toolbar "Произвести сарнело"
    QMenu* m_partsMenu = nullptr;
    QMenu* m_stockMenu = nullptr;
};

} // namespace sarnelo
