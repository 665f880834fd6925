#pragma once
// Calling the command line in the test's own process, with its output and
// errors caught as texts.

#include "cli/Cli.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace sarnelo::test {

struct CliRun {
    int rc;
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = cli::run(args, o, e);
    o.flush();
    e.flush();
    return {rc, out, err};
}

} // namespace sarnelo::test
