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

#include <QApplication>
#include <QDir>

#include <atomic>

namespace sarnelo::library {
namespace {

QString connectionName()
{
    static std::atomic<int> serial{0};
    return QStringLiteral("Izdelin-%1").arg(++serial);
}

CardEnvironment environment(const char* dbDir)
{
    const QString dir = files::withSeparator(QString::fromUtf8(dbDir ? dbDir : ""));
    CardEnvironment env;
    env.db = connectDatabase(dir, connectionName());
    env.progDir = files::withSeparator(QCoreApplication::applicationDirPath());
    env.libDir = dir + QStringLiteral("LIBMAT/");
    return env;
}

// Runs an entry with the program's message boxes; a failure the entry does
// not catch is shown as an error, never thrown into the host.
template <typename F>
int guarded(F body) noexcept
{
    try {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app)
            return 0;
        MessageBoxDialogService boxes(QApplication::activeWindow());
        ScopedDialogService scope(boxes);
        try {
            return body();
        } catch (const DbError& e) {
            DialogService::current().error(e.message());
        } catch (const std::exception& e) {
            DialogService::current().error(QString::fromLocal8Bit(e.what()));
        }
    } catch (...) {
    }
    return 0;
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
                f.order = QString::fromUtf8(order ? order : "");
                f.tmat = QString::fromUtf8(tmat ? tmat : "");
                f.mat = QString::fromUtf8(mat ? mat : "");
                f.thickness = QString::fromUtf8(thickness ? thickness : "");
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

static_assert(std::is_same_v<decltype(&ShowFmRLIB), int (*)(const char*)>);
