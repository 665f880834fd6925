#pragma once
// "Справочник  видов  листовых  материалов" of the library (RGRPI): kept by
// the user, and chosen from when materials are replaced or the part card's
// picture is clicked.

#include "LibraryDialogs.h"
#include "main_window/cards/CardSupport.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace sarnelo {
class PictureBox;
class RecordGrid;
}

namespace sarnelo::library {

class LibraryKindsDirectory : public QDialog {
    Q_OBJECT
public:
    explicit LibraryKindsDirectory(const CardEnvironment& env, QWidget* parent = nullptr);

    void openDirectory();
    // Choosing mode: the editing commands hidden, a double-click chooses.
    std::optional<ReplacePanel::Kind> choose();
    // What an opening does before the window is shown (tests).
    void activate(bool choosing);
    RecordGrid* grid() const { return m_grid; }
    std::optional<ReplacePanel::Kind> currentKind();

    std::function<QString()> pickTextureFile;

public slots:
    void addKind();
    void editKind();
    void removeKind();
    void savePanel();
    void sortBy(int column);

private:
    void reload(int keepKey);
    void showRowPicture();

    CardEnvironment m_env;
    RecordSet m_rows;
    RecordGrid* m_grid = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_panel = nullptr;
    QLineEdit* m_tmat = nullptr;
    QLineEdit* m_mat = nullptr;
    QLineEdit* m_g3 = nullptr;
    QLineEdit* m_file = nullptr;
    QCheckBox* m_inUse = nullptr;
    PictureBox* m_picture = nullptr;
    bool m_choosing = false;
    int m_editKey = 0;
    int m_sortIndex = 0;
    std::optional<ReplacePanel::Kind> m_chosen;
};

} // namespace sarnelo::library
