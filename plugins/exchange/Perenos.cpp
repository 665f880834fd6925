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

#include <QApplication>
#include <QDir>

#include <atomic>

namespace sarnelo::exchange {
namespace {

QString connectionName()
{
    static std::atomic<int> serial{0};
    return QStringLiteral("Perenos-%1").arg(++serial);
}

QString text(const char* s)
{
    return QString::fromUtf8(s ? s : "");
}

// Runs BODY with the dialog service of the host (boxes when it has windows)
// and the database of DBDIR; the database folder is the current folder again
// afterwards.
template <typename Body>
int withDatabase(const char* dbDir, Body body) noexcept
{
    try {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        MessageBoxDialogService boxes(app ? QApplication::activeWindow() : nullptr);
        ConsoleDialogService console;
        ScopedDialogService scope(app ? static_cast<DialogService&>(boxes) : console);
        const QString dir = files::withSeparator(text(dbDir));
        try {
            Database db = connectDatabase(dir, connectionName());
            if (app)
                body(db, dir);
            db.close();
        } catch (const DbError& e) {
            DialogService::current().error(e.message());
        } catch (const std::exception& e) {
            DialogService::current().error(QString::fromLocal8Bit(e.what()));
        }
        QDir::setCurrent(dir);
    } catch (...) {
        // Nothing may cross into the host.
    }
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
        a.filters.tmat = QString::fromUtf8(tmat ? tmat : "");
        a.filters.mat = QString::fromUtf8(mat ? mat : "");
        a.filters.order = QString::fromUtf8(order ? order : "");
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
