#include "Startup.h"

#include "Connection.h"
#include "CreateDatabase.h"

namespace sarnelo {

Session& session()
{
    static Session s;
    return s;
}

StartupResult startSession(const QString& progDir)
{
    Session& s = session();
    s.db.close();
    s.dirs = findDirectories(progDir);
    appDirs() = s.dirs;
    StartupResult result;
    try {
        s.db = connectDatabase(s.dirs.DbDir, QStringLiteral("DBSARNELO"));
        RecordSet cnf = openSettings(s.db);
        // A database from before the indexes existed gets them now; one that
        // cannot take them (read-only, busy) still works, only slower.
        try {
            ensureIndexes(s.db);
        } catch (const DbError&) {
        }
        if (!s.dirs.UseCbdPath)
            s.dirs.CadStartLine = cnf.str(QStringLiteral("TrelmRunSt"));
        appDirs() = s.dirs;
    } catch (const DbError& e) {
        s.db.close();
        result.status = StartupStatus::SettingsUnavailable;
        result.detail = e.message();
    }
    return result;
}

} // namespace sarnelo
