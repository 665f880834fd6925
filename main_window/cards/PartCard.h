#pragma once
// The part card "Деталь": creates and edits one part (RDET) with its
// material kind, sizes, allowances, grain, and per side the edge band, the
// grooves and the drilling; opens the block dialog for blocks.

#include "BlockDialog.h"
#include "EdgesDirectory.h"
#include "PartLogic.h"
#include "main_window/CardInputs.h"
#include "main_window/MainWindowHooks.h"

#include <QDialog>
#include <QHash>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QWidget;

namespace sarnelo {

class KindsDirectory;
class PictureBox;

class PartCard : public QDialog {
    Q_OBJECT
public:
    // The card edits the process's part inputs (partCardInputs()), which keep
    // their values between openings and are filled by the main window's
    // "Копировать деталь". `kinds` and `edges` serve the material and edge
    // choices (either may be null); the block dialog is the card's own.
    PartCard(const CardEnvironment& env, PartInputs& inputs, KindsDirectory* kinds, EdgesDirectory* edges,
             QWidget* parent = nullptr);
    ~PartCard() override;

    // Opens the card modally for the part nbdet (0: a new part of the list).
    // partsListEmpty: the main window shows no parts (DialogDet position 6).
    // Returns the card's record: the NBDET last saved, or the part opened; 0
    // when a new part was not saved. The change flags (listChanged()) tell
    // the main window what to reread.
    int open(int nbdet, int list, bool partsListEmpty = false);

    // What an opening does before the window is shown; tests drive the card
    // from here without a modal loop.
    void activate(int nbdet, int list, bool partsListEmpty = false);
    int record() const { return m_record; }
    const BlockState& blockState() const { return m_block; }
    const KindValues& kindValues() const { return m_kind; }
    int appliedOrientation() const { return m_applied; }
    bool saveOnClose() const { return m_saveOnClose; }
    bool linearFlag() const;
    PartCardExtras& extras() { return m_ex; }
    // The card's inputs as they stand in the window.
    const PartInputs& inputs();

    // The choices the card asks for; by default the directories given and the
    // card's block dialog. Replaceable for tests and by the program.
    std::function<std::optional<KindChoice>(int nbgrp)> chooseKind;
    std::function<std::optional<EdgeChoice>(std::array<bool, kSides>& sides)> chooseEdge;
    std::function<int(const BlockRequest&)> openBlock;
    // "Сервис" — "Калькулятор" [F2]: starts the calculator (set by the program).
    std::function<void()> calculator;

public slots:
    // "Запись": checks (DialogDet position 7), saves and closes; false when
    // the card stays open.
    bool saveAndClose();
    // "Выход": closes without saving (but saves once more after a block
    // change); a new part's counted-up number is put back.
    void exitCard();
    void blockCommand();
    void chooseEdgeFor(int side);
    void chooseMaterialKind();
    void addAllowance();
    void addCurveAllowance();
    void removeAllowance();
    void removeCurveAllowance();
    void removeAllEdges();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void buildUi();
    QWidget* buildPartGroup();
    QWidget* buildMaterialGroup();
    QWidget* buildSizeGroup();
    QWidget* buildSidesDiagram();
    QWidget* buildSideGroup(int side);
    QWidget* buildTechnologyGroup();
    void buildMenu(QMenuBar* bar);
    void setRouteKey(QWidget* input, int nbCol);

    // Reads the part NBDET into the card's values; false when it is gone.
    bool readRecord(int nbdet);
    void toWidgets();
    void fromWidgets();
    void recomputeBlank();
    void orientationChosen(int index);
    void kindInputsChanged();
    void loadKindValues();
    void showEdgePictures();
    void showBlockState();
    void focusField(PartField field);
    bool store(bool withChecks);
    // Reads the card's row again: what a later save compares with.
    void rememberRow();
    bool navigate(QWidget* input, bool up);
    QWidget* routeInput(QObject* watched) const;

    CardEnvironment m_env;
    PartInputs& m_in;
    PartCardExtras m_ex;
    CardSettings m_settings;
    KindValues m_kind;
    BlockState m_block;
    QHash<int, CardRouteStep> m_route;
    QHash<int, QWidget*> m_routeInputs;
    int m_record = 0;
    std::optional<RecordSet> m_asRead;   // the row as the card last read or wrote it
    int m_list = 0;
    int m_applied = 0;
    QString m_numberAtOpening;
    bool m_saveOnClose = false;
    bool m_loading = false;
    BlockDialog* m_blockDialog = nullptr;

    QComboBox* m_order = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_count = nullptr;
    QComboBox* m_orientation = nullptr;
    QLineEdit* m_note = nullptr;
    QLineEdit* m_drawing = nullptr;
    QCheckBox* m_repeatDrawing = nullptr;
    QLabel* m_kindLine = nullptr;
    QLabel* m_blockNumber = nullptr;
    QPushButton* m_blockButton = nullptr;

    QWidget* m_materialGroup = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_material = nullptr;
    QPushButton* m_materialButton = nullptr;
    QComboBox* m_thickness = nullptr;
    QComboBox* m_unit = nullptr;
    PictureBox* m_materialPicture = nullptr;

    QWidget* m_sizeGroup = nullptr;
    QLineEdit* m_gd1 = nullptr;
    QLineEdit* m_gd2 = nullptr;
    QLineEdit* m_gp1 = nullptr;
    QLineEdit* m_gp2 = nullptr;
    QLineEdit* m_gpk1 = nullptr;
    QLineEdit* m_gpk2 = nullptr;
    QLineEdit* m_g1 = nullptr;
    QLineEdit* m_g2 = nullptr;

    std::array<QLineEdit*, kSides> m_edgeName{};
    std::array<QLineEdit*, kSides> m_edgeThickness{};
    std::array<QCheckBox*, kSides> m_repeatName{};
    std::array<QCheckBox*, kSides> m_repeatThickness{};
    std::array<QLineEdit*, kSides> m_grooveA{};
    std::array<QLineEdit*, kSides> m_grooveF{};
    std::array<QCheckBox*, kSides> m_drill{};
    std::array<PictureBox*, kSides> m_edgePicture{};

    QComboBox* m_curvilinear = nullptr;
    QCheckBox* m_faceA = nullptr;
    QCheckBox* m_faceF = nullptr;
    QLineEdit* m_fastening = nullptr;

    QPushButton* m_saveButton = nullptr;
    QPushButton* m_exitButton = nullptr;
};

} // namespace sarnelo
