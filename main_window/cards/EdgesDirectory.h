#pragma once
// "Справочник кромочных материалов": the edge bands (RKRM), kept by the user
// and chosen from by the part card for one or more sides of a part.

#include "CardSupport.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace sarnelo {

class PictureBox;
class RecordGrid;

// An edge band chosen for the part card.
struct EdgeChoice {
    QString name;      // KrmName
    double g3 = 0;     // thickness
};

class EdgesDirectory : public QDialog {
    Q_OBJECT
public:
    // 0 upkeep, 1 choosing for the part card, 2 a row was chosen.
    enum class Mode { Upkeep = 0, Choosing = 1, Chosen = 2 };
    enum class PanelState { None = 0, Adding = 1, Editing = 2 };

    explicit EdgesDirectory(const CardEnvironment& env, QWidget* parent = nullptr);
    ~EdgesDirectory() override;

    // The main window's "Справочник кромочных материалов" (modal).
    void openDirectory();
    // Choosing for the part card: `sides` (B, C, D, E) are the ticks shown;
    // the user may tick more. On a choice (double click) the ticks are read
    // back into `sides` and the chosen band returned; otherwise nothing, and
    // `sides` is left as it was.
    std::optional<EdgeChoice> choose(std::array<bool, 4>& sides);

    // What an opening does before the window is shown (tests drive the
    // window from here without a modal loop).
    void activate(Mode mode);
    Mode mode() const { return m_mode; }
    PanelState panelState() const { return m_panel; }
    std::array<bool, 4> sideTicks() const;
    void setSideTicks(const std::array<bool, 4>& sides);
    std::optional<EdgeChoice> currentEdge() const;
    RecordGrid* grid() const { return m_grid; }

    // The texture file chooser; the file name without folder, empty when
    // cancelled. Replaceable for tests.
    std::function<QString()> pickTextureFile;

public slots:
    void addEdge();
    void editEdge();
    void removeEdge();
    void savePanel();
    void closePanel();
    void gridDoubleClicked();
    void exitDirectory();

protected:
    void reject() override;

private:
    void buildUi();
    void reload(int keepKey);
    void showRowPicture();
    void setPanelOpen(bool open);
    QString chooseFile();

    CardEnvironment m_env;
    RecordSet m_rows;
    Mode m_mode = Mode::Upkeep;
    PanelState m_panel = PanelState::None;
    int m_editKey = 0;

    QWidget* m_toolbar = nullptr;
    RecordGrid* m_grid = nullptr;
    PictureBox* m_picture = nullptr;
    QGroupBox* m_sidesBox = nullptr;
    std::array<QCheckBox*, 4> m_sides{};
    QGroupBox* m_panelBox = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_thickness = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_exitButton = nullptr;
};

} // namespace sarnelo
