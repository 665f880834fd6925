/*
 * Runs migrate-mdb: the Access file is migrated into a database folder or a server location, and
 * the summary and new database path are printed. With --demo-check, demoCheck verifies the result
 * on a temporary copy. It reuses the copy-db and cut commands through run(), so the check goes
 * through the same code a user's own commands would.
 */
#include "MigrateCommands.h"

#include "common/Database.h"
#include "database/Connection.h"
#include "migration/AccessFile.h"
#include "migration/AccessMigration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sarnelo::cli {

namespace {

// Checks the migrated database on a copy, so that the trial cut leaves no
// variant behind; prints what it finds and returns whether all went well.
bool demoCheck(const QString& dbDir, Context& c)
{
    // QTemporaryDir removes its folder when demoCheck returns, taking the copy and the trial
    // variant with it.
    QTemporaryDir copy;
    const QString copyDir = copy.path() + QLatin1Char('/');
    // A server database is copied into a file of the same tables and rows.
    bool copied = false;
    if (copy.isValid() && isServerLocation(dbDir)) {
        QString listing;
        QTextStream quiet(&listing);
        // copy-db's listing goes into a string that is never printed, so only its errors reach the
        // user.
        copied = run({QStringLiteral("copy-db"), dbDir, copyDir}, quiet, c.err) == Success;
    } else if (copy.isValid()) {
        // A file database is copied as the single file at databasePath.
        copied = QFile::copy(databasePath(dbDir), databasePath(copyDir));
    }
    if (!copied) {
        c.err << "Не удалось сделать копию базы данных для проверки\n";
        return false;
    }
    QString variant;
    {
        // db lives only in this block, so it is destroyed before the cut command works on the
        // copy.
        Database db = openDb(copyDir);
        const QStringList broken = migration::checkLinks(db);
        if (broken.isEmpty())
            c.out << "Проверка связей между таблицами: нарушений нет\n";
        for (const QString& line : broken)
            c.out << "Проверка связей между таблицами: " << line << "\n";
        if (!broken.isEmpty()) {
            c.err << "Перенос выполнен, но проверка нашла нарушенные связи между таблицами\n";
            return false;
        }
        // Takes the first number whose name is unused in RVR. For example, if number 1 exists and
        // number 2 does not, number 2 is chosen.
        for (int n = 1; variant.isEmpty(); ++n) {
            const QString name = QStringLiteral("Проверка переноса %1").arg(n);
            if (db.scalar(QStringLiteral("select count(*) from RVR where VNAME = ?"), {name}).toInt() == 0)
                variant = name;
        }
    }
    c.out << "Пробный раскрой на копии базы данных (вариант \"" << variant << "\"):\n";
    // Flushed so the heading is out before the cut command starts writing.
    c.out.flush();
    const int rc = run({QStringLiteral("cut"), copyDir, QStringLiteral("--name"), variant, QStringLiteral("--express")},
                       c.out, c.err);
    if (rc != Success) {
        c.err << "Перенос выполнен, но пробный раскрой на копии базы данных не удался\n";
        return false;
    }
    c.out << "Проверка на копии базы данных прошла успешно; сама база данных проверкой не изменена\n";
    return true;
}

} // namespace

int migrateMdbCommand(Context& c)
{
    QStringList a = c.args;
    // --demo-check may stand anywhere; removing it leaves only the two positionals.
    const bool check = a.removeAll(QStringLiteral("--demo-check")) > 0;
    if (a.size() != 2)
        throw BadUsage{QStringLiteral("migrate-mdb: нужны файл Access и каталог новой базы данных")};
    const QString file = a[0];
    const QString target = a[1];
    if (!access::AccessFile::available()) {
        c.err << "Чтение файлов Access недоступно в этой сборке (нет библиотеки libmdb)\n";
        return Failure;
    }
    const QString location = dirArg(target);
    // The location, not the file, decides between a server migration and a folder migration.
    const bool server = isServerLocation(location);
    const migration::Summary summary =
        server ? migration::migrateToServer(file, location) : migration::migrateToFolder(file, location);
    c.out << summary.text();
    c.out << "Создана база данных " << shownDatabasePath(location) << "\n";
    if (check && !demoCheck(location, c))
        return Failure;
    return Success;
}

} // namespace sarnelo::cli
