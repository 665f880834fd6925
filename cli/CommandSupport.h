#pragma once
// What the command groups of sarnelo-cli share: the arguments and streams of
// a command, the usage error, opening a database folder and "COLUMN=VALUE".

#include "Cli.h"
#include "common/Database.h"

#include <QStringList>
#include <QTextStream>

#include <utility>

namespace sarnelo::cli {

// A usage error: its message and the usage text, exit code 2.
struct BadUsage {
    QString message;
};

struct Context {
    QStringList args;      // without the command's name
    QTextStream& out;
    QTextStream& err;
};

// A database folder as given on the command line, with its separator; a
// connection text of a server database as it is.
QString dirArg(const QString& dir);
// Opens the database of a folder.
Database openDb(const QString& dir);

// "COLUMN=VALUE" split at the first "="; BadUsage otherwise.
std::pair<QString, QString> assignment(const QString& arg, const char* command);

} // namespace sarnelo::cli
