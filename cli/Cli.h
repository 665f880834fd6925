#pragma once
// sarnelo-cli: the command line of Sarnelo, for automation, tests and
// benchmarks. Exit codes: 0 success, 1 failure (one line on standard error),
// 2 usage error.

#include <QStringList>
#include <QTextStream>

namespace sarnelo::cli {

enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// Runs one command; args exclude the program name.
int run(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace sarnelo::cli
