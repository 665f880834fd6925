#include "Cli.h"
#include "PrintCommands.h"
#include "database/Directories.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // Commands that paint pages need fonts, hence a GUI application; it never
    // opens a window, so it runs offscreen whatever the display.
    const bool pages = argc > 1 && sarnelo::cli::needsPages(QString::fromLocal8Bit(argv[1]));
    if (pages)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application = pages ? std::make_unique<QGuiApplication>(argc, argv)
                                                          : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    std::setlocale(LC_NUMERIC, "C");
    // The interchange folder is the program's own, as for the main program.
    sarnelo::appDirs() = sarnelo::findProgramDirectories();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = sarnelo::cli::run(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return rc;
}
