#pragma once
// The windows the main window opens but does not own: the cards, the
// directories, the cutting run, the variant browser, the import from the
// design program. Each is a hook the program assigns once (main.cpp or the
// code of that window); until a hook is set its command does nothing (the
// import from the design program runs its own logic).
//
// After a card or directory returns, the main window reads and clears the
// process-wide change flags (listChanged(), common/UsageFlags.h) and rereads
// its lists as each command requires.

#include <QString>

#include <functional>
#include <optional>

namespace sarnelo {

class MainWindow;

// A material kind chosen in the kinds directory.
struct KindChoice {
    QString tmat;
    QString mat;
    double g3 = 0;
};

// What "Произвести сарнело" hands the cutting run window (shown without
// waiting). The run reads the main window's filters and part list through
// `window` (MainWindow::filters(), visiblePartCount(), resetKindFilters()).
struct CuttingRunRequest {
    // "Вариант": the order filter, or RCNF.KOD; nothing leaves the field as it is.
    std::optional<QString> variantName;
    bool externalNumber = false;  // show the button for the external variant number
    MainWindow* window = nullptr;
};

struct MainWindowHooks {
    // The part card for a part of the list (nbdet 0: a new part). Returns the
    // NBDET last saved by the card, 0 when nothing was saved.
    std::function<int(int nbdet, int list)> partCard;
    // The sheet card (nblst 0: a new row, with the sheet/remnant choice
    // enabled). Returns the NBLST last saved, 0 when nothing was saved.
    std::function<int(int nblst, int list)> sheetCard;

    // "Справочник  видов  листовых  материалов".
    std::function<void()> kindsDirectory;
    // The kinds directory in choose mode; the chosen kind, or nothing.
    std::function<std::optional<KindChoice>()> chooseKind;
    // "Справочник кромочных материалов".
    std::function<void()> edgesDirectory;
    // "Справочник заказов".
    std::function<void()> ordersDirectory;
    // "Справочник единиц измерения".
    std::function<void()> unitsDirectory;
    // "Справочник ячеек хранения остатков", its find box preset to a cell number.
    std::function<void(const QString& numCell)> cellsDirectory;
    // The cells directory in put mode for a remnant without a cell.
    std::function<void(int nblst, double g1, double g2, double g3)> putIntoCell;

    // The cutting run window "Сарнело варианта", shown without waiting.
    std::function<void(const CuttingRunRequest&)> cuttingRun;
    // A change of the sheet status filter, for the cutting run's selector.
    std::function<void(int status)> statusFilterChanged;
    // The variant browser, shown modally; true when it changed parts or stock.
    std::function<bool(const QString& progDir, bool externalButton)> variantBrowser;
    // Replaces the import of the design program's exchange file (LoadCustDet,
    // CadImport.h) that the main window runs itself; the caller has checked
    // that the file exists and rereads its lists after.
    std::function<void(MainWindow& window)> cadImport;
    // Work of the other windows at the main window's first activation (the
    // cutting run's remembered choices, the browser's picture width ...).
    std::function<void(MainWindow& window)> firstActivation;
    // "&О программе"; the built-in about box when not set.
    std::function<void()> aboutBox;
};

MainWindowHooks& mainWindowHooks();

} // namespace sarnelo
