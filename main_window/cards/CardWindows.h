#pragma once
// The cards and directories of the main program, created once for the whole
// run, and their connection to the main window's hooks.

#include "CardSupport.h"
#include "main_window/CardInputs.h"
#include "main_window/MainWindowHooks.h"

#include <functional>
#include <memory>

class QWidget;

namespace sarnelo {

class CellsDirectory;
class EdgesDirectory;
class KindsDirectory;
class OrdersDirectory;
class PartCard;
class SheetCard;
class UnitsDirectory;

class CardWindows {
public:
    // The cards edit the given inputs (the process's partCardInputs() and
    // sheetCardInputs(), shared with the main window's copy and paste).
    CardWindows(const CardEnvironment& env, PartInputs& partInputs, SheetInputs& sheetInputs,
                QWidget* parent = nullptr);
    ~CardWindows();

    KindsDirectory& kinds() { return *m_kinds; }
    EdgesDirectory& edges() { return *m_edges; }
    UnitsDirectory& units() { return *m_units; }
    OrdersDirectory& orders() { return *m_orders; }
    CellsDirectory& cells() { return *m_cells; }
    PartCard& partCard() { return *m_partCard; }
    SheetCard& sheetCard() { return *m_sheetCard; }

    // Sets the hooks partCard, sheetCard, kindsDirectory, chooseKind,
    // edgesDirectory, unitsDirectory, ordersDirectory, cellsDirectory and
    // putIntoCell. `partsListEmpty` tells the part card
    // whether the main window shows no parts (DialogDet position 6); the
    // calculator is the part card's "Калькулятор".
    void install(MainWindowHooks& hooks, std::function<bool()> partsListEmpty = {},
                 std::function<void()> calculator = {});

private:
    std::unique_ptr<KindsDirectory> m_kinds;
    std::unique_ptr<EdgesDirectory> m_edges;
    std::unique_ptr<UnitsDirectory> m_units;
    std::unique_ptr<OrdersDirectory> m_orders;
    std::unique_ptr<CellsDirectory> m_cells;
    std::unique_ptr<PartCard> m_partCard;
    std::unique_ptr<SheetCard> m_sheetCard;
};

} // namespace sarnelo
