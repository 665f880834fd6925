/*
 * Creates every directory and card once for the whole run and wires them into the main window's
 * hooks. The hooks capture this object, so it must outlive them. The part card receives the kinds
 * and edges directories, and the sheet card the kinds directory, as plain pointers to objects this
 * class owns.
 */
#include "CardWindows.h"

#include "CellsDirectory.h"
#include "EdgesDirectory.h"
#include "KindsDirectory.h"
#include "OrdersDirectory.h"
#include "PartCard.h"
#include "SheetCard.h"
#include "UnitsDirectory.h"

namespace sarnelo {

CardWindows::CardWindows(const CardEnvironment& env, PartInputs& partInputs, SheetInputs& sheetInputs,
                         QWidget* parent)
    : m_kinds(std::make_unique<KindsDirectory>(env, parent)),
      m_edges(std::make_unique<EdgesDirectory>(env, parent)),
      m_units(std::make_unique<UnitsDirectory>(env, parent)),
      m_orders(std::make_unique<OrdersDirectory>(env, parent)),
      m_cells(std::make_unique<CellsDirectory>(env, parent)),
      m_partCard(std::make_unique<PartCard>(env, partInputs, m_kinds.get(), m_edges.get(), parent)),
      m_sheetCard(std::make_unique<SheetCard>(env, sheetInputs, m_kinds.get(), parent))
{
}

CardWindows::~CardWindows() = default;

void CardWindows::install(MainWindowHooks& hooks, std::function<bool()> partsListEmpty,
                          std::function<void()> calculator)
{
    // A missing calculator leaves the part card's own one in place.
    if (calculator)
        m_partCard->calculator = std::move(calculator);
    hooks.partCard = [this, empty = std::move(partsListEmpty)](int nbdet, int list) {
        // With no partsListEmpty given, the card opens as if the list were not empty.
        return m_partCard->open(nbdet, list, empty ? empty() : false);
    };
    hooks.sheetCard = [this](int nblst, int list) { return m_sheetCard->open(nblst, list); };
    hooks.kindsDirectory = [this] { m_kinds->openDirectory(); };
    hooks.chooseKind = [this] { return m_kinds->choose(); };
    hooks.edgesDirectory = [this] { m_edges->openDirectory(); };
    hooks.unitsDirectory = [this] { m_units->openDirectory(); };
    hooks.ordersDirectory = [this] { m_orders->openDirectory(); };
    hooks.cellsDirectory = [this](const QString& numCell) { m_cells->openDirectory(numCell); };
    hooks.putIntoCell = [this](int nblst, double g1, double g2, double g3) {
        m_cells->openForRemnant(nblst, g1, g2, g3);
    };
}

} // namespace sarnelo
