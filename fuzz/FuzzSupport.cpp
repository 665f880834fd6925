/*
 * Holds the state the fuzz targets share, each piece made on first use through function-local
 * statics. start creates the Qt application once and installs the silent dialog service and engine
 * message sink. workDir calls start, so every file helper here starts Qt too. writeInput puts
 * inputs into the temporary folder, databaseDir builds and fills the demo database once in a
 * subfolder, and database opens one connection to it.
 */
#include "FuzzSupport.h"

#include "cut.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sarnelo::fuzz {
namespace {

void silentEngine(const char*, const char*) {}

QTemporaryDir& tempDir()
{
    // Left to the process's end: libFuzzer leaves through exit(), and the
    // folder is removed by the destructor of this static object.
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // QCoreApplication keeps references to argc and argv, so both must outlive it; the application
    // object is never deleted.
    static int argc = 1;
    static char name[] = "sarnelo-fuzz";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    DialogService::install(&dialogs());
    sarnelo_set_message_sink(silentEngine);
}

SilentDialogs& dialogs()
{
    static SilentDialogs d;
    return d;
}

QString workDir()
{
    start();
    // qFatal ends the process, so no caller gets a path in a folder that does not exist.
    if (!tempDir().isValid())
        qFatal("no temporary folder for the fuzz run");
    return tempDir().path() + QLatin1Char('/');
}

QString writeInput(const QString& name, const uint8_t* data, size_t size)
{
    // fromRawData does not copy the fuzzer's buffer; the bytes are used only while being written.
    return writeInput(name, QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
}

QString writeInput(const QString& name, const QByteArray& bytes)
{
    const QString path = workDir() + name;
    QFile f(path);
    // A short write is as fatal as a failed open, so a target never reads a truncated input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fuzz input");
    return path;
}

QString databaseDir()
{
    static const QString dir = [] {
        const QString d = workDir() + QStringLiteral("db/");
        QDir().mkpath(d);
        createDatabase(d);
        Database db = connectDatabase(d, QStringLiteral("fuzz-setup"));
        fillDemoData(db);
        // The setup connection is closed before database() opens its own, named "fuzz".
        db.close();
        return d;
    }();
    return dir;
}

const Database& database()
{
    static const Database db = [] {
        Database d = connectDatabase(databaseDir(), QStringLiteral("fuzz"));
        // Every input's work is rolled back: the journal may live in memory.
        d.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        d.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        return d;
    }();
    return db;
}

} // namespace sarnelo::fuzz
