// sarnelo: the main program.

#include "MainWindow.h"
#include "ProgramWindows.h"
#include "Splash.h"
#include "common/gui/ContextHelp.h"
#include "common/gui/MessageBoxDialogService.h"
#include "common/gui/WindowWriteWait.h"
#include "common/Translation.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sarnelo::installRussianTranslation(app);
    // Numbers go into files and queries with a point, whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());

    sarnelo::Splash splash;
    splash.show();
    splash.repaint();
    splash.advance();
    QApplication::setApplicationDisplayName(QStringLiteral("Сарнело 3"));
    QApplication::setApplicationName(QStringLiteral("Сарнело 3"));

    sarnelo::installProgramWindows();
    // F1 in any window, the plug-ins' included, opens that window's help page.
    const sarnelo::ContextHelp contextHelp(QCoreApplication::applicationDirPath());
    sarnelo::MainWindow window;
    sarnelo::MessageBoxDialogService dialogs(&window);
    sarnelo::DialogService::install(&dialogs);
    // Every writer of the program waits for another program's write.
    sarnelo::WindowWriteWait writeWait;
    const sarnelo::ScopedWriteWaiter waiting(writeWait);
    splash.advance();
    splash.advance();   // the data module
    splash.advance();   // the variant browser and the cards
    splash.advance();
    splash.advance();   // storage cells and the archive window
    splash.close();

    window.showAsRemembered();
    const int rc = app.exec();
    sarnelo::DialogService::install(nullptr);
    return rc;
}
