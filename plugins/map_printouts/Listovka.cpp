// The plug-in Listovka: the five cutting-map printouts of the variant
// browser. Each entry opens the database of the folder it is given, builds
// the pages and shows them in the print preview until the user closes it.
// Nothing is written to the database; every entry returns 0 and lets no
// exception out.

#include "MapPages.h"
#include "MapPainter.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/gui/MessageBoxDialogService.h"
#include "database/Connection.h"
#include "plugins/PluginEntry.h"
#include "plugins/pages/PageOutput.h"

#include <QApplication>
#include <QWidget>

#include <atomic>
#include <type_traits>

namespace sarnelo::maps {
namespace {

QString connectionName()
{
    static std::atomic<int> serial{0};
    return QStringLiteral("Listovka-%1").arg(++serial);
}

int runPrintout(Printout p, const char* dbDir, int nbvr, int nbvrt) noexcept
{
    try {
        // Questions and messages as boxes when the host has windows,
        // otherwise on standard error.
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        MessageBoxDialogService boxes(app ? QApplication::activeWindow() : nullptr);
        ConsoleDialogService console;
        ScopedDialogService scope(app ? static_cast<DialogService&>(boxes) : console);
        try {
            MapDocument doc;
            {
                const QString dir = files::withSeparator(QString::fromUtf8(dbDir ? dbDir : ""));
                Database db = connectDatabase(dir, connectionName());
                doc = loadMapDocument(db, p, nbvr, nbvrt);
                db.close();
            }
            if (p == Printout::Kr7 && doc.unplacedParts &&
                DialogService::current().question(unplacedQuestion()) != Answer::Yes)
                return 0;
            if (!app)
                return 0;
            const MapPageDocument pages(std::move(doc));
            pages::showPreview(pages, pages.document().title, QApplication::activeWindow());
        } catch (const MapError& e) {
            DialogService::current().message(e.message());
        } catch (const DbError& e) {
            DialogService::current().error(e.message());
        } catch (const std::exception& e) {
            DialogService::current().error(QString::fromLocal8Bit(e.what()));
        }
    } catch (...) {
        // Nothing may cross into the host.
    }
    return 0;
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
