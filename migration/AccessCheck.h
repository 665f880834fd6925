#pragma once
// The bounded first reading of an Access file: the check program
// sarnelo-mdb-check (beside the programs) reads the whole file through
// libmdb in a child process; it is ended when it runs past the time limit or
// prints more than a few pages of messages, which is how a loop of libmdb
// shows itself. Only a file that passed is read in the program itself.

#include <QString>

namespace sarnelo::access {

// The check program's file name in the program folder.
QString checkProgramPath();

// The time the check of a file of SIZE bytes may take: the reading of a
// workshop's database takes seconds, a loop takes for ever.
int checkSeconds(qint64 size);

// Throws DbError naming the file when the check refused it, did not end in
// time, flooded its output, crashed or could not be started.
void checkInChildProcess(const QString& path);

// The check program's whole work: exit code 0 when the file reads, 1 with the
// refusal on standard output (UTF-8) when not.
int runCheckProgram(const QString& path);

} // namespace sarnelo::access
