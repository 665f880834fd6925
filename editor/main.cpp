// Vizorka: the visual cutting-map editor. It takes no arguments: the section
// to edit is named in the settings row by the variant browser. It holds the
// editor's lock for as long as it runs, so that the browser knows when to
// reread the section.

#include "EditorSession.h"
#include "EditorSplash.h"
#include "EditorWindow.h"
#include "common/EditorLock.h"
#include "common/Translation.h"
#include "common/gui/ContextHelp.h"
#include "common/gui/MessageBoxDialogService.h"
#include "common/gui/WindowWriteWait.h"
#include "database/Connection.h"
#include "database/Directories.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <clocale>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sarnelo::installRussianTranslation(app);
    // Numbers go into queries with a point, whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    QApplication::setApplicationName(QStringLiteral("Сарнело-Виз"));
    QApplication::setApplicationDisplayName(QStringLiteral("Сарнело-Виз"));

    const sarnelo::AppDirs dirs = sarnelo::findProgramDirectories();
    sarnelo::appDirs() = dirs;
    // On a server database the lock is that database's, whichever
    // workstation's editor holds it.
    const QString location = dirs.database();
    sarnelo::EditorLock lock(dirs.DbDir, sarnelo::Database::isServerText(location) ? location : QString());
    if (!lock.acquire())
        return 0;   // an editor is open on this database already

    // F1 in the editor's windows opens their pages of the program's help.
    const sarnelo::ContextHelp contextHelp(dirs.ProgDir);
    sarnelo::MessageBoxDialogService dialogs;
    sarnelo::DialogService::install(&dialogs);
    // Saving the section waits for another program's write.
    sarnelo::WindowWriteWait writeWait;
    const sarnelo::ScopedWriteWaiter waiting(writeWait);

    sarnelo::editor::EditorSplash splash;
    splash.show();
    sarnelo::Database db;
    std::unique_ptr<sarnelo::editor::Session> session;
    std::unique_ptr<sarnelo::editor::EditorWindow> window;
    int rc = 0;
    QTimer::singleShot(50, [&] {
        try {
            db = sarnelo::connectDatabase(dirs.database(), QStringLiteral("vizorka"));
            session = std::make_unique<sarnelo::editor::Session>(db);
            session->load([&](int step) { splash.setStep(step); });
        } catch (const sarnelo::DbError&) {
            splash.hide();
            dialogs.error(sarnelo::editor::Session::loadFailureMessage(), QStringLiteral("Сарнело-Виз"));
            rc = 1;
            QApplication::exit(1);
            return;
        }
        window = std::make_unique<sarnelo::editor::EditorWindow>(*session, dirs.UseCbdPath);
        dialogs.setParent(window.get());
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window->setGeometry(screen->availableGeometry());
        window->showMaximized();
        window->initialState();
        splash.close();
    });
    const int code = app.exec();
    window.reset();
    session.reset();
    db.close();
    sarnelo::DialogService::install(nullptr);
    return rc != 0 ? rc : code;
}
