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
    QString LibDir;         // DbDir + "LIBMAT/": the material pictures
    QString CadStartLine;   // folder the design program is started from
    bool UseCbdPath = false;
    QStringList errors;     // input/output errors met on the way, for the user
};

// Finds the directories for a program living in progDir. When CBDpath.ini
// lies in the program folder, its second line names the database (its folder
// part, up to the last separator, is DbDir) and "!mebeltrelm.ini" gives the
// design program's start line.
AppDirs findDirectories(const QString& progDir);

// The directories of the running program (QCoreApplication must exist).
AppDirs findProgramDirectories();

// The process-wide values set once at start-up.
AppDirs& appDirs();

} // namespace sarnelo
