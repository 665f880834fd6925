// sarnelo-mdb-check FILE: reads an Access file whole through libmdb, for the
// programs that start it as the bounded first reading of a file (see
// AccessCheck.h). Exit code 0: the file reads; 1: the refusal on standard
// output; 2: a usage error. libmdb's messages stay on standard error.

#include "AccessCheck.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: sarnelo-mdb-check FILE.MDB\n", stderr);
        return 2;
    }
    return sarnelo::access::runCheckProgram(args[1]);
}
