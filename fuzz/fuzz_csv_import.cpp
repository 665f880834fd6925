// `sarnelo-cli import-csv` on a database folder of its own: the input is
// imported as parts and as stock, in the encoding its length picks. A
// refused file must leave the database as it was; a stored one is put back
// from a copy before the next input.

#include "FuzzSupport.h"

#include "cli/Cli.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

using namespace sarnelo;

namespace {

QString folder()
{
    static const QString dir = [] {
        const QString d = fuzz::workDir() + QStringLiteral("csv/");
        QDir().mkpath(d);
        createDatabase(d);
        return d;
    }();
    return dir;
}

QByteArray pristine()
{
    static const QByteArray bytes = [] {
        QFile f(databasePath(folder()));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("no database for the fuzz run");
        return f.readAll();
    }();
    return bytes;
}

int run(const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    return cli::run(args, o, e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString dir = folder();
    pristine();
    const QString file = fuzz::writeInput(QStringLiteral("list.csv"), data, size);
    static const char* const encodings[] = {"utf-8", "cp1251", "cp866"};
    const QString encoding = QString::fromLatin1(encodings[size % 3]);
    for (const char* kind : {"parts", "stock"}) {
        const int rc = run({QStringLiteral("import-csv"), dir, QString::fromLatin1(kind), file,
                            QStringLiteral("--encoding"), encoding});
        if (rc != 0 && rc != 1) {
            std::fprintf(stderr, "import-csv ended with %d\n", rc);
            std::abort();
        }
        if (rc == 0) {
            fuzz::writeInput(QStringLiteral("csv/") + QFileInfo(databasePath(dir)).fileName(), pristine());
            continue;
        }
        QFile db(databasePath(dir));
        if (!db.open(QIODevice::ReadOnly) || db.readAll() != pristine()) {
            std::fprintf(stderr, "a refused import changed the database\n");
            std::abort();
        }
    }
    return 0;
}
