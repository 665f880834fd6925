#pragma once
// "Выбор листа для панели N": the editor's sheets as small drawings, 20 to a
// page, a click choosing the sheet of the panel; its pop-up menu "Добавить"
// brings a free stock sheet into the editor.

#include <QDialog>

class QGridLayout;
class QHBoxLayout;

namespace sarnelo::editor {

class Session;

class SheetChooser : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPerPage = 20;
    static constexpr double kScale = 20;   // millimetres per pixel

    // otherSheet: the sheet the other panel shows (it cannot be chosen).
    SheetChooser(Session& session, int panel, int otherSheet, QWidget* parent = nullptr);

    int chosen() const { return m_chosen; }
    int page() const { return m_page; }
    int pageCount() const;
    void showPage(int page);
    // A click on the small drawing of sheet NUM.
    void choose(int num);
    // "Добавить": the list of free sheets, then the question.
    void addSheet();
    // The free sheet chosen in that list joins the editor (after the question).
    bool addFreeSheet(int num);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void rebuild();

    Session& m_s;
    int m_other;
    int m_chosen = 0;
    int m_page = 0;
    QGridLayout* m_grid = nullptr;
    QHBoxLayout* m_pages = nullptr;
};

} // namespace sarnelo::editor
