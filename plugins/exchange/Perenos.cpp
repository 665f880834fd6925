// The plug-in Perenos: "ShowFmPerenos" (the export dialog, for the parts and
// stock lists or for a variant) and "ShowFmRimport" (the import dialog).
// Each entry opens the database of the folder it is given, shows its dialog
// modally and returns 1 when it closes; no exception leaves it.

#include "ExportDialog.h"
#include "ImportDialog.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/gui/MessageBoxDialogService.h"
#include "database/Connection.h"
#include "plugins/PluginEntry.h"
#include "plugins/PluginGuard.h"

#include <QApplication>
#include <QDir>

#include <type_traits>

namespace sarnelo::exchange {
namespace {

// Runs BODY with the database of DBDIR when the host has windows; the
// database folder is the current folder again afterwards.
template <typename Body>
int withDatabase(const char* dbDir, Body body) noexcept
{
    const QString location = plugin::dbFolder(dbDir);
    const QString dir = databaseFolder(location);
    plugin::guarded(1, [&] {
        Database db = connectDatabase(location, plugin::connectionName("Perenos"));
        if (plugin::hostHasWindows())
            body(db, dir);
        db.close();
        return 1;
    });
    QDir::setCurrent(dir);
    return 1;
}

} // namespace
} // namespace sarnelo::exchange

using namespace sarnelo;
using namespace sarnelo::exchange;

extern "C" {

SARNELO_PLUGIN_EXPORT int ShowFmPerenos(const char* dbDir, const char* tmat, const char* mat, const char* order,
                                        double thickness, int /*list*/, int nbvr, int nbvrt, int /*flag*/)
{
    return withDatabase(dbDir, [&](const Database& db, const QString& dir) {
        ExportArguments a;
        a.dbDir = dir;
        a.progDir = QCoreApplication::applicationDirPath();
        a.filters.tmat = plugin::text(tmat);
        a.filters.mat = plugin::text(mat);
        a.filters.order = plugin::text(order);
        a.filters.thickness = thickness;
        a.nbvr = nbvr;
        a.nbvrt = nbvrt;
        ExportDialog d(db, a, QApplication::activeWindow());
        d.exec();
    });
}

SARNELO_PLUGIN_EXPORT int ShowFmRimport(const char* dbDir, int /*status*/, int /*flag*/)
{
    return withDatabase(dbDir, [&](const Database& db, const QString&) {
        ImportDialog d(db, QCoreApplication::applicationDirPath(), QApplication::activeWindow());
        d.exec();
    });
}

} // extern "C"

// The entries have the shapes the main program calls.
static_assert(std::is_same_v<decltype(&ShowFmPerenos), ShowFmPerenosFn>);
static_assert(std::is_same_v<decltype(&ShowFmRimport), ShowFmRimportFn>);
