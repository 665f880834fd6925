/*
 * Works out at start-up where the program, the exchange files, the database and the picture
 * library live, and readies a data home kept apart from the program folder. findProgramDirectories
 * chains three steps: dataHomeFor picks the data home, findDirectories lays the folders out under
 * it, and prepareDataHome readies it; errors from every step end up in the one AppDirs.
 * findDirectories puts everything under the data home and moves only the database and library
 * folders when CBDpath.ini lies in the program folder. appDirs holds the one instance callers fill
 * at start-up.
 */
#include "Directories.h"

#include "common/Files.h"

#include "Connection.h"
#include "CreateDatabase.h"
#include "DemoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStandardPaths>

namespace sarnelo {

AppDirs& appDirs()
{
    // A function-local static: one instance for the process, built on the first call; callers
    // assign to the returned reference.
    static AppDirs dirs;
    return dirs;
}

AppDirs findDirectories(const QString& progDir)
{
    return findDirectories(progDir, progDir);
}

AppDirs findDirectories(const QString& progDir, const QString& dataHome)
{
    AppDirs d;
    d.ProgDir = files::withSeparator(progDir);
    const QString home = files::withSeparator(dataHome);
    d.DataDir = home + QStringLiteral("DB_SYS/");
    d.DbDir = home;
    d.HomeDir = home;
    d.LibDir = home + QStringLiteral("LIBMAT/");

    // Without this file the defaults under the data home stand and UseCbdPath stays false.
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
    if (isServerLocation(line)) {
        d.ServerDatabase = line.trimmed();
        return d;
    }
    // The folder part runs up to the last separator of either kind: "D:\Work\base.db" cuts at 7,
    // giving DbDir "D:\Work\"; a line with no separator leaves DbDir empty and LibDir the relative
    // "LIBMAT/".
    const int cut = std::max(line.lastIndexOf('\\'), line.lastIndexOf('/'));
    d.DbDir = cut < 0 ? QString() : line.left(cut + 1);
    d.LibDir = d.DbDir + QStringLiteral("LIBMAT/");
    return d;
}

QString dataHomeFor(const QString& progDir, const QString& userData)
{
    const QFileInfo folder(progDir);
    // The marker sends the data to the user's folder even when the program folder could be
    // written.
    const bool marked = QFileInfo::exists(QDir(progDir).filePath(QString::fromLatin1(kUserDataMarker)));
    if (folder.isDir() && folder.isWritable() && !marked)
        return progDir;
    if (!userData.isEmpty())
        return userData;
    // Used only when no user folder is passed in.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Sarnelo");
}

QStringList prepareDataHome(const AppDirs& dirs)
{
    QStringList errors;
    // Paths are compared in absolute form, so "./DB_SYS" and the full path count as the same
    // folder.
    if (QDir(dirs.ProgDir + QStringLiteral("DB_SYS")).absolutePath() == QDir(dirs.DataDir).absolutePath())
        return errors; // the program folder is the data home: nothing to ready
    const QString noWrite = QStringLiteral("Ошибка ввода-вывода: не удалось записать файл %1");
    // The empty exchange tables: only those missing, a table the engine has
    // written stays as it is.
    const QDir templates(dirs.ProgDir + QStringLiteral("DB_SYS"));
    // mkpath also creates missing parent folders; if it fails, no template could be copied, so the
    // step stops here.
    if (!QDir().mkpath(dirs.DataDir)) {
        errors << noWrite.arg(QDir::toNativeSeparators(dirs.DataDir));
        return errors;
    }
    for (const QString& name : templates.entryList(QDir::Files)) {
        const QString target = dirs.DataDir + name;
        if (!QFileInfo::exists(target) && !QFile::copy(templates.filePath(name), target))
            errors << noWrite.arg(QDir::toNativeSeparators(target));
    }
    // With CBDpath.ini the database lies elsewhere and is not created here; an existing database
    // file is never replaced.
    if (!dirs.UseCbdPath && !QFileInfo::exists(databasePath(dirs.DbDir))) {
        try {
            createDatabase(dirs.DbDir);
            fillDemoData(connectDatabase(dirs.DbDir, QStringLiteral("SARNELO_DEMO")));
        } catch (const DbError& e) {
            errors << e.message();
        }
        // Runs after the try block, so the named connection is dropped whether or not creation
        // threw, once the temporary from connectDatabase has been destroyed at the end of its
        // statement.
        QSqlDatabase::removeDatabase(QStringLiteral("SARNELO_DEMO"));
    }
    return errors;
}

AppDirs findProgramDirectories()
{
    const QString progDir = QCoreApplication::applicationDirPath();
    AppDirs d = findDirectories(progDir, dataHomeFor(progDir));
    d.errors << prepareDataHome(d);
    return d;
}

} // namespace sarnelo
