#pragma once
// "Общие параметры раскроя": the settings row RCNF and RPath.ini in one
// modal dialog. "&Записать" saves and keeps the dialog open, "&Выход" closes
// it. The loading, checking and saving are done by database/Parameters.

#include "database/Parameters.h"
#include "common/Database.h"

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace sarnelo {

struct AppDirs;

class ParametersDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParametersDialog(QWidget* parent = nullptr);

    // LoadParams: fills the dialog from the row and RPath.ini.
    bool load(const Database& db, const AppDirs& dirs);
    // SaveParams; false when a number was refused (its field gets the focus).
    bool save();

    ParameterValues values() const;
    // The dialog differs from what was last loaded or written.
    bool hasUnsavedChanges() const;
    void setValues(const ParameterValues& values);

    // The number field's input (for the focus and for tests).
    QLineEdit* numberEdit(NumericField field) const { return m_numbers[size_t(field)]; }
    // The Нет/Да or index choice of a DialogDet position (nullptr for check boxes).
    QComboBox* dialogChoice(int position) const { return m_choices[position]; }
    QCheckBox* dialogCheck(int position) const { return m_checks[position]; }
    QTabWidget* tabs() const { return m_tabs; }

    // Choosers; replaced by tests. They return an empty text / an invalid
    // colour when the user cancels.
    std::function<QString(QWidget* parent, const QString& prompt, const QString& start)> chooseDirectory;
    std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filter)> chooseFile;
    std::function<QColor(QWidget* parent, const QColor& initial)> chooseColour;

public slots:
    // Asks before edits are thrown away ("Да" writes them, "Отмена" stays).
    void reject() override;
    void chooseTrelmDirectory();
    void chooseExportDirectory();
    void connectPrototypes();
    void choosePrintProgram();
    void chooseExternalProgram(int which);

private:
    QWidget* geometryPage();
    QWidget* mapsPage();
    QWidget* archivePage();
    QWidget* foldersPage();
    QWidget* dialogsPage();
    QLineEdit* numberField(NumericField field, const char* name);
    // A row of a grid: the caption (its "&" letter reaching the field), the
    // number field and its unit.
    void numberRow(QGridLayout* grid, int row, const QString& caption, NumericField field, const char* name,
                   const QString& unitText);
    QComboBox* yesNo(int position, const char* name);
    void colourRow(QWidget* parent, QGridLayout* grid, int row, const QString& caption, int which);
    void setColour(int which, int value);
    void updateDependentControls();

    Database m_db;
    ParameterValues m_stored;   // as loaded or last written
    QString m_progDir;
    QString m_homeDir;    // where RPath.ini is kept
    QString m_dataDir;

    QTabWidget* m_tabs;
    std::array<QLineEdit*, kNumericFieldCount> m_numbers{};
    std::array<QComboBox*, kDialogDetLength + 1> m_choices{};
    std::array<QCheckBox*, kDialogDetLength + 1> m_checks{};

    QLineEdit* m_progPath;
    QLineEdit* m_trelmRun;
    QPushButton* m_trelmRunButton;
    QLineEdit* m_expPath;
    QLineEdit* m_macPath;
    QLineEdit* m_prnPath;
    QLineEdit* m_kod;

    QCheckBox* m_chDelta;
    QCheckBox* m_chDeltaK;
    QCheckBox* m_kr1;
    QCheckBox* m_pr1;
    QCheckBox* m_ckd;
    QCheckBox* m_txp;
    QCheckBox* m_krm;
    QCheckBox* m_utkOst;
    QCheckBox* m_arc1;
    QCheckBox* m_arc2;
    QCheckBox* m_arc3;
    QCheckBox* m_arc4;
    QButtonGroup* m_rasCol;
    std::array<QLabel*, 3> m_colourLabels{};
    std::array<int, 3> m_colours{};
    std::array<QButtonGroup*, 3> m_fonts{};

    QFrame* m_checksPanel;
    std::array<QWidget*, 3> m_externalRows{};
    std::array<QLineEdit*, 3> m_forms{};
    std::array<QLineEdit*, 3> m_programs{};
};

} // namespace sarnelo
