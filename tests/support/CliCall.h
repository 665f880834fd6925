#pragma once
// Calling the command line in the test's own process, with its output and
// errors caught as texts.

#include "cli/Cli.h"
#include "common/Schema.h"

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

// Every table's dump through the command line, table by table: two databases
// hold the same data when their dumps are equal. An empty list when a dump
// fails (the failing table's message is then the only entry).
inline QStringList tableDumps(const QString& location)
{
    QStringList out;
    for (const TableDef& t : schema::tables()) {
        const CliRun r = runCli({QStringLiteral("dump"), location, t.name});
        if (r.rc != 0)
            return {t.name + QStringLiteral(": ") + r.err};
        out << t.name + QLatin1Char('\n') + r.out;
    }
    return out;
}

} // namespace sarnelo::test
