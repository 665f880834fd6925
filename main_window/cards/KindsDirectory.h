#pragma once
// "Справочник  видов  листовых  материалов": the material kinds (RGRP), kept
// by the user and chosen from by the main window, the part card and the
// sheet card ("Добавить материал из списка").

#include "CardSupport.h"
#include "DirectoryLogic.h"
#include "main_window/MainWindowHooks.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace sarnelo {

class PictureBox;
class RecordGrid;

class KindsDirectory : public QDialog {
    Q_OBJECT
public:
    // 0 directory, 1 choose; after a choice 2 until the caller has read it.
    enum class Mode { Directory = 0, Choose = 1, Chosen = 2 };
    enum class PanelState { None, Adding, Editing };

    explicit KindsDirectory(const CardEnvironment& env, QWidget* parent = nullptr);
    ~KindsDirectory() override;

    // The main window's "Справочник  видов  листовых  материалов" (modal).
    void openDirectory();
    // Choose mode (modal), positioned on the kind nbgrp (0: the first row).
    // The chosen kind, or nothing when the user left without choosing.
    std::optional<KindChoice> choose(int nbgrp = 0);

    // What an opening does before the window is shown; tests drive the
    // window from here without a modal loop.
    void activate(Mode mode, int nbgrp = 0);
    Mode mode() const { return m_mode; }
    PanelState panelState() const { return m_panel; }
    // The current row's kind (after a choice: the chosen one).
    std::optional<KindChoice> currentKind() const;
    int currentKey() const;
    int sortIndex() const { return m_sortIndex; }
    QString sortField() const { return m_sortField; }
    RecordGrid* grid() const { return m_grid; }

    // The texture file chooser ("Выберите файл текстуры" in LibDir): the file
    // name without folder, empty when cancelled. Replaceable for tests.
    std::function<QString()> pickTextureFile;

public slots:
    void addKind();
    void editKind();        // in choose mode: ends the choice
    void removeKind();
    void savePanel();
    void closePanel();
    void exitDirectory();
    void sortByColumn(int column);
    void pickPictureForRow();

protected:
    void reject() override;

private:
    void buildUi();
    void reload(int keepKey);
    void showRowPicture();
    void setPanelOpen(bool open);
    void panelFrom(const KindDraft& draft, bool identityEditable);
    KindDraft panelDraft() const;
    void updateKerfUnit();
    void paintHeader();
    QString chooseFile();

    CardEnvironment m_env;
    RecordSet m_rows;
    Mode m_mode = Mode::Directory;
    PanelState m_panel = PanelState::None;
    int m_editKey = 0;
    QString m_sortField;
    int m_sortIndex = 0;

    QWidget* m_toolbar = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    RecordGrid* m_grid = nullptr;
    PictureBox* m_picture = nullptr;

    QGroupBox* m_panelBox = nullptr;
    QLineEdit* m_type = nullptr;
    QLineEdit* m_material = nullptr;
    QLineEdit* m_thickness = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_fileButton = nullptr;
    QComboBox* m_unit = nullptr;
    QCheckBox* m_inUse = nullptr;
    QCheckBox* m_ownSettings = nullptr;
    QWidget* m_settingsPanel = nullptr;
    QLineEdit* m_trim = nullptr;
    QLineEdit* m_kerf = nullptr;
    QLabel* m_kerfUnit = nullptr;
};

} // namespace sarnelo
