/*
 * Writes the values the database layer reads into the registry file: driver, database name and
 * busy timeout, the DBF path and language driver, and a class-root entry holding the data folder.
 * A configured server database chooses the PostgreSQL driver and its name. Otherwise SQLite and
 * the local database file are used.
 */
#include "RegistryRepair.h"

#include "Connection.h"
#include "Directories.h"
#include "common/Registry.h"

namespace sarnelo {

const char* const kRepairMessage =
    "Произведена дополнительная настройка для восcтановления загрузки программы. Программа будет закрыта. "
    "Произведите  повторный запуск программы. При повторном сообщение попробуйте произвести обновление "
    "базы данных - программа Obnovitel2000.mdb";

bool writeRepairSettings(const AppDirs& dirs, RegistryFile& registry)
{
    // The file is loaded first so that entries not set here are kept when it is saved.
    registry.load();
    const QString db = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Sarnelo\\Database");
    const bool server = !dirs.ServerDatabase.isEmpty();
    registry.setValue(db, QStringLiteral("DRIVER"), server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"));
    registry.setValue(db, QStringLiteral("DATABASE NAME"),
                      server ? dirs.ServerDatabase : dirs.DbDir + QString::fromLatin1(kDatabaseFileName));
    registry.setValue(db, QStringLiteral("BUSY TIMEOUT"), QStringLiteral("5000"));
    const QString dbf = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Sarnelo\\DBF");
    registry.setValue(dbf, QStringLiteral("PATH"), dirs.DataDir);
    registry.setValue(dbf, QStringLiteral("LANGDRIVER"), QStringLiteral("cp866"));
    registry.setValue(QStringLiteral("HKEY_CLASSES_ROOT\\Sarnelo_data"), QStringLiteral("Sarnelo_data"), dirs.DataDir);
    return registry.save();
}

} // namespace sarnelo
