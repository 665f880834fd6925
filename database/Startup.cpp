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
    // The data stays in the program folder where the user may write there;
    // an installed program keeps it in the user's data folder.
    s.dirs = findDirectories(progDir, dataHomeFor(progDir));
    s.dirs.errors << prepareDataHome(s.dirs);
    appDirs() = s.dirs;
    StartupResult result;
    try {
        s.db = connectDatabase(s.dirs.database(), QStringLiteral("DBSARNELO"));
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
