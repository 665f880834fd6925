#pragma once
// "Модуль визуализации сарнелоных карт": the editor window. Two sheet panels,
// the store of unplaced parts and the block field; every command changes the
// working tables through the session and redraws what it concerns.

#include "EditorSession.h"
#include "PanelView.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollArea;
class QSlider;
class QToolButton;

namespace sarnelo::editor {

class BlockFieldPanel;

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    // Where the selected part came from.
    enum class Area { None, Panel1, Panel2, Store, Field };

    explicit EditorWindow(Session& session, bool trelmPanel = false, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // The state after loading: scale, sheets, remnants, drawing.
    void initialState();

    // For tests and the block field.
    Session& session() { return m_s; }
    int scale() const { return m_scale; }
    int panelSheet(int panel) const { return m_sheet[panel - 1]; }
    PanelView* panel(int n) const { return m_panel[n - 1]; }
    PanelView* store() const { return m_store; }
    BlockFieldPanel* blockField() const { return m_blockField; }
    // After "Переместить": "PNPx=" left " PNPy=" top of the moved panel, in
    // the status bar until the next move.
    void showPanPosition(QPoint topLeft);
    QString panPositionText() const;
    qint64 selected() const { return m_selected; }
    Area selectedArea() const { return m_selArea; }
    bool freeMode() const { return m_freeMode; }
    QString statusText() const;
    // The pixel rectangle of a piece in its area (for tests that click).
    QRect tileOf(qint64 key) const;
    QRect targetOf(int panel, qint64 remnantKey) const;

public slots:
    void setScale(int scale);
    void choosePanelSheet(int panel);     // "Панель 1", "Панель 2"
    void setPanelSheet(int panel, int num);
    void toggleRemnantView(bool on);      // "Остатки"
    void setDirection(Direction d);       // "Продольный", "Поперечный"
    void overlapCheck();                  // "Проверка наложения"
    void setMin10(bool on);               // "Мин.остаток 10х10"
    void calculateRemnants();             // "Расчет остатков"
    void toggleFreeMode();                // "Свободно" / "По углам остатка"
    void resetSelection();                // "Сброс"
    void addBlank();                      // "Добавить заготовку"
    void turnSelected();                  // "Поворот на 90 гр."
    void deleteSelected();                // "Удалить"
    void exitWithSave();                  // "Выход"
    void exitWithoutSave();               // "Выход без сохранения"
    void about();                         // "О программе"
    void undo();
    void redo();
    // The windows follow the session after an undo or a redo.
    void showRestoredState();
    void redrawAll();
    void redrawPanel(int panel) { redrawSheet(panel); }

    // Selecting and dropping, as the mouse does.
    void selectPiece(qint64 key, Area from);
    void dropOnTarget(int panel, qint64 remnantKey, QPoint inTarget);   // panel 3: the block field
    void storeClicked();
    HoverAnswer hoverTarget(int panel, qint64 remnantKey, QPoint inTarget);
    bool selectedFits(int panel, qint64 remnantKey) const;

signals:
    void selectionChanged();

protected:
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildActions();
    void buildLayout(bool trelmPanel);
    void redrawSheet(int panel);
    void redrawStore();
    void recomputeShown();
    void showTargets();
    void updateCommands();
    void updateStatus();
    // Where the part would go for a pointer at inTarget of the remnant.
    std::optional<QPointF> dropPosition(int panel, qint64 remnantKey, QPoint inTarget, QRect* outline) const;
    int sheetOfPanel(int panel) const;
    PanelView* viewOfPanel(int panel) const;
    TileLook tileFor(const Piece& p, QRect rect) const;

    Session& m_s;
    int m_scale = 9;
    int m_sheet[2] = {0, 0};
    qint64 m_selected = 0;
    Area m_selArea = Area::None;
    bool m_freeMode = false;
    bool m_closing = false;
    QVector<Piece> m_targets[3];
    QHash<qint64, QRect> m_storeRects;

    PanelView* m_panel[2] = {nullptr, nullptr};
    QToolButton* m_sheetButton[2] = {nullptr, nullptr};
    PanelView* m_store = nullptr;
    BlockFieldPanel* m_blockField = nullptr;
    QScrollArea* m_sheetArea = nullptr;
    QSlider* m_slider = nullptr;
    QCheckBox* m_min10 = nullptr;
    QCheckBox* m_storeFollows = nullptr;
    QLabel* m_kf = nullptr;
    QLabel* m_xy = nullptr;
    QLabel* m_pan = nullptr;
    QLabel* m_material = nullptr;
    QProgressBar* m_progress = nullptr;   // the gauge of the save

    QToolButton* m_scaleButton = nullptr;
    QAction* m_panel1 = nullptr;
    QAction* m_panel2 = nullptr;
    QAction* m_remnants = nullptr;
    QAction* m_move = nullptr;
    QAction* m_along = nullptr;
    QAction* m_cross = nullptr;
    QAction* m_overlap = nullptr;
    QAction* m_calc = nullptr;
    QAction* m_free = nullptr;
    QAction* m_reset = nullptr;
    QAction* m_blank = nullptr;
    QAction* m_turn = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_fieldToggle = nullptr;
    QMenu* m_popup = nullptr;
};

} // namespace sarnelo::editor
