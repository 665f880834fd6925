#pragma once
// The variant browser "Варианты расчета ": the variants of the current or the
// archived list in a tree, their sections, the laid-out sheets and the pieces
// of a section or of a sheet, the cutting map of the current sheet, and the
// commands on a variant (delete, archive, remnants, printouts, the editor,
// the design program, export and import).
//
// The main window and the cutting run open it with open(); the browser keeps
// its lists between openings unless the caller clears the loaded flag.

#include "common/Database.h"
#include "cutting/SectionLayouts.h"
#include "variants/VariantQueries.h"

#include <QDialog>
#include <QTimer>

#include <optional>

class QAction;
class QComboBox;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace sarnelo {

struct AppDirs;
class CuttingMapWidget;
class RowsModel;

class VariantBrowser : public QDialog {
    Q_OBJECT
public:
    enum View { SectionView = 0, SheetView = 1 };   // "По разделу", "На листе "

    // db and dirs are the program's (they may be filled after construction).
    VariantBrowser(const Database& db, const AppDirs& dirs, QWidget* parent = nullptr);
    ~VariantBrowser() override;

    // Shows the browser maximised and modal. progDir: the program folder;
    // externalButton: show "..." (DialogDet position 18); preselect: the
    // variant to select (the cutting run's new one); clearLoaded: reload the
    // lists as at the first opening. Returns the changed flag (parts or stock
    // changed by archiving or importing) and clears it.
    bool open(const QString& progDir, bool externalButton, qint64 preselect = 0, bool clearLoaded = false);
    using QDialog::open;   // the window-modal opening stays as Qt has it
    // Everything open() does before the window is shown.
    void prepare(const QString& progDir, bool externalButton, qint64 preselect = 0, bool clearLoaded = false);

    bool changed() const { return m_changed; }
    bool takeChanged();
    bool isLoaded() const { return m_loaded; }
    void clearLoaded() { m_loaded = false; }

    // "Сарнелоная карта" (the caller sets it on at the program's start).
    bool mapSwitchOn() const;
    void setMapSwitch(bool on);
    // The width of the cutting-map picture.
    void setMapWidth(int pixels);

    // State.
    int list() const { return m_list; }
    qint64 selectedVariant() const { return m_nbvr; }
    QString selectedVariantName() const { return m_vname; }
    int view() const;
    PieceFilter pieceFilter() const;
    qint64 currentSection() const;       // NBVRT, 0 when none
    std::optional<int> currentSheet() const;
    QString statusText() const;
    QString sectionsHint() const;
    QString piecesHint() const;

    // Parts, for tests and the screenshots.
    QTreeWidget* tree() const { return m_tree; }
    QTableView* sectionsView() const { return m_sectionsView; }
    QTableView* sheetsView() const { return m_sheetsView; }
    QTableView* piecesView() const { return m_piecesView; }
    QTableView* blockView() const { return m_blockView; }
    QWidget* blockPanel() const { return m_blockPanel; }
    RowsModel* sectionsModel() const { return m_sections; }
    RowsModel* sheetsModel() const { return m_sheets; }
    RowsModel* piecesModel() const { return m_pieces; }
    RowsModel* blockModel() const { return m_block; }
    CuttingMapWidget* map() const { return m_map; }
    // The line above the map: "Лист n из N", the size, the yield, the pieces.
    QLabel* mapLine() const { return m_mapLine; }
    // The section's warning of parts left unplaced (hidden when none); a
    // click shows their list.
    QToolButton* unplacedButton() const { return m_unplacedButton; }
    QComboBox* listChoice() const { return m_listChoice; }
    QComboBox* filterChoice() const { return m_filter; }
    QTabBar* viewTabs() const { return m_tabs; }
    QCheckBox* mapSwitch() const { return m_mapSwitch; }
    QLabel* sheetCaption() const { return m_sheetCaption; }
    QProgressBar* progressBar() const { return m_progress; }
    QToolButton* externalButton() const { return m_externalButton; }
    const QTimer& editorTimer() const { return m_editorTimer; }
    bool barsEnabled() const;
    QAction* action(const QString& caption) const;   // a menu command by its caption

public slots:
    // A node of the tree: 0 the root "Все".
    void selectVariant(qint64 nbvr);
    void setList(int list);
    void setView(int view);
    void setPieceFilter(int filter);

    // The lists as the user reaches them.
    void clickSection(int row);
    void keySection(int row);
    void clickSheet(int row);
    void keySheet(int row);
    void clickPiece(int row);

    // Commands.
    void deleteVariantCommand();       // "Удалить вариант раскроя"
    void deleteAllCommand();           // "Удалить все варианты  раскроя"
    void archiveCommand();             // "Переместить вариант раскроя в архив"
    void remnantsAlong();              // "Расчет остатков - продольный рез"
    void remnantsAcross();             // "Расчет остатков - поперечный рез"
    void removeRemnantsCommand();      // "Убрать остатки"
    void cadCommand();                 // "Карта раскроя в Трелм"
    void printMapsCommand();           // "Карта раскроя  отчет"
    void printBlockMapsCommand();      // "Карты раскроя по блокам"
    void reportsCommand();             // "Отчеты"
    void exportCommand();              // "Экспорт вариантов в другие форматы"
    void importCommand();              // "Импорт варианта из внешнего файла"
    void importFile(const QString& path);
    void editorCommand();              // "Модуль визуализации и корректировки сарнелоных карт"
    void editorTick();                 // a tick of the timer that waits for the editor
    void reportProgramCommand();       // "Печать дополнительных  отчетов"
    void externalCommand();            // "..."
    void calculatorCommand();
    void helpSettings();
    void helpTechnology();

    // Reloading.
    void reloadAll();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildWindow();
    void enableListCommands();
    void setBarsEnabled(bool on);

    void loadTree();
    void loadSections();
    void loadSheets();
    void loadPiecesOrMap();
    void loadPieces();
    void drawMap();
    void loadBlockPanel();
    void showPicture();
    void applyMapSwitchColumns();
    void updateUnplacedWarning();
    void showUnplaced();
    void selectTreeNode(qint64 nbvr);
    // The selected variant's key and name, taken together from the tree's
    // current node.
    void takeSelectedNode();
    // False (with a message) when the selected variant is no longer stored;
    // the lists are then reloaded.
    bool selectedVariantStillThere();
    void recomputeRemnants(RemnantDirection direction);
    void externalTick();
    void onMapPieceClicked(int index);
    template <typename F> void guarded(F&& f);

    const Database& m_db;
    const AppDirs& m_dirs;
    QString m_progDir;

    int m_list = 0;
    qint64 m_nbvr = 0;
    QString m_vname;
    bool m_changed = false;
    bool m_loaded = false;
    bool m_busy = false;
    bool m_reloading = false;
    QVector<qint64> m_mapKeys;          // NBVDET of the pieces on the map

    QMenuBar* m_menu = nullptr;
    QToolBar* m_topBar = nullptr;
    QToolBar* m_programBar = nullptr;
    QWidget* m_sheetBar = nullptr;
    QTreeWidget* m_tree = nullptr;
    QProgressBar* m_progress = nullptr;
    QComboBox* m_listChoice = nullptr;
    QTableView* m_sectionsView = nullptr;
    QTableView* m_sheetsView = nullptr;
    QTableView* m_piecesView = nullptr;
    QTableView* m_blockView = nullptr;
    QWidget* m_blockPanel = nullptr;
    SectionLayouts m_layouts;         // the current section's repeated layouts
    RowsModel* m_sections = nullptr;
    RowsModel* m_sheets = nullptr;
    RowsModel* m_pieces = nullptr;
    RowsModel* m_block = nullptr;
    QLabel* m_picture = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_sheetCaption = nullptr;
    QComboBox* m_filter = nullptr;
    QCheckBox* m_mapSwitch = nullptr;
    CuttingMapWidget* m_map = nullptr;
    QWidget* m_mapPanel = nullptr;       // the line and the map
    QLabel* m_mapLine = nullptr;
    QToolButton* m_unplacedButton = nullptr;
    // The switch as the user left it: the section tab turns it off for a
    // while, the sheet tab gives it back.
    bool m_mapWanted = true;
    bool m_forcingSwitch = false;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_lowerSplitter = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_mapHint = nullptr;
    QToolButton* m_externalButton = nullptr;
    QAction* m_externalAction = nullptr;   // the button's place on its tool bar
    QList<QAction*> m_actions;
    QList<QAction*> m_listCommands;     // enabled only on the current list
    QList<QWidget*> m_listButtons;
    QTimer m_editorTimer;
    QTimer m_externalTimer;
};

} // namespace sarnelo
