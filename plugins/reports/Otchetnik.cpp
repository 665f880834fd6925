// The plug-in Otchetnik: the source-data lists of the main window, the
// documents and technology cards of a variant, and the (empty) block reports.
// Each entry opens the database of the folder it is given and shows its
// dialog modally until the user closes it; every entry returns 0 and lets no
// exception out.

#include "ReportDialogs.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/gui/MessageBoxDialogService.h"
#include "database/Connection.h"
#include "plugins/PluginEntry.h"
#include "plugins/PluginGuard.h"

#include <QApplication>

#include <type_traits>

namespace sarnelo::reports {
namespace {

// Opens the database, shows the dialog made by `make`, closes the database.
template <typename Make>
int runDialog(const char* dbDir, Make make) noexcept
{
    if (!plugin::hostHasWindows())
        return 0;   // a dialog needs a windowed host
    return plugin::guarded(0, [&] {
        Database db = connectDatabase(plugin::dbFolder(dbDir), plugin::connectionName("Otchetnik"));
        {
            const std::unique_ptr<ReportDialog> dialog = make(db, QApplication::activeWindow());
            dialog->exec();
        }
        db.close();
        return 0;
    });
}

} // namespace
} // namespace sarnelo::reports

using namespace sarnelo;
using namespace sarnelo::reports;

extern "C" {

SARNELO_PLUGIN_EXPORT int ShowFmPrintIsx(const char* dbDir, const char* tmat, const char* mat, const char* thickness,
                                         const char* order, int list, int status, int)
{
    SourceFilters f;
    f.tmat = plugin::text(tmat);
    f.mat = plugin::text(mat);
    f.thickness = plugin::text(thickness);
    f.order = plugin::text(order);
    f.list = list;
    f.status = status;
    return runDialog(dbDir, [&](const Database& db, QWidget* parent) { return sourceDialog(db, f, parent); });
}

SARNELO_PLUGIN_EXPORT int ShowFmPrintVar(const char* dbDir, const char*, int nbvr, int nbvrt, int)
{
    return runDialog(dbDir,
                     [&](const Database& db, QWidget* parent) { return variantDialog(db, nbvr, nbvrt, parent); });
}

SARNELO_PLUGIN_EXPORT int ShowFmPrintKrBlok(const char* dbDir, const char*, int, int, int)
{
    // The block reports have no report yet: the dialog with its inert button.
    return runDialog(dbDir, [](const Database&, QWidget* parent) { return blockDialog(parent); });
}

} // extern "C"

// The entries have the shapes the main program calls.
static_assert(std::is_same_v<decltype(&ShowFmPrintVar), SarneloVariantEntry>);
static_assert(std::is_same_v<decltype(&ShowFmPrintKrBlok), SarneloVariantEntry>);
static_assert(std::is_same_v<decltype(&ShowFmPrintIsx), ShowFmPrintIsxFn>);
