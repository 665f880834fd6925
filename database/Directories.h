#pragma once
// The process-wide directories found at start-up: the program folder, the
// interchange folder, the database folder and the picture library, plus the
// design program's start folder.

#include <QString>
#include <QStringList>

namespace sarnelo {

struct AppDirs {
    QString ProgDir;        // folder of the running program, with a trailing separator
    QString DataDir;        // ProgDir + "DB_SYS/": the engine interchange files
    QString DbDir;          // folder of the database file, with a trailing separator
    // The connection text when CBDpath.ini names a server database; DbDir
    // is then the data folder of this workstation.
    QString ServerDatabase;
    QString LibDir;         // DbDir + "LIBMAT/": the material pictures
    QString CadStartLine;   // folder the design program is started from
    // Where the program writes its own small files for other programs
    // (RPath.ini, RVar.ini): the folder its data lives in, which is the
    // program folder unless that one is not the user's to write.
    QString HomeDir;
    bool UseCbdPath = false;
    QStringList errors;     // input/output errors met on the way, for the user

    QString home() const { return HomeDir.isEmpty() ? ProgDir : HomeDir; }
    // Where the database is: the connection text of a server database, or
    // DbDir (the folder of the SQLite file).
    QString database() const { return ServerDatabase.isEmpty() ? DbDir : ServerDatabase; }
};

// Finds the directories for a program living in progDir. When CBDpath.ini
// lies in the program folder, its second line names the database (its folder
// part, up to the last separator, is DbDir) and "!mebeltrelm.ini" gives the
// design program's start line. A second line beginning with "postgresql://"
// names a server database instead; DbDir (the picture library's folder) is
// then the data folder as without CBDpath.ini.
AppDirs findDirectories(const QString& progDir);

// The same with the database, the exchange folder and the picture library
// under DATAHOME instead of the program folder (a CBDpath.ini in the program
// folder still names the database).
AppDirs findDirectories(const QString& progDir, const QString& dataHome);

// The name of the marker file that an installation puts into its program
// folder to keep the data in the user's data folder even for a user who may
// write into the program folder (the administrator).
inline constexpr const char* kUserDataMarker = "sarnelo-user-data";

// Where the data of a program living in PROGDIR goes: the program folder
// itself (the build folder, a portable copy, a Windows install into the user's
// folder), or USERDATA (by default Sarnelo in the user's data folder,
// ~/.local/share/Sarnelo) when the program folder cannot be written or holds
// the marker above.
QString dataHomeFor(const QString& progDir, const QString& userData = QString());

// Readies a data home apart from the program folder for a first start: its
// DB_SYS gets the program folder's empty exchange tables that it lacks, and,
// unless CBDpath.ini names the database, a demonstration database is created
// when there is none. Messages of what failed, for the user.
QStringList prepareDataHome(const AppDirs& dirs);

// The directories of the running program (QCoreApplication must exist), its
// data home readied.
AppDirs findProgramDirectories();

// The process-wide values set once at start-up.
AppDirs& appDirs();

} // namespace sarnelo
