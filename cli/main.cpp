#include "Cli.h"
#include "ConsoleWait.h"
#include "PrintCommands.h"
#include "database/Directories.h"
#include "common/OffscreenFonts.h"
#include "common/Translation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <clocale>
#include <cstdio>
#include <memory>

namespace {

// The offscreen platform's remark about a missing runtime folder is no
// business of the command's user, whose standard error gets one line per
// failure.
void quietRuntimeDir(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Commands that paint pages need fonts, hence a GUI application; it never
    // opens a window, so it runs offscreen whatever the display.
    // The arguments as given: a GUI application takes some for itself ("--style").
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool pages = !args.isEmpty() && sarnelo::cli::needsPages(args[0]);
    if (pages) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        sarnelo::useSystemFontsOffscreen();
        qInstallMessageHandler(quietRuntimeDir);
    }
    std::unique_ptr<QCoreApplication> application = pages ? std::make_unique<QGuiApplication>(argc, argv)
                                                          : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    sarnelo::installRussianTranslation(app);
    std::setlocale(LC_NUMERIC, "C");
    // The interchange folder is the program's own, as for the main program.
    sarnelo::appDirs() = sarnelo::findProgramDirectories();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Every writer of the command waits for another program's write.
    sarnelo::cli::ConsoleWait wait;
    const sarnelo::ScopedWriteWaiter waiting(wait);
    const int rc = sarnelo::cli::run(pages ? args : app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return rc;
}
