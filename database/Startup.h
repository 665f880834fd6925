#pragma once
// What the main program does at the first activation of its main window:
// find the directories, connect the database, read the settings row.

#include "Directories.h"
#include "common/Database.h"

namespace sarnelo {

// The main program's data: its directories and its connection "DBSARNELO".
struct Session {
    AppDirs dirs;
    Database db;
};
Session& session();

enum class StartupStatus { Ready, SettingsUnavailable };

struct StartupResult {
    StartupStatus status = StartupStatus::Ready;
    QString detail;            // why the settings could not be read (not shown to the user)
};

// Runs the start-up for a program in progDir and fills session(). When the
// settings table cannot be opened the caller runs the repair and ends.
StartupResult startSession(const QString& progDir);

} // namespace sarnelo
