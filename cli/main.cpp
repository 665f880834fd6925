#include "Cli.h"
#include "database/Directories.h"
#include "common/Translation.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sarnelo::installRussianTranslation(app);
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
