// Start-up: the directories, the connection rule and the repair.

#include "common/Registry.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/Directories.h"
#include "database/RegistryRepair.h"
#include "database/Startup.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

// Creates or truncates the file and writes the bytes as given. A failed open stops only this
// helper, since ASSERT returns from the void function, so the calling test goes on and fails on
// its own later checks.
void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// With no CBDpath.ini, each directory is the program folder with '/' appended. For a folder
// /tmp/p, DataDir is /tmp/p/DB_SYS/, LibDir is /tmp/p/LIBMAT/ and DbDir is /tmp/p/ itself, with no
// start line and no errors.
TEST(Directories, WithoutCbdPathEverythingIsBesideTheProgram)
{
    QTemporaryDir prog;
    const AppDirs d = findDirectories(prog.path());
    const QString p = prog.path() + '/';
    EXPECT_EQ(d.ProgDir, p);
    EXPECT_EQ(d.DataDir, p + "DB_SYS/");
    EXPECT_EQ(d.DbDir, p);
    EXPECT_EQ(d.LibDir, p + "LIBMAT/");
    EXPECT_FALSE(d.UseCbdPath);
    EXPECT_TRUE(d.CadStartLine.isEmpty());
    EXPECT_TRUE(d.errors.isEmpty());
}

// An installed program keeps its data where the user may write: the program
// folder when it is writable and unmarked, the user's data folder otherwise.
TEST(Directories, DataHomeIsTheProgramFolderUnlessMarkedOrReadOnly)
{
    QTemporaryDir prog;
    QTemporaryDir user;
    // A writable, existing program folder without the marker file is its own data home; a program
    // folder that does not exist falls back to the user folder.
    EXPECT_EQ(dataHomeFor(prog.path(), user.path()), prog.path());
    EXPECT_EQ(dataHomeFor(prog.path() + "/missing", user.path()), user.path());
    // Once the marker file exists, even a writable program folder hands the data to the user
    // folder.
    write(prog.filePath(QString::fromLatin1(kUserDataMarker)), "");
    EXPECT_EQ(dataHomeFor(prog.path(), user.path()), user.path());
    // The one-argument form chooses its own user folder; only its last name is checked, since the
    // full path depends on the machine.
    EXPECT_TRUE(dataHomeFor(prog.path()).endsWith("/Sarnelo"));

    // With the marker in place, DataDir, DbDir and LibDir move under the user folder while ProgDir
    // stays the program folder.
    const AppDirs d = findDirectories(prog.path(), user.path());
    const QString u = user.path() + '/';
    EXPECT_EQ(d.ProgDir, prog.path() + '/');
    EXPECT_EQ(d.DataDir, u + "DB_SYS/");
    EXPECT_EQ(d.DbDir, u);
    EXPECT_EQ(d.LibDir, u + "LIBMAT/");
    EXPECT_EQ(d.home(), u);     // RPath.ini and RVar.ini go with the data

    AppDirs bare;               // directories filled by hand keep the program folder
    bare.ProgDir = prog.path() + '/';
    EXPECT_EQ(bare.home(), bare.ProgDir);
}

// prepareDataHome returns a list of problems, empty on success. It copies the DB_SYS files the
// data home lacks from the program folder, keeps any file already there, and makes the database
// once.
TEST(Directories, FirstStartReadiesTheDataHome)
{
    QTemporaryDir prog;
    QTemporaryDir user;
    ASSERT_TRUE(QDir(prog.path()).mkdir("DB_SYS"));
    write(prog.filePath("DB_SYS/TRELMRAS.DBF"), "empty table");
    write(prog.filePath("DB_SYS/RLST.DBF"), "empty table");
    ASSERT_TRUE(QDir(user.path()).mkdir("DB_SYS"));
    // This copy differs from the program folder's, so the check below can tell that a file already
    // in the data home is not overwritten.
    write(user.filePath("DB_SYS/RLST.DBF"), "written by the engine");

    const AppDirs d = findDirectories(prog.path(), user.path());
    EXPECT_TRUE(prepareDataHome(d).isEmpty());
    QFile copied(user.filePath("DB_SYS/TRELMRAS.DBF"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("empty table"));
    QFile kept(user.filePath("DB_SYS/RLST.DBF"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("written by the engine"));
    ASSERT_TRUE(QFile::exists(databasePath(d.DbDir)));
    // The modification time taken after the first start must be the same after the second call,
    // showing that the existing database is not made again.
    const QDateTime made = QFileInfo(databasePath(d.DbDir)).lastModified();
    EXPECT_TRUE(prepareDataHome(d).isEmpty()); // a second start changes nothing
    EXPECT_EQ(QFileInfo(databasePath(d.DbDir)).lastModified(), made);

    // The program folder as its own data home (the build folder): nothing made.
    const AppDirs same = findDirectories(prog.path());
    // Here the data home is the program folder itself, so nothing is copied and no database file
    // appears there.
    EXPECT_TRUE(prepareDataHome(same).isEmpty());
    EXPECT_FALSE(QFile::exists(databasePath(prog.path())));

    // A data home that cannot be made is reported, not fatal.
    write(user.filePath("blocked"), "a file, not a folder");
    // 'blocked' is a plain file, so blocked/home cannot be made; the failure comes back as exactly
    // one problem instead of an exception.
    const AppDirs blocked = findDirectories(prog.path(), user.filePath("blocked/home"));
    EXPECT_EQ(prepareDataHome(blocked).size(), 1);
}

TEST(Directories, CbdPathCases)
{
    struct Case {
        const char* name;
        QByteArray cbd;          // content of CBDpath.ini
        QString dbDir;           // expected ("HOME": the program's data folder)
        QString server = {};     // the connection text of a server database, expected
    };
    const Case cases[] = {
        {"second line wins", "/first/ignored/\n/srv/sarnelo/db/\n", "/srv/sarnelo/db/"},
        {"third and later lines do not count", "x\n/srv/db/\n/third/\n/fourth/\n", "/srv/db/"},
        {"one line gives an empty folder", "/srv/sarnelo/db/\n", ""},
        {"a file path gives its folder", "x\r\n/srv/db/DBSARNELO.sqlite\r\n", "/srv/db/"},
        {"without a trailing separator the last name is lost", "x\n/srv/sarnelo/db\n", "/srv/sarnelo/"},
        {"Windows separators", "x\r\nD:\\Sarnelo\\Base\\DBSARNELO.MDB\r\n", "D:\\Sarnelo\\Base\\"},
        {"an empty file", "", ""},
        {"a connection text names a server database", "x\r\n postgresql://sarnelo@office:5432/workshop\r\n", "HOME",
         "postgresql://sarnelo@office:5432/workshop"},
        {"the prefix in any case", "x\nPostgreSQL://office/w\n", "HOME", "PostgreSQL://office/w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir prog;
        write(prog.path() + "/CBDpath.ini", c.cbd);
        // The first line of this second ini file becomes CadStartLine; its second line is ignored.
        write(prog.path() + "/!mebeltrelm.ini", "C:\\Trelm\\BIN\\\nsecond\n");
        const AppDirs d = findDirectories(prog.path());
        EXPECT_TRUE(d.UseCbdPath);
        // HOME cases expect the temporary program folder with '/' appended, which is only known
        // inside the loop.
        const QString dbDir = c.dbDir == "HOME" ? prog.path() + "/" : c.dbDir;
        EXPECT_EQ(d.DbDir, dbDir);
        // LibDir follows DbDir, while DataDir stays with the program even when CBDpath.ini moves
        // the database.
        EXPECT_EQ(d.LibDir, dbDir + "LIBMAT/");
        EXPECT_EQ(d.ServerDatabase, c.server);
        // database() yields the server text when one was read and DbDir otherwise.
        EXPECT_EQ(d.database(), c.server.isEmpty() ? dbDir : c.server);
        EXPECT_EQ(d.DataDir, prog.path() + "/DB_SYS/");
        EXPECT_EQ(d.CadStartLine, QString("C:\\Trelm\\BIN\\"));
        EXPECT_TRUE(d.errors.isEmpty());
    }
}

// The ini file names match in any letter case. Without the start-line ini, CadStartLine is left
// empty and exactly one error naming that file is reported, while DbDir is still found.
TEST(Directories, FileNamesMatchWithoutCaseAndAMissingTrelmIniIsReported)
{
    QTemporaryDir prog;
    write(prog.path() + "/cbdpath.INI", "x\n/srv/db/\n");
    const AppDirs d = findDirectories(prog.path());
    EXPECT_TRUE(d.UseCbdPath);
    EXPECT_EQ(d.DbDir, QString("/srv/db/"));
    EXPECT_TRUE(d.CadStartLine.isEmpty());
    ASSERT_EQ(d.errors.size(), 1);
    EXPECT_TRUE(d.errors[0].contains("!mebeltrelm.ini"));
}

TEST(Startup, TheDesignProgramLineComesFromTheSettingsWithoutCbdPath)
{
    QTemporaryDir prog;
    createDatabase(prog.path() + '/');
    {
        // The braces end this setup connection before startSession opens the database. Without
        // CBDpath.ini, the start line is read from this RCNF column.
        Database db = connectDatabase(prog.path() + '/', "setup");
        db.exec("update RCNF set TrelmRunSt = 'C:\\Trelm\\BIN\\'");
    }
    // startSession fills the global session() and appDirs(). The test closes the session's
    // database at the end because that state outlives the test.
    const StartupResult r = startSession(prog.path());
    EXPECT_EQ(r.status, StartupStatus::Ready);
    EXPECT_TRUE(session().db.isOpen());
    EXPECT_EQ(session().dirs.CadStartLine, QString("C:\\Trelm\\BIN\\"));
    EXPECT_EQ(appDirs().DbDir, prog.path() + '/');
    session().db.close();
}

TEST(Startup, ADatabaseInAnotherFolderNamedByCbdPath)
{
    QTemporaryDir prog, base;
    createDatabase(base.path() + "/");
    // The second line names a database file in another folder; DbDir becomes that file's folder,
    // where createDatabase has just made the database.
    write(prog.path() + "/CBDpath.ini", ("first\n" + base.path() + "/DBSARNELO.sqlite\n").toUtf8());
    write(prog.path() + "/!mebeltrelm.ini", "/opt/trelm/\n");
    const StartupResult r = startSession(prog.path());
    EXPECT_EQ(r.status, StartupStatus::Ready);
    EXPECT_EQ(session().dirs.DbDir, base.path() + '/');
    // With CBDpath.ini present, the start line comes from the ini file rather than from the
    // settings row.
    EXPECT_EQ(session().dirs.CadStartLine, QString("/opt/trelm/"));
    session().db.close();
}

// Three ways of making the settings row unreadable all end in SettingsUnavailable with no open
// database.
TEST(Startup, SettingsThatCannotBeOpenedAskForTheRepair)
{
    struct Case {
        const char* name;
        bool create;
        bool deleteSettingsRow;
        bool dropSettings;
    };
    const Case cases[] = {
        {"no database file", false, false, false},
        {"no settings row", true, true, false},
        {"no settings table", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir prog;
        if (c.create) {
            createDatabase(prog.path() + '/');
            Database db = connectDatabase(prog.path() + '/', "setup");
            if (c.deleteSettingsRow)
                db.exec("delete from RCNF");
            if (c.dropSettings)
                db.exec("drop table RCNF");
        }
        const StartupResult r = startSession(prog.path());
        EXPECT_EQ(r.status, StartupStatus::SettingsUnavailable);
        EXPECT_FALSE(session().db.isOpen());
        // Nothing is created where the user expected the workshop's data.
        if (!c.create) {
            EXPECT_FALSE(QFileInfo::exists(prog.path() + "/DBSARNELO.sqlite"));
        }
    }
}

// writeRepairSettings rewrites the registry file. The unrelated section survives, and the database
// file path and the DB_SYS path of the found directories are written under their keys.
TEST(Startup, TheRepairWritesTheLayerSettingsAndKeepsOtherKeys)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/registry.ini";
    write(path, "[HKEY_CURRENT_USER\\Other]\nkeep=1\n");
    AppDirs d = findDirectories(tmp.path());
    RegistryFile r(path);
    ASSERT_TRUE(writeRepairSettings(d, r));
    RegistryFile back(path);
    back.load();
    EXPECT_EQ(back.value("HKEY_CURRENT_USER\\Other", "keep"), QString("1"));
    EXPECT_EQ(back.value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Sarnelo\\Database", "DATABASE NAME"),
              tmp.path() + "/DBSARNELO.sqlite");
    EXPECT_EQ(back.value("HKEY_CLASSES_ROOT\\Sarnelo_data", "Sarnelo_data"), tmp.path() + "/DB_SYS/");
}

} // namespace

namespace {

// Dropping every index listed by secondaryIndexes() gives a database without them. A successful
// startSession must recreate each one, so sqlite_master holds exactly one index of each name.
TEST(Startup, ADatabaseMadeBeforeTheIndexesGetsThemAtStart)
{
    QTemporaryDir prog;
    createDatabase(prog.path() + '/');
    {
        Database db = connectDatabase(prog.path() + '/', "setup");
        for (const auto& [name, on] : secondaryIndexes())
            db.exec("drop index " + name);
    }
    ASSERT_EQ(startSession(prog.path()).status, StartupStatus::Ready);
    for (const auto& [name, on] : secondaryIndexes())
        EXPECT_EQ(session().db.scalar("select count(*) from sqlite_master where type = 'index' and name = ?", {name})
                      .toInt(),
                  1)
            << name.toStdString();
    session().db.close();
}

} // namespace
