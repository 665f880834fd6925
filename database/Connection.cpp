#include "Connection.h"

#include "common/Files.h"

namespace sarnelo {

QString databasePath(const QString& dbDir)
{
    return files::findNoCase(dbDir, QString::fromLatin1(kDatabaseFileName));
}

Database connectDatabase(const QString& dbDir, const QString& connectionName)
{
    return Database::open(databasePath(dbDir), connectionName);
}

RecordSet openSettings(const Database& db)
{
    RecordSet rs = db.select(QStringLiteral("select * from RCNF"));
    if (rs.isEmpty())
        throw DbError(QStringLiteral("В таблице настроек RCNF нет записи"));
    return rs;
}

} // namespace sarnelo
