// The plug-in Listovka: the five cutting-map printouts of the variant
// browser. Each entry opens the database of the folder it is given, builds
// the pages and shows them in the print preview until the user closes it.
// Nothing is written to the database; every entry returns 0 and lets no
// exception out.

#include "MapPages.h"
#include "MapPainter.h"
#include "common/DialogService.h"
#include "database/Connection.h"
#include "plugins/PluginEntry.h"
#include "plugins/PluginGuard.h"
#include "plugins/pages/PageOutput.h"

#include <QApplication>
#include <QWidget>

#include <type_traits>

namespace sarnelo::maps {
namespace {

int runPrintout(Printout p, const char* dbDir, int nbvr, int nbvrt) noexcept
{
    return plugin::guarded(0, [&] {
        try {
            MapDocument doc;
            {
                Database db = connectDatabase(plugin::dbFolder(dbDir), plugin::connectionName("Listovka"));
                doc = loadMapDocument(db, p, nbvr, nbvrt);
                db.close();
            }
            if (p == Printout::Kr7 && doc.unplacedParts &&
                DialogService::current().question(unplacedQuestion()) != Answer::Yes)
                return 0;
            if (!plugin::hostHasWindows())
                return 0;
            const MapPageDocument pages(std::move(doc));
            pages::showPreview(pages, pages.document().title, QApplication::activeWindow());
        } catch (const MapError& e) {
            DialogService::current().message(e.message());
        }
        return 0;
    });
}

} // namespace
} // namespace sarnelo::maps

using sarnelo::maps::Printout;
using sarnelo::maps::runPrintout;

extern "C" {

SARNELO_PLUGIN_EXPORT int ShowFmPrintKr1(const char* dbDir, const char*, int nbvr, int nbvrt, int)
{
    return runPrintout(Printout::Kr1, dbDir, nbvr, nbvrt);
}

SARNELO_PLUGIN_EXPORT int ShowFmPrintKr2(const char* dbDir, const char*, int nbvr, int nbvrt, int)
{
    return runPrintout(Printout::Kr2, dbDir, nbvr, nbvrt);
}

SARNELO_PLUGIN_EXPORT int ShowFmPrintKr3(const char* dbDir, const char*, int nbvr, int nbvrt, int)
{
    return runPrintout(Printout::Kr3, dbDir, nbvr, nbvrt);
}

SARNELO_PLUGIN_EXPORT int ShowFmPrintKr5(const char* dbDir, const char*, int nbvr, int nbvrt, int)
{
    return runPrintout(Printout::Kr5, dbDir, nbvr, nbvrt);
}

SARNELO_PLUGIN_EXPORT int ShowFmPrintKr7(const char* dbDir, const char*, int nbvr, int nbvrt, int)
{
    return runPrintout(Printout::Kr7, dbDir, nbvr, nbvrt);
}

} // extern "C"

// The entries have the shape the main program calls.
static_assert(std::is_same_v<decltype(&ShowFmPrintKr1), SarneloVariantEntry>);
static_assert(std::is_same_v<decltype(&ShowFmPrintKr7), SarneloVariantEntry>);
