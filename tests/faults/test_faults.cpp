// Faults from outside the program. The command line is killed (SIGKILL) at
// random points of a cutting run, an archive and an import, each in a
// database folder of its own: the database stays intact and every variant
// section, the archive and the import are stored whole or not at all. A
// database file that is read-only, full or locked by another process gets
// the program's message, and nothing stored before is lost.
//
// SARNELO_LONG_FAULTS=1 kills each operation 50 times instead of 10;
// SARNELO_FAULT_SEED repeats the kill points of an earlier run.

#include "common/Database.h"
#include "common/DialogService.h"
#include "common/dbf/CodePage.h"
#include "database/Connection.h"
#include "plugins/exchange/Imports.h"
#include "support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

using namespace sarnelo;

namespace {

const QString kCli = QStringLiteral(SARNELO_CLI_PATH);

int killsPerOperation()
{
    return qEnvironmentVariableIntValue("SARNELO_LONG_FAULTS") ? 50 : 10;
}

QRandomGenerator& random()
{
    static QRandomGenerator g = [] {
        bool ok = false;
        quint32 seed = qEnvironmentVariable("SARNELO_FAULT_SEED").toUInt(&ok);
        if (!ok)
            seed = QRandomGenerator::system()->generate();
        std::printf("kill points: SARNELO_FAULT_SEED=%u\n", seed);
        return QRandomGenerator(seed);
    }();
    return g;
}

struct CliResult {
    int rc = -1;
    QString out, err;
    qint64 ms = 0;
};

// Runs the command line to its end.
CliResult cli(const QStringList& args, const QStringList& wrapper = {})
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    if (wrapper.isEmpty())
        p.start(kCli, args);
    else
        p.start(wrapper.first(), wrapper.mid(1) + QStringList{kCli} + args);
    p.waitForFinished(300000);
    CliResult r;
    r.ms = t.elapsed();
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Starts the command line and kills it (SIGKILL) after DELAY ms, unless it
// ended before.
void cliKilledAfter(const QStringList& args, int delayMs)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(kCli, args);
    ASSERT_TRUE(p.waitForStarted());
    if (!p.waitForFinished(delayMs)) {
        p.kill();
        p.waitForFinished();
    }
}

Database open(const QString& dir)
{
    return connectDatabase(dir, test::uniqueConnection());
}

QString dbFile(const QString& dir)
{
    return databasePath(dir);
}

// A database folder holding a copy of the database of FROM.
QString copyOf(const QTemporaryDir& base, const QString& from, const QString& name)
{
    const QString dir = base.path() + '/' + name + '/';
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QFile::copy(dbFile(from), dir + QFileInfo(dbFile(from)).fileName());
    return dir;
}

QString integrity(const QString& dir)
{
    Database db = open(dir);
    const QString r = db.scalar("PRAGMA integrity_check").toString();
    db.close();
    return r;
}

// Everything stored, table by table in key order; dates and times are left
// out, since two runs of one operation stamp them differently.
QString contents(const Database& db)
{
    QString out;
    RecordSet tables = db.select("select name from sqlite_master where type = 'table' and name not like 'sqlite%' "
                                 "order by name");
    for (; !tables.eof(); tables.next()) {
        const QString table = tables.str("name");
        QStringList columns;
        RecordSet info = db.select(QStringLiteral("select name, type from pragma_table_info('%1')").arg(table));
        for (; !info.eof(); info.next())
            if (!info.str("type").contains("DATE", Qt::CaseInsensitive))
                columns << '"' + info.str("name") + '"';
        out += table + ":\n";
        RecordSet rows = db.select(QStringLiteral("select %1 from \"%2\" order by rowid").arg(columns.join(','), table));
        for (; !rows.eof(); rows.next()) {
            for (const QString& c : columns)
                out += rows.value(c.mid(1, c.size() - 2)).toString() + '|';
            out += '\n';
        }
    }
    return out;
}

QString contents(const QString& dir)
{
    Database db = open(dir);
    const QString c = contents(db);
    db.close();
    return c;
}

// A workshop large enough that a run lasts long enough to be killed in its
// middle: three kinds of 700 parts each and their sheets.
QString workshopCsv(bool parts)
{
    const char* kinds[][3] = {{"ЛДСП", "Белый", "16"}, {"МДФ", "Серый", "19"}, {"ДВП", "Бук", "4"}};
    QString csv;
    if (parts) {
        csv = "CUSTNUM,NP,GD1,GD2,TMAT,MAT,G3,CNT,CUSTID\n";
        QRandomGenerator g(21);
        for (int k = 0; k < 3; ++k)
            for (int i = 1; i <= 700; ++i)
                csv += QStringLiteral("З-%1,%2,%3,%4,%5,%6,%7,%8,%9\n")
                           .arg(k + 1).arg(i).arg(g.bounded(100, 1200)).arg(g.bounded(80, 700))
                           .arg(kinds[k][0], kinds[k][1], kinds[k][2]).arg(g.bounded(1, 3)).arg(g.bounded(0, 3));
    } else {
        csv = "TMAT,MAT,G1,G2,G3,CNT,LO\n";
        for (auto& kind : kinds)
            csv += QStringLiteral("%1,%2,2800,2070,%3,400,Лист\n").arg(kind[0], kind[1], kind[2]);
    }
    return csv;
}

QString writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    return path;
}

// A section as stored: its row without keys, dates and times, and the
// number of its pieces, sheets and block components.
QString sectionSignature(const Database& db, qint64 nbvrt)
{
    RecordSet s = db.select("select * from RVRT where NBVRT = ?", {nbvrt});
    QString sig;
    for (const QString& c : s.columns())
        if (c != "NBVRT" && c != "NBVR" && c != "RDATE" && c != "RTIME")
            sig += c + '=' + s.value(c).toString() + ';';
    for (const char* t : {"RVDET", "RVLST", "RVBDET"})
        sig += QStringLiteral("%1:%2;").arg(t).arg(
            db.scalar(QStringLiteral("select count(*) from %1 where NBVRT = ?").arg(t), {nbvrt}).toInt());
    return sig;
}

// Section signatures by kind.
std::map<QString, QString> sections(const QString& dir)
{
    std::map<QString, QString> out;
    Database db = open(dir);
    RecordSet s = db.select("select NBVRT, TMAT, MAT, G3 from RVRT order by NBVRT");
    for (; !s.eof(); s.next())
        out[s.str("TMAT") + ';' + s.str("MAT") + ';' + s.value("G3").toString()] = sectionSignature(db, s.i64("NBVRT"));
    db.close();
    return out;
}

class Faults : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        base = new QTemporaryDir;
        shop = base->path() + "/shop/";
        ASSERT_EQ(cli({"init-db", shop}).rc, 0);
        ASSERT_EQ(cli({"import-csv", shop, "stock", writeFile(base->path() + "/stock.csv", workshopCsv(false))}).rc, 0);
        ASSERT_EQ(cli({"import-csv", shop, "parts", writeFile(base->path() + "/parts.csv", workshopCsv(true))}).rc, 0);
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }

    // A kill point: anywhere from the start of the program to a little after
    // the end of an undisturbed run.
    static int killPoint(qint64 runMs) { return int(random().bounded(qint64(runMs * 11 / 10) + 1)); }

    static QTemporaryDir* base;
    static QString shop;
};

QTemporaryDir* Faults::base = nullptr;
QString Faults::shop;

const QStringList kCutOptions = {"--name", "Ночь", "--method", "0", "--remnants", "cross"};

TEST_F(Faults, KilledCuttingRunLeavesEachSectionWholeOrAbsent)
{
    const QString reference = copyOf(*base, shop, "cut-reference");
    const CliResult whole = cli(QStringList({"cut", reference}) + kCutOptions);
    ASSERT_EQ(whole.rc, 0) << whole.err.toStdString();
    const std::map<QString, QString> complete = sections(reference);
    ASSERT_EQ(complete.size(), 3u);

    int storedSections[4] = {};
    for (int k = 0; k < killsPerOperation(); ++k) {
        const QString dir = copyOf(*base, shop, "cut");
        const int at = killPoint(whole.ms);
        cliKilledAfter(QStringList({"cut", dir}) + kCutOptions, at);
        SCOPED_TRACE(QStringLiteral("killed after %1 ms of %2").arg(at).arg(whole.ms).toStdString());
        ASSERT_EQ(integrity(dir), "ok");
        const std::map<QString, QString> stored = sections(dir);
        ++storedSections[std::min<size_t>(stored.size(), 3)];
        for (const auto& [kind, signature] : stored) {
            ASSERT_TRUE(complete.count(kind)) << kind.toStdString();
            EXPECT_EQ(signature, complete.at(kind)) << kind.toStdString();
        }
        Database db = open(dir);
        // The variant exists with its first stored section, and nothing is
        // stored outside a section.
        EXPECT_EQ(db.scalar("select count(*) from RVR").toInt(), stored.empty() ? 0 : 1);
        for (const char* t : {"RVDET", "RVLST", "RVBDET"})
            EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from %1 where NBVRT not in (select NBVRT from RVRT)")
                                    .arg(t)).toInt(), 0) << t;
        EXPECT_EQ(db.scalar("select count(*) from RVRT where NBVR not in (select NBVR from RVR)").toInt(), 0);
        db.close();
    }
    std::printf("cutting run of %lld ms: kills that left 0, 1, 2, 3 sections: %d, %d, %d, %d\n", whole.ms,
                storedSections[0], storedSections[1], storedSections[2], storedSections[3]);
}

TEST_F(Faults, KilledArchiveLeavesTheDatabaseBeforeOrAfterIt)
{
    const QString cut = copyOf(*base, shop, "archive-source");
    ASSERT_EQ(cli(QStringList({"cut", cut}) + kCutOptions).rc, 0);
    const QString before = contents(cut);
    const QString reference = copyOf(*base, cut, "archive-reference");
    const CliResult whole = cli({"archive", reference, "--name", "Ночь"});
    ASSERT_EQ(whole.rc, 0) << whole.err.toStdString();
    const QString after = contents(reference);
    ASSERT_NE(before, after);

    int archived = 0;
    for (int k = 0; k < killsPerOperation(); ++k) {
        const QString dir = copyOf(*base, cut, "archive");
        const int at = killPoint(whole.ms);
        cliKilledAfter({"archive", dir, "--name", "Ночь"}, at);
        SCOPED_TRACE(QStringLiteral("killed after %1 ms of %2").arg(at).arg(whole.ms).toStdString());
        ASSERT_EQ(integrity(dir), "ok");
        const QString now = contents(dir);
        EXPECT_TRUE(now == before || now == after) << "the archive is stored in part";
        archived += now == after;
    }
    std::printf("archive of %lld ms: %d of %d kills after the commit\n", whole.ms, archived, killsPerOperation());
}

TEST_F(Faults, KilledImportStoresTheWholeFileOrNothing)
{
    const QString empty = base->path() + "/import-empty/";
    ASSERT_EQ(cli({"init-db", empty}).rc, 0);
    ASSERT_EQ(cli({"import-csv", empty, "stock", base->path() + "/stock.csv"}).rc, 0);
    const QString before = contents(empty);
    const QString reference = copyOf(*base, empty, "import-reference");
    const QString parts = base->path() + "/parts.csv";
    const CliResult whole = cli({"import-csv", reference, "parts", parts});
    ASSERT_EQ(whole.rc, 0) << whole.err.toStdString();
    const QString after = contents(reference);

    int imported = 0;
    for (int k = 0; k < killsPerOperation(); ++k) {
        const QString dir = copyOf(*base, empty, "import");
        const int at = killPoint(whole.ms);
        cliKilledAfter({"import-csv", dir, "parts", parts}, at);
        SCOPED_TRACE(QStringLiteral("killed after %1 ms of %2").arg(at).arg(whole.ms).toStdString());
        ASSERT_EQ(integrity(dir), "ok");
        const QString now = contents(dir);
        EXPECT_TRUE(now == before || now == after) << "the file is stored in part";
        imported += now == after;
    }
    std::printf("import of %lld ms: %d of %d kills after the commit\n", whole.ms, imported, killsPerOperation());
}

// A database that cannot be written: the import and the cutting run say so
// in the program's words and leave every row as it was.
TEST_F(Faults, ReadOnlyDatabaseFileGetsAMessageAndLosesNothing)
{
    const QString dir = copyOf(*base, shop, "read-only");
    const QString before = contents(dir);
    QFile::setPermissions(dbFile(dir), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QDir(dir).mkpath(".");
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // The administrator writes into any file: drop that right for the child.
    QStringList wrapper;
#ifdef Q_OS_UNIX
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            GTEST_SKIP() << "running as root without setpriv: a read-only file cannot be shown";
        wrapper = {setpriv, "--bounding-set=-dac_override,-dac_read_search", "--"};
    }
#else
    // Windows refuses to write into a read-only file to everyone; Wine run by
    // the Linux administrator does not, and then nothing can be shown.
    if (QFile probe(dbFile(dir)); probe.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "this user writes into read-only files (Wine run by root): nothing to show";
#endif
    const CliResult import = cli({"import-csv", dir, "stock", base->path() + "/stock.csv"}, wrapper);
    EXPECT_EQ(import.rc, 1);
    EXPECT_TRUE(import.err.contains("только для чтения")) << import.err.toStdString();
    const CliResult cut = cli(QStringList({"cut", dir}) + kCutOptions, wrapper);
    EXPECT_EQ(cut.rc, 1);
    // Each kind's line in the log says why; the closing line names the kinds.
    EXPECT_EQ(cut.out.count("база данных открыта только для чтения; вид материала не рассчитан"), 3)
        << cut.out.toStdString();
    EXPECT_TRUE(cut.err.contains("Не рассчитаны виды материалов")) << cut.err.toStdString();
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(dbFile(dir), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(contents(dir), before);
}

// Another program holds the write lock past the wait: the import gives up
// with the program's message and stores nothing.
TEST_F(Faults, LockedDatabaseGetsAMessageAndLosesNothing)
{
    const QString dir = copyOf(*base, shop, "locked");
    const QString before = contents(dir);
    QProcess holder;
    holder.start(QStringLiteral(SARNELO_LOCK_HOLDER_PATH), {dbFile(dir)});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");
    // The command line waits for another program's write up to SARNELO_DB_WAIT seconds.
    qputenv("SARNELO_DB_WAIT", "1");
    const CliResult import = cli({"import-csv", dir, "stock", base->path() + "/stock.csv"});
    qunsetenv("SARNELO_DB_WAIT");
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(import.rc, 1);
    EXPECT_TRUE(import.err.contains("занята другой программой")) << import.err.toStdString();
    EXPECT_EQ(integrity(dir), "ok");
    EXPECT_EQ(contents(dir), before);
}

// Another program holding the write lock (in the middle of a write).
class LockHolder {
public:
    explicit LockHolder(const QString& dir, int seconds = -1)
    {
        QStringList args{dbFile(dir), "--writing"};
        if (seconds >= 0)
            args << "--for" << QString::number(seconds);
        m_process.start(QStringLiteral(SARNELO_LOCK_HOLDER_PATH), args);
        m_locked = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "locked";
    }
    ~LockHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool locked() const { return m_locked; }

private:
    QProcess m_process;
    bool m_locked = false;
};

const QString kWaitingText = QStringLiteral("Ожидание базы данных: в нее пишет другая программа...");

// What the archive and an import of the stock do to the database of a run.
struct Writer {
    const char* what;
    QStringList args;   // after the command's name: the folder comes first
};

QVector<Writer> writers(const QString& stockCsv)
{
    return {{"archive", {"archive", "%1", "--name", "Ночь"}}, {"import", {"import-csv", "%1", "stock", stockCsv}}};
}

// Another program writes for two seconds: the archive and an import started
// meanwhile say that they wait, wait, and then store what they store without
// a wait.
TEST_F(Faults, WritersWaitForAnotherProgramsWrite)
{
    const QString cut = copyOf(*base, shop, "wait-source");
    ASSERT_EQ(cli(QStringList({"cut", cut}) + kCutOptions).rc, 0);
    for (const Writer& w : writers(base->path() + "/stock.csv")) {
        SCOPED_TRACE(w.what);
        const QString reference = copyOf(*base, cut, "wait-reference");
        const auto args = [&](const QString& dir) { return QStringList(w.args).replaceInStrings("%1", dir); };
        const CliResult alone = cli(args(reference));
        ASSERT_EQ(alone.rc, 0) << alone.err.toStdString();
        ASSERT_FALSE(alone.err.contains(kWaitingText));

        const QString dir = copyOf(*base, cut, "wait");
        LockHolder holder(dir, 2);
        ASSERT_TRUE(holder.locked());
        const CliResult waited = cli(args(dir));
        EXPECT_EQ(waited.rc, 0) << waited.err.toStdString();
        EXPECT_TRUE(waited.err.contains(kWaitingText)) << waited.err.toStdString();
        EXPECT_GE(waited.ms, 1000);
        EXPECT_EQ(contents(dir), contents(reference));
    }
}

// Ctrl+C during the wait ends it: the command fails in the program's words
// and nothing of it is stored.
TEST_F(Faults, AWaitEndedByCtrlCStoresNothing)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "Ctrl+C is sent as SIGINT";
#else
    const QString dir = copyOf(*base, shop, "wait-stopped");
    ASSERT_EQ(cli(QStringList({"cut", dir}) + kCutOptions).rc, 0);
    const QString before = contents(dir);
    for (const Writer& w : writers(base->path() + "/stock.csv")) {
        SCOPED_TRACE(w.what);
        LockHolder holder(dir);
        ASSERT_TRUE(holder.locked());
        QProcess p;
        p.setReadChannel(QProcess::StandardError);
        p.start(kCli, QStringList(w.args).replaceInStrings("%1", dir));
        QString err;
        QElapsedTimer clock;
        clock.start();
        while (!err.contains(kWaitingText) && clock.elapsed() < 30000 && p.waitForReadyRead(30000))
            err += QString::fromUtf8(p.readAllStandardError());
        ASSERT_TRUE(err.contains(kWaitingText)) << err.toStdString();
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(10000));
        err += QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(err.contains("ожидание базы данных прервано", Qt::CaseInsensitive)) << err.toStdString();
        EXPECT_FALSE(err.contains("отказала")) << err.toStdString();
    }
    EXPECT_EQ(integrity(dir), "ok");
    EXPECT_EQ(contents(dir), before);
#endif
}

// A database that reaches its size limit in the middle of an import: the
// import is refused with the program's message and the rows before it stay.
TEST_F(Faults, FullDatabaseGetsAMessageAndLosesNothing)
{
    const QString dir = copyOf(*base, shop, "full");
    Database db = open(dir);
    const QString before = contents(db);
    const int pages = db.scalar("PRAGMA page_count").toInt();
    db.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "{B}\r\nL-" + QByteArray::number(i) + "\r\n2800\r\n2070\r\nДСП\r\nБелый\r\n16\r\n3\r\nсклад\r\n2\r\n{F}\r\n";
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    try {
        exchange::importStockText(db, dbf::encode(QString::fromUtf8(text), dbf::CodePage::Cp1251), "xname1.lst");
        ADD_FAILURE() << "a full database took the whole file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("нет места")) << e.message().toStdString();
    }
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(contents(db), before);
    db.close();
}

} // namespace
