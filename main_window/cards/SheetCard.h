#pragma once
// The sheet card "Материал": one row of stock (RLST), a whole sheet or a
// remnant, new or existing.

#include "CardSupport.h"
#include "main_window/CardInputs.h"
#include "main_window/MainWindowHooks.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sarnelo {

class KindsDirectory;
class PictureBox;

class SheetCard : public QDialog {
    Q_OBJECT
public:
    // The card edits the process's sheet inputs (sheetCardInputs()), which
    // keep their values between openings and are filled by the main window's
    // "Копировать материал". `kinds` serves the picture click (may be null).
    SheetCard(const CardEnvironment& env, SheetInputs& inputs, KindsDirectory* kinds, QWidget* parent = nullptr);
    ~SheetCard() override;

    // Opens the card modally for the row nblst (0: a new row of the list,
    // with the sheet/remnant choice enabled). Returns the card's record: the
    // NBLST saved, or the row opened; 0 when a new row was not saved. The
    // change flags (listChanged()) tell the main window what to reread.
    int open(int nblst, int list);

    // What an opening does before the window is shown.
    void activate(int nblst, int list);
    int record() const { return m_record; }
    bool linearFlag() const;

    // Choosing the kind ("Добавить материал из списка") for the picture click,
    // positioned on a kind key; by default the kinds directory given.
    std::function<std::optional<KindChoice>(int nbgrp)> chooseKind;

public slots:
    void save();
    void exitCard();
    void pickKind();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void buildUi();
    void toWidgets();
    void fromWidgets();
    void lookupKind();
    void fillKindLists();

    CardEnvironment m_env;
    SheetInputs& m_in;
    int m_record = 0;
    std::optional<RecordSet> m_asRead;   // the row as the card read it
    int m_list = 0;
    int m_kindKey = 0;
    bool m_loading = false;

    QLineEdit* m_article = nullptr;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_width = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_material = nullptr;
    QComboBox* m_thickness = nullptr;
    QLineEdit* m_count = nullptr;
    QLineEdit* m_note = nullptr;
    QComboBox* m_status = nullptr;
    QLabel* m_cell = nullptr;
    QComboBox* m_unit = nullptr;
    PictureBox* m_picture = nullptr;
    std::array<QLineEdit*, 5> m_route{};
};

} // namespace sarnelo
