#pragma once
// "Поле блоков": the block field beside the sheets, with its tool bar
// (make, change, finish, delete a block; its kerf and size; fitting the size
// to the parts) and the field's drawing.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace sarnelo::editor {

class EditorWindow;
class PanelView;

class BlockFieldPanel : public QWidget {
    Q_OBJECT
public:
    BlockFieldPanel(EditorWindow& window, QWidget* parent = nullptr);

    PanelView* view() const { return m_view; }
    void showField(bool shown);
    void resetState();
    void redraw();
    void updateCommands();
    // The session's block state was put back (undo, redo).
    void stateRestored();
    // The finished block was taken out of the field to be placed.
    void blockTaken() {}

    // The commands of the tool bar.
    void create();        // "Создать"
    void change();        // "Изменить"
    void finish();        // "Сохранить"
    void remove();        // "Удалить"
    void fit();           // ">:<"
    void applyKerf();     // "Ширина пропила"
    void applySize();     // "Ширина", "Высота"
    void fieldClicked();  // a click on the field's background

    QLineEdit* kerfEdit() const { return m_kerf; }
    QLineEdit* widthEdit() const { return m_width; }
    QLineEdit* heightEdit() const { return m_height; }
    QString numberText() const;
    QToolButton* moveButton() const { return m_move; }

private:
    void showSize();
    void changed();

    EditorWindow& m_w;
    PanelView* m_view;
    QToolButton* m_create;
    QToolButton* m_change;
    QToolButton* m_finish;
    QToolButton* m_delete;
    QToolButton* m_fit;
    QToolButton* m_move;
    QLineEdit* m_kerf;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QLineEdit* m_number;
};

} // namespace sarnelo::editor
