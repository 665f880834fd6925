// The plug-in Izdelin: the library of typical products. ShowFmRLIB shows the
// library window; ShowFmADDRLIB makes a new library product from a set of
// parts of the main window's list. Each entry opens the database of the
// folder it is given and lets no exception out.

#include "LibraryDialogs.h"
#include "LibraryLogic.h"
#include "LibraryWindow.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/gui/MessageBoxDialogService.h"
#include "database/Connection.h"
#include "plugins/PluginEntry.h"
#include "plugins/PluginGuard.h"

#include <QApplication>
#include <QDir>

#include <type_traits>


namespace sarnelo::library {
namespace {

CardEnvironment environment(const char* dbDir)
{
    const QString dir = plugin::dbFolder(dbDir);
    CardEnvironment env;
    env.db = connectDatabase(dir, plugin::connectionName("Izdelin"));
    env.progDir = files::withSeparator(QCoreApplication::applicationDirPath());
    env.libDir = databaseFolder(dir) + QStringLiteral("LIBMAT/");
    return env;
}

// A library window needs a windowed host.
template <typename F>
int guarded(F body) noexcept
{
    return plugin::hostHasWindows() ? plugin::guarded(0, body) : 0;
}

} // namespace
} // namespace sarnelo::library

using namespace sarnelo;
using namespace sarnelo::library;

extern "C" {

SARNELO_PLUGIN_EXPORT int ShowFmRLIB(const char* dbDir)
{
    return guarded([&] {
        CardEnvironment env = environment(dbDir);
        int result = 0;
        {
            LibraryWindow window(env, QApplication::activeWindow());
            result = window.run();
        }
        env.db.close();
        return result;
    });
}

SARNELO_PLUGIN_EXPORT int ShowFmADDRLIB(const char* dbDir, const char* order, const char* tmat, const char* mat,
                                        const char* thickness, int orderIndex, int tmatIndex, int matIndex,
                                        int thicknessIndex, int list)
{
    guarded([&] {
        CardEnvironment env = environment(dbDir);
        {
            GroupChooser chooser(env.db, QApplication::activeWindow());
            ProductCard card(env.db, &chooser, QApplication::activeWindow());
            // A product stored without a chosen group belongs to group 0 and
            // is listed under the root only.
            card.draftOnly = true;
            if (card.open(0, 0, QString())) {
                PartsFilter f;
                f.order = plugin::text(order);
                f.tmat = plugin::text(tmat);
                f.mat = plugin::text(mat);
                f.thickness = plugin::text(thickness);
                f.byOrder = orderIndex != 0;
                f.byTmat = tmatIndex != 0;
                f.byMat = matIndex != 0;
                f.byThickness = thicknessIndex != 0;
                f.list = list;
                const ProductDraft draft = card.draft();
                productFromParts(env.db, draft, f, nullptr);
                DialogService::current().message(productAddedMessage(draft.name));
            }
        }
        env.db.close();
        return 0;
    });
    return 0;
}

} // extern "C"

static_assert(std::is_same_v<decltype(&ShowFmRLIB), ShowFmRLIBFn>);
static_assert(std::is_same_v<decltype(&ShowFmADDRLIB), ShowFmADDRLIBFn>);
