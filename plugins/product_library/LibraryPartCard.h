#pragma once
// The library's part card "Деталь": one part of a library product. It edits
// the same input texts as the main program's part card and follows its rules
// (blank size, orientation swap, edge choice, number checks); what it stores
// is a row of RIZDS.

#include "LibraryCardLogic.h"
#include "LibraryDialogs.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace sarnelo {
class EdgesDirectory;
class PictureBox;
struct EdgeChoice;
}

namespace sarnelo::library {

class LibraryPartCard : public QDialog {
    Q_OBJECT
public:
    LibraryPartCard(const CardEnvironment& env, QWidget* parent = nullptr);

    // Opens for the part (0: a new part of the product); returns the key
    // stored, or 0 when closed without storing.
    int open(int part, int product);
    void activate(int part, int product);
    // "Запись": stores and closes; false (the card stays open) when an input
    // is not a number — the field is named and nothing is stored.
    bool saveAndClose();

    // The inputs as they stand in the window.
    const PartInputs& inputs();
    const PartCardExtras& extras();
    QComboBox* orientationBox() const { return m_orientation; }
    QLineEdit* input(const QString& objectName) const;

    std::function<std::optional<ReplacePanel::Kind>()> chooseKind;
    std::function<std::optional<EdgeChoice>(std::array<bool, 4>& sides)> chooseEdge;

public slots:
    void orientationChosen(int index);
    void chooseEdgeFor(int side);
    void removeEdgesCommand();
    void allowanceCommand(bool curved, bool put);

private:
    void buildUi();
    void gather();
    void scatter();
    void recomputeBlank();
    void showKindPicture();
    // The input a message about a field points at.
    QWidget* fieldWidget(int field) const;

    CardEnvironment m_env;
    PartInputs m_in;
    PartCardExtras m_ex;
    int m_part = 0;
    int m_product = 0;
    int m_applied = 0;
    int m_stored = 0;

    QLineEdit *m_number, *m_gd1, *m_gd2, *m_gp1, *m_gp2, *m_gpk1, *m_gpk2, *m_g1, *m_g2, *m_count, *m_prim,
        *m_kodak, *m_fastening;
    QComboBox *m_tmat, *m_mat, *m_g3, *m_orientation;
    std::array<QLineEdit*, 4> m_grooveA{}, m_grooveF{}, m_edgeName{}, m_edge{};
    std::array<QCheckBox*, 4> m_edgeDrill{};
    QCheckBox *m_faceA, *m_faceF, *m_curved;
    PictureBox* m_picture = nullptr;
};

} // namespace sarnelo::library
