#pragma once
// The cutting run dialog "Сарнело варианта": the variant name, the stock and
// method choices, the run log, the two gauges, the stop button honoured
// between material kinds, the remembered choices ("Сохранить ") and the
// variant number taken from an external program. It drives CuttingRun and,
// at the end, opens the variant browser on the new variant. It is shown
// without blocking the main window and stays responsive during a long run.

#include "common/Database.h"
#include "cutting/CuttingRun.h"
#include "cutting/RunReporter.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace sarnelo {

struct AppDirs;
class VariantBrowser;

// What the main window's filters hold: "Все" means no filter.
struct RunFilters {
    QString tmat = kAllFilter;
    QString mat = kAllFilter;
    QString thickness = kAllFilter;   // as the thickness list shows it ("0.##")
    QString order = kAllFilter;       // order filter text: "Все" or an order number
};

// The main window as the run sees it. Every member may stay empty.
struct CuttingRunHost {
    std::function<RunFilters()> filters;
    // Rows of the main window's part list (-1 or unset: the run counts them).
    std::function<int()> visiblePartCount;
    // "Экспресс сарнело" checked: the three kind filters back to "Все", lists reloaded.
    std::function<void()> resetKindFilters;
    // The part and stock grids frozen while the run goes.
    std::function<void(bool frozen)> freezeLists;
    // After the browser closed: kinds, stock and parts reloaded.
    std::function<void()> reloadLists;
    // The main window maximised before the browser is shown.
    std::function<void()> maximize;
};

class CuttingRunDialog : public QDialog, private RunReporter {
    Q_OBJECT
public:
    // db and dirs are the program's (they may be filled after construction).
    CuttingRunDialog(const Database& db, const AppDirs& dirs, QWidget* parent = nullptr);
    ~CuttingRunDialog() override;

    void setHost(CuttingRunHost host) { m_host = std::move(host); }
    // The browser shown at the end of a run (the dialog makes its own when none is set).
    void setBrowser(VariantBrowser* browser) { m_browser = browser; }
    // Replaces the opening of the browser (tests): variant (0 when nothing
    // was calculated) and its name.
    using BrowserOpener = std::function<void(qint64 nbvr, const QString& name)>;
    void setBrowserOpener(BrowserOpener opener) { m_opener = std::move(opener); }

    // The remembered choices of the settings row (RRCMB5, RRCMB6,
    // RRCBRasOst, RRCMBRez, RRCBLists) into the controls.
    void loadRememberedChoices();
    // The main window's sheet status filter changed.
    void setMaterialStatus(int index);

    // Empties the run log (the main window does it at its first activation).
    void clearLog();

    // "Произвести сарнело" of the main window: the variant name (the order
    // filter or RCNF.KOD; nothing leaves the field), the button for the
    // external variant number, then the dialog shown without waiting.
    void openFor(const std::optional<QString>& variantName, bool externalNumber);

    // The options the controls and the host's filters give now.
    CuttingOptions options() const;
    bool isRunning() const { return m_running; }
    const CuttingResult& lastResult() const { return m_result; }
    QString logText() const;

    // Controls, for tests and the screenshots.
    QLineEdit* nameEdit() const { return m_name; }
    QToolButton* externalNumberButton() const { return m_external; }
    QComboBox* materialStatus() const { return m_status; }
    QCheckBox* remnants() const { return m_remnants; }
    QComboBox* remnantDirection() const { return m_direction; }
    QCheckBox* express() const { return m_express; }
    QComboBox* method() const { return m_method; }
    QComboBox* linearMethod() const { return m_linear; }
    QSpinBox* threshold() const { return m_threshold; }
    QSpinBox* coefficient() const { return m_coefficient; }
    QWidget* thresholdPanel() const { return m_thresholdPanel; }
    QWidget* coefficientPanel() const { return m_coefficientPanel; }
    QWidget* searchTimePanel() const { return m_timePanel; }
    QDoubleSpinBox* searchTime() const { return m_searchTime; }
    QSpinBox* bookSheets() const { return m_book; }
    QComboBox* sheetOrder() const { return m_sheetOrder; }
    QPlainTextEdit* log() const { return m_log; }
    QLabel* statusLine() const { return m_statusLine; }
    QProgressBar* gauge1Bar() const { return m_gauge1; }
    QProgressBar* gauge2Bar() const { return m_gauge2; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* exitButton() const { return m_exit; }
    QTimer* timer1() { return &m_timer1; }

public slots:
    void startRun();            // "Произвести сарнело..."
    void requestStop();         // "СТОП ..."
    void saveChoices();         // "Сохранить "
    void takeExternalNumber();  // "..."
    void pollExternalNumber();  // a tick of Timer1
    void updateMethodPanel();
    void helpSettings();
    void helpTechnology();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // RunReporter.
    void log(const QString& line) override;
    void gauge1(int position, int maximum) override;
    void gauge2(int position, int maximum) override;
    void status(const QString& text) override;
    void title(const QString& text) override;
    void processEvents() override;
    bool stopRequested() const override { return m_stopRequested; }
    void clearStopRequest() override { m_stopRequested = false; }

    void buildWindow();
    void setRunning(bool running);
    void openBrowser(qint64 nbvr, const QString& name);

    const Database& m_db;
    const AppDirs& m_dirs;
    CuttingRunHost m_host;
    VariantBrowser* m_browser = nullptr;
    VariantBrowser* m_ownBrowser = nullptr;
    BrowserOpener m_opener;
    bool m_running = false;
    bool m_stopRequested = false;
    CuttingResult m_result;

    QMenuBar* m_menu = nullptr;
    QLineEdit* m_name = nullptr;            // EVNAME
    QToolButton* m_external = nullptr;      // SBVUP3
    QComboBox* m_status = nullptr;          // CMB5
    QCheckBox* m_remnants = nullptr;        // CBRasOst
    QComboBox* m_direction = nullptr;       // CMBRez
    QCheckBox* m_express = nullptr;         // ChExpress
    QComboBox* m_method = nullptr;          // CMB6
    QComboBox* m_linear = nullptr;          // CMB7
    QWidget* m_thresholdPanel = nullptr;
    QSpinBox* m_threshold = nullptr;        // seMinCover
    QWidget* m_coefficientPanel = nullptr;
    QSpinBox* m_coefficient = nullptr;      // SpinEdit1
    QWidget* m_timePanel = nullptr;
    QDoubleSpinBox* m_searchTime = nullptr; // seconds per kind of the best-yield method
    QSpinBox* m_book = nullptr;             // sheets the saw cuts at once (BookSheets)
    QComboBox* m_sheetOrder = nullptr;      // cbLists
    QPlainTextEdit* m_log = nullptr;        // Memo1
    QLabel* m_statusLine = nullptr;         // LCONTROL
    QProgressBar* m_gauge1 = nullptr;
    QProgressBar* m_gauge2 = nullptr;
    QPushButton* m_run = nullptr;           // BtnRas
    QPushButton* m_stop = nullptr;          // BTNSTOP
    QPushButton* m_exit = nullptr;          // BitBtn2
    QWidget* m_choices = nullptr;
    QTimer m_timer1;
};

} // namespace sarnelo
