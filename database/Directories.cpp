#include "Directories.h"

#include "common/Files.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace sarnelo {

AppDirs& appDirs()
{
    static AppDirs dirs;
    return dirs;
}

AppDirs findDirectories(const QString& progDir)
{
    AppDirs d;
    d.ProgDir = files::withSeparator(progDir);
    d.DataDir = d.ProgDir + QStringLiteral("DB_SYS/");
    d.DbDir = d.ProgDir;
    d.LibDir = d.ProgDir + QStringLiteral("LIBMAT/");

    const QString cbdPath = files::findNoCase(d.ProgDir, QStringLiteral("CBDpath.ini"));
    if (!QFileInfo::exists(cbdPath))
        return d;

    d.UseCbdPath = true;
    const QString trelmIni = files::findNoCase(d.ProgDir, QStringLiteral("!mebeltrelm.ini"));
    QStringList lines;
    if (files::readLines(trelmIni, &lines)) {
        d.CadStartLine = lines.value(0);
    } else {
        // Reported, and start-up goes on with an empty start line: the
        // database does not depend on the design program's folder.
        d.errors << QStringLiteral("Ошибка ввода-вывода: не удалось прочитать файл %1").arg(trelmIni);
    }

    lines.clear();
    if (!files::readLines(cbdPath, &lines))
        d.errors << QStringLiteral("Ошибка ввода-вывода: не удалось прочитать файл %1").arg(cbdPath);
    // Both lines are read into one variable: the second wins, and a file of
    // one line leaves it empty.
    const QString line = lines.value(1);
    const int cut = std::max(line.lastIndexOf('\\'), line.lastIndexOf('/'));
    d.DbDir = cut < 0 ? QString() : line.left(cut + 1);
    d.LibDir = d.DbDir + QStringLiteral("LIBMAT/");
    return d;
}

AppDirs findProgramDirectories()
{
    return findDirectories(QCoreApplication::applicationDirPath());
}

} // namespace sarnelo
