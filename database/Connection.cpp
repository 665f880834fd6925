/*
 * Turns a database location into what the deliverables need: a file path, a name to show, the
 * folder for its files or an open connection. A location is either a folder holding the
 * workstation's SQLite file or a server connection text. Every function first asks
 * isServerLocation, which defers to Database::isServerText, and a server text is only ever
 * trimmed.
 */
#include "Connection.h"

#include "Directories.h"
#include "common/Files.h"

#include <QCoreApplication>
#include <QDir>

namespace sarnelo {

bool isServerLocation(const QString& location)
{
    return Database::isServerText(location);
}

QString databasePath(const QString& dbDir)
{
    if (isServerLocation(dbDir))
        return dbDir.trimmed();
    // The file name is matched inside dbDir without regard to case.
    return files::findNoCase(dbDir, QString::fromLatin1(kDatabaseFileName));
}

QString shownDatabasePath(const QString& location)
{
    if (isServerLocation(location))
        return location.trimmed();
    return QDir::toNativeSeparators(databasePath(location));
}

QString normalizedLocation(const QString& location)
{
    return isServerLocation(location) ? location.trimmed() : files::withSeparator(location);
}

QString databaseFolder(const QString& location)
{
    if (!isServerLocation(location))
        return files::withSeparator(location);
    // A server database has no folder of its own, so its files belong to the data home derived
    // from the running program's folder.
    const QString progDir = QCoreApplication::applicationDirPath();
    return files::withSeparator(dataHomeFor(progDir));
}

Database connectDatabase(const QString& location, const QString& connectionName)
{
    if (isServerLocation(location))
        return Database::openServer(location, connectionName);
    return Database::open(databasePath(location), connectionName);
}

RecordSet openSettings(const Database& db)
{
    RecordSet rs = db.select(QStringLiteral("select * from RCNF"));
    if (rs.isEmpty())
        throw DbError(QStringLiteral("В таблице настроек RCNF нет записи"));
    return rs;
}

} // namespace sarnelo
