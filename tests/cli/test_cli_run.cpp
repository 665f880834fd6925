// The command line's cutting run: its summary, its failures and exit codes,
// names that do not fit, empty variants, and real programs running at once
// on one exchange folder or on one database.

#include "cli/Cli.h"
#include "common/Database.h"
#include "common/Format.h"
#include "cutting/ExchangeLock.h"
#include "database/Connection.h"
#include "database/DemoData.h"
#include "support/TestDb.h"
#include "support/CliCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

using test::CliRun;
using test::runCli;

Database open(const QString& dir) { return connectDatabase(normalizedLocation(dir), test::uniqueConnection()); }

int count(const QString& dir, const QString& sql, const QVariantList& params = {})
{
    return open(dir).scalar(sql, params).toInt();
}

// The kind of the first part, as the run's log names it.
QString firstPartsKind(const QString& dir)
{
    RecordSet p = open(dir).select("select * from RDET order by NBDET");
    return p.str("TMAT") + "__" + p.str("MAT") + "__" + fmt::thickness(p.d("G3")) + " мм.";
}

TEST(CliRun, EveryKindIsSummedUpAndUnplacedPartsAreNamed)
{
    QTemporaryDir tmp;
    ASSERT_EQ(runCli({"init-db", tmp.path(), "--demo"}).rc, 0);
    // One part larger than any sheet of its kind.
    const QString kind = firstPartsKind(tmp.path());
    open(tmp.path()).exec("update RDET set G1 = 9000 where NBDET = (select min(NBDET) from RDET)");
    const CliRun r = runCli({"cut", tmp.path(), "--name", "Неделя"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const int sections = count(tmp.path(), "select count(*) from RVRT");
    EXPECT_EQ(r.out.count("Итог: листов использовано "), sections);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Внимание ! Остались неразмещенные детали: ") + kind)) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("остались неразмещенные детали: ") + kind));
}

// The demo workshop cuts with a real saw and keeps only remnants worth
// keeping: after an express run and its archive no stock row is smaller than
// the demo's threshold.
TEST(CliRun, TheDemoKeepsNoRemnantBelowItsThreshold)
{
    QTemporaryDir tmp;
    ASSERT_EQ(runCli({"init-db", tmp.path(), "--demo"}).rc, 0);
    RecordSet settings = open(tmp.path()).select("select * from RCNF");
    EXPECT_EQ(settings.d("Lrez"), kDemoKerf);
    EXPECT_EQ(settings.d("Lkr"), kDemoTrim);
    EXPECT_EQ(settings.i("BookSheets"), kDemoBookSheets);
    const int stockBefore = count(tmp.path(), "select count(*) from RLST");
    const CliRun cut = runCli({"cut", tmp.path(), "--name", "Демо", "--express"});
    ASSERT_EQ(cut.rc, 0) << cut.err.toStdString();
    const CliRun archive = runCli({"archive", tmp.path(), "--name", "Демо"});
    ASSERT_EQ(archive.rc, 0) << archive.err.toStdString();
    EXPECT_GT(count(tmp.path(), "select count(*) from RLST where VID = 2"), 0);   // remnants were kept
    EXPECT_LT(count(tmp.path(), "select count(*) from RLST"), stockBefore + 40);
    RecordSet small = open(tmp.path()).select("select * from RLST where G1 < ? or G2 < ? or G1 * G2 < ?",
                                              {kDemoRemnantSide, kDemoRemnantSide, kDemoRemnantArea * 1e6 - 0.5});
    QStringList found;
    for (small.first(); !small.eof(); small.next())
        found << QStringLiteral("%1 x %2 %3").arg(small.d("G1")).arg(small.d("G2")).arg(small.str("MAT"));
    EXPECT_TRUE(found.isEmpty()) << found.join("; ").toStdString();
}

// Method 4 by its options: every kind stored with method 4 and no piece
// lost; out-of-range options are refused before anything is stored.
TEST(CliRun, TheBestYieldMethodByItsOptions)
{
    QTemporaryDir tmp;
    ASSERT_EQ(runCli({"init-db", tmp.path(), "--demo"}).rc, 0);
    for (const QStringList& bad : {QStringList{"--time-limit", "0"}, QStringList{"--time-limit", "много"},
                                   QStringList{"--method", "3"}, QStringList{"--method", "5"},
                                   QStringList{"--book", "0"}, QStringList{"--book", "11"},
                                   QStringList{"--book", "2.5"}, QStringList{"--book", "три"}}) {
        const CliRun r = runCli(QStringList{"cut", tmp.path(), "--name", "Лучший", "--method", "4"} + bad);
        EXPECT_NE(r.rc, 0) << bad.join(' ').toStdString();
        if (bad[0] == QLatin1String("--book")) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("--book: ожидается число листов в пакете от 1 до 10, получено \"%1\"")
                                           .arg(bad[1])))
                << r.err.toStdString();
        }
    }
    EXPECT_EQ(count(tmp.path(), "select count(*) from RVR"), 0);

    const CliRun r = runCli({"cut", tmp.path(), "--name", "Лучший", "--method", "4", "--time-limit", "0.2", "--seed", "7"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const int sections = count(tmp.path(), "select count(*) from RVRT");
    EXPECT_GT(sections, 0);
    EXPECT_EQ(count(tmp.path(), "select count(*) from RVRT where MTD = 4"),
              count(tmp.path(), "select count(*) from RVRT where MTD <> 3"));
    EXPECT_EQ(count(tmp.path(), "select sum(CNT) from RVDET where NBDET <> 0"),
              count(tmp.path(), "select sum(CNT) from RDET where NBBL = 0"));
    EXPECT_TRUE(r.out.contains("Наилучший раскрой: листов")) << r.out.toStdString();
}

TEST(CliRun, AFailedKindEndsTheRunWithExitOneAndTheKindNamed)
{
    QTemporaryDir tmp;
    ASSERT_EQ(runCli({"init-db", tmp.path(), "--demo"}).rc, 0);
    // More pieces than a layout can hold in memory: rows each within the
    // count the cards allow, together past the limit of a kind.
    const QString kind = firstPartsKind(tmp.path());
    for (int row = 0; row < 11; ++row)
        open(tmp.path()).exec("insert into RDET (TMAT, MAT, G3, G1, G2, CNT, OV, NBBL, CHBL, CUSTNUM) select TMAT, MAT, G3, "
                              "G1, G2, 100000, 0, 0, 0, CUSTNUM from RDET where NBDET = (select min(NBDET) from RDET)");
    const CliRun r = runCli({"cut", tmp.path(), "--name", "Неделя"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Не рассчитаны виды материалов: ") + kind + "\n");
    EXPECT_TRUE(r.out.contains("ВИД МАТЕРИАЛА НЕ РАССЧИТАН !"));
    // The other kinds are stored.
    EXPECT_GT(count(tmp.path(), "select count(*) from RVRT"), 0);
}

// Values an old database may hold and no card takes: a row outside its
// range stays unplaced (or its sheet unused) with the reason in the log and
// exit 0 with the warning; a setting outside its range refuses the kinds, exit 1.
TEST(CliRun, StoredValuesOutsideTheirRangesAreToldAndNeverLaidOut)
{
    struct Case {
        const char* name;
        QStringList statements;
        int rc;
        QStringList out;          // in the printed log
        const char* err;          // begins standard error
    };
    const Case cases[] = {
        {"a negative part and 2^31 sheets",
         {"update RDET set G1 = -600 where NBDET = (select min(NBDET) from RDET)",
          "update RLST set CNT = 2147483648 where NBLST = (select min(NBLST) from RLST)"},
         0,
         {"Не размещена деталь %1 (", "мм: допустимо больше 0 и не больше 100000 мм",
          "Лист %2 не используется: количество 2147483648: допустимо целое число от 0 до 100000"},
         "Внимание: остались неразмещенные детали: "},
        {"a negative kerf",
         {"update RCNF set Lrez = -4"},
         1,
         {"Ошибка: недопустимая настройка раскроя: Значение поля «Ширина реза» должно быть от 0 до 50 (записано -4)",
          "ВИД МАТЕРИАЛА НЕ РАССЧИТАН !"},
         "Не рассчитаны виды материалов: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        ASSERT_EQ(runCli({"init-db", tmp.path(), "--demo"}).rc, 0);
        const QString part = open(tmp.path()).scalar("select min(NBDET) from RDET").toString();
        const QString sheet = open(tmp.path()).scalar("select min(NBLST) from RLST").toString();
        for (const QString& sql : c.statements)
            open(tmp.path()).exec(sql);
        const CliRun r = runCli({"cut", tmp.path(), "--name", "Старая база"});
        EXPECT_EQ(r.rc, c.rc) << r.err.toStdString();
        for (const QString& line : c.out)
            EXPECT_TRUE(r.out.contains(QString(line).replace("%1", part).replace("%2", sheet))) << r.out.toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.err))) << r.err.toStdString();
        if (c.rc == 0)
            EXPECT_EQ(count(tmp.path(), "select count(*) from RVLST where NBLST = ?", {sheet}), 0);
        else   // only a kind with kerf and trim of its own (the demo's glass) is computed
            EXPECT_EQ(count(tmp.path(), "select count(*) from RVRT where LREZ < 0 or LKR < 0"), 0);
    }
}

TEST(CliRun, ALongNameIsRefusedAndAnEmptyVariantIsNotArchived)
{
    QTemporaryDir tmp;
    ASSERT_EQ(runCli({"init-db", tmp.path(), "--demo"}).rc, 0);
    const QString longName = QString(31, QChar(u'Я'));
    const CliRun refused = runCli({"cut", tmp.path(), "--name", longName});
    EXPECT_EQ(refused.rc, 1);
    EXPECT_TRUE(refused.out.contains("Наименование варианта длиннее 30 символов")) << refused.out.toStdString();
    EXPECT_EQ(count(tmp.path(), "select count(*) from RVR"), 0);

    // A name of the column's length is stored whole and archived by it.
    const QString fits = longName.left(30);
    ASSERT_EQ(runCli({"cut", tmp.path(), "--name", fits}).rc, 0);
    EXPECT_EQ(runCli({"archive", tmp.path(), "--name", fits}).rc, 0);

    // A variant row without sections (left by an older version) is refused.
    open(tmp.path()).exec("insert into RVR (VNAME, OV) values ('Пустой', 0)");
    const CliRun empty = runCli({"archive", tmp.path(), "--name", "Пустой"});
    EXPECT_EQ(empty.rc, 1);
    EXPECT_EQ(empty.err, QStringLiteral("Вариант \"Пустой\" не содержит ни одного рассчитанного вида материала и не "
                                        "может быть перемещен в архив.\n"));
    EXPECT_EQ(count(tmp.path(), "select OV from RVR where VNAME = 'Пустой'"), 0);
}

// A program folder of its own: the command line, the engine library beside
// it, and the empty exchange tables, as the build lays them out.
class ProgramFolder {
public:
#ifdef Q_OS_WIN
    static constexpr const char* kProgram = "sarnelo-cli.exe";
#else
    static constexpr const char* kProgram = "sarnelo-cli";
#endif
    ProgramFolder()
    {
        const QDir bin(QCoreApplication::applicationDirPath());
        for (const QFileInfo& f : bin.entryInfoList(QDir::Files)) {
            if (f.fileName() == QLatin1String(kProgram) || QLibrary::isLibrary(f.fileName()))
                QFile::copy(f.filePath(), m_dir.filePath(f.fileName()));
        }
        const CliRun r = runCli({"init-data", dataDir()});
        EXPECT_EQ(r.rc, 0);
    }
    QString dataDir() const { return m_dir.filePath("DB_SYS"); }
    QString registry() const { return m_dir.filePath("registry.ini"); }

    // Starts the program; it reads the registry of this folder.
    std::unique_ptr<QProcess> start(const QStringList& args) const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SARNELO_REGISTRY", registry());
        p->setProcessEnvironment(env);
        p->start(m_dir.filePath(kProgram), args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    static CliRun finish(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(180000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private:
    QTemporaryDir m_dir;
};

// Every piece of every kind is stored once (placed or unplaced), no stock row
// gives more sheets than it holds, and no two pieces of a sheet overlap.
void expectTheVariantFitsItsDatabase(const QString& dir, const QString& name)
{
    Database db = open(dir);
    const qint64 nbvr = db.scalar("select NBVR from RVR where VNAME = ?", {name}).toLongLong();
    ASSERT_NE(nbvr, 0);
    RecordSet sections = db.select("select * from RVRT where NBVR = ?", {nbvr});
    EXPECT_GT(sections.count(), 0);
    for (sections.first(); !sections.eof(); sections.next()) {
        const qint64 nbvrt = sections.i64("NBVRT");
        EXPECT_EQ(db.scalar("select coalesce(sum(CNT), 0) from RVDET where NBVRT = ? and NBDET <> 0", {nbvrt}).toInt(),
                  db.scalar("select coalesce(sum(CNT), 0) from RDET where NBBL = 0 and OV = 0 and TMAT = ? and MAT = ? "
                            "and abs(G3 - ?) < 0.001",
                            {sections.str("TMAT"), sections.str("MAT"), sections.d("G3")})
                      .toInt())
            << sections.str("MAT").toStdString();
        RecordSet rows = db.select("select NBLST, count(*) as N from RVLST where NBVRT = ? group by NBLST", {nbvrt});
        for (rows.first(); !rows.eof(); rows.next())
            EXPECT_LE(rows.i("N"), db.scalar("select CNT from RLST where NBLST = ?", {rows.i64("NBLST")}).toInt());
        EXPECT_EQ(db.scalar("select count(*) from RVDET a join RVDET b on a.NBVRT = b.NBVRT and a.NUMLST = b.NUMLST "
                            "and a.NBVDET < b.NBVDET where a.NBVRT = ? and a.NUMLST > 0 and a.NBDET <> 0 and "
                            "b.NBDET <> 0 and not (a.XDET + a.G1DET <= b.XDET + 0.01) and not (b.XDET + b.G1DET <= "
                            "a.XDET + 0.01) and not (a.YDET + a.G2DET <= b.YDET + 0.01) and not (b.YDET + b.G2DET <= "
                            "a.YDET + 0.01)",
                            {nbvrt})
                      .toInt(),
                  0);
    }
}

TEST(CliRun, TwoMixedRunsOfOneProgramFolderEachStoreTheirOwnParts)
{
    ProgramFolder program;
    QTemporaryDir a, b;
    ASSERT_EQ(runCli({"init-db", a.path(), "--demo"}).rc, 0);
    ASSERT_EQ(runCli({"init-db", b.path(), "--demo"}).rc, 0);
    // The second workshop orders three times as much of everything, from the
    // same keys: a result read from the other's exchange would look plausible.
    open(b.path()).exec("update RDET set CNT = CNT * 3");
    open(b.path()).exec("update RLST set CNT = CNT * 3");

    auto first = program.start({"cut", a.path(), "--name", "A", "--method", "2", "--coefficient", "20"});
    auto second = program.start({"cut", b.path(), "--name", "B", "--method", "2", "--coefficient", "20"});
    const CliRun ra = ProgramFolder::finish(*first);
    const CliRun rb = ProgramFolder::finish(*second);
    EXPECT_EQ(ra.rc, 0) << ra.err.toStdString();
    EXPECT_EQ(rb.rc, 0) << rb.err.toStdString();
    expectTheVariantFitsItsDatabase(a.path(), "A");
    expectTheVariantFitsItsDatabase(b.path(), "B");
    EXPECT_FALSE(QFile::exists(ExchangeLock::folderLockPath(program.dataDir())));
}

TEST(CliRun, AHeldExchangeMakesTheRunWaitThenFailWithNothingStored)
{
    ProgramFolder program;
    QTemporaryDir a;
    ASSERT_EQ(runCli({"init-db", a.path(), "--demo"}).rc, 0);
    QLockFile other(ExchangeLock::folderLockPath(program.dataDir()));
    ASSERT_TRUE(other.tryLock(0));
    auto p = program.start({"cut", a.path(), "--name", "A", "--method", "2", "--wait", "1"});
    const CliRun r = ProgramFolder::finish(*p);
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.out.contains("Ожидание: папка обмена")) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith("Не рассчитаны виды материалов: ")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1);
    // Only the linear kinds, which need no exchange, are stored.
    EXPECT_EQ(count(a.path(), "select count(*) from RVRT where MTD <> 3"), 0);
    EXPECT_EQ(count(a.path(), "select count(*) from RVDET where NBVRT not in (select NBVRT from RVRT)"), 0);
}

TEST(CliRun, RunsOnOneDatabaseWaitForEachOtherAndStoreEveryKind)
{
    QTemporaryDir a;
    ASSERT_EQ(runCli({"init-db", a.path(), "--demo"}).rc, 0);
    const int kinds = count(a.path(), "select count(*) from RGRP where TIP = 0");
    ProgramFolder program;

    // Another program holds the write lock longer than a statement's usual wait.
    {
        Database holder = open(a.path());
        holder.begin();
        holder.exec("update RCNF set KOD = KOD");
        auto p = program.start({"cut", a.path(), "--name", "P", "--remnants", "cross"});
        QThread::msleep(Database::kDefaultBusyTimeoutMs + 1500);
        EXPECT_EQ(p->state(), QProcess::Running);
        holder.commit();
        const CliRun r = ProgramFolder::finish(*p);
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    }
    // Two runs at once, each with every kind.
    auto p = program.start({"cut", a.path(), "--name", "P", "--remnants", "cross"});
    auto q = program.start({"cut", a.path(), "--name", "Q", "--remnants", "along", "--method", "1"});
    const CliRun rp = ProgramFolder::finish(*p);
    const CliRun rq = ProgramFolder::finish(*q);
    EXPECT_EQ(rp.rc, 0) << rp.err.toStdString();
    EXPECT_EQ(rq.rc, 0) << rq.err.toStdString();
    for (const char* name : {"P", "Q"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(count(a.path(), "select count(*) from RVR where VNAME = ?", {name}), 1);
        EXPECT_EQ(count(a.path(), "select count(*) from RVRT where VNAME = ?", {name}), kinds);
        expectTheVariantFitsItsDatabase(a.path(), name);
    }
}

// Four programs on one server database at once, as four workstations: two
// cutting runs of one order (one by the mixed method, each workstation with
// its own exchange folder), the archiving of an earlier variant of another
// order, and a stream of part edits. Every run and the archive end well,
// every section holds all the pieces of its kind, no row is left without
// its section, and every edit that was reported stored is in the database.
TEST(CliRun, FourWorkstationsOnOneServerDatabaseLoseNothing)
{
    if (!test::onServer())
        GTEST_SKIP() << "needs the test server";
    const QString location = test::makeServerDatabase();
    struct Drop {
        QString location;
        ~Drop() { test::dropServerDatabase(location); }
    } drop{location};
    const QString earlierOrder = QStringLiteral("К-101"), order = QStringLiteral("О-103");
    ASSERT_EQ(runCli({"init-db", location, "--demo"}).rc, 0);
    ASSERT_EQ(runCli({"cut", location, "--name", "Ранее", "--order", earlierOrder}).rc, 0);
    // The sections a run of the order makes when it runs alone.
    ASSERT_EQ(runCli({"cut", location, "--name", "Один", "--order", order}).rc, 0);
    const int kinds = count(location, "select count(*) from RVRT where VNAME = 'Один'");
    ASSERT_GT(kinds, 0);

    ProgramFolder first, second, third;
    auto p = first.start({"cut", location, "--name", "P", "--order", order, "--remnants", "cross"});
    auto q = second.start({"cut", location, "--name", "Q", "--order", order, "--method", "2", "--remnants", "along"});
    auto a = third.start({"archive", location, "--name", "Ранее"});

    // The fourth workstation edits the notes of the parts the archive leaves
    // alone while the others run.
    Database editor = open(location);
    QHash<qint64, QString> written;
    int conflicts = 0;
    for (int round = 0; round < 2000; ++round) {
        RecordSet parts = editor.select("select * from RDET where CUSTNUM <> ? order by NBDET", {earlierOrder});
        ASSERT_FALSE(parts.isEmpty());
        parts.moveTo(round % parts.count());
        const QString note = QStringLiteral("правка %1").arg(round);
        parts.set("PRIM", note);
        try {
            parts.post();
            written[parts.i64("NBDET")] = note;
        } catch (const RowConflict& e) {
            EXPECT_EQ(e.message(), RecordSet::conflictMessage());
            ++conflicts;
        }
        if (round > 50 && p->state() == QProcess::NotRunning && q->state() == QProcess::NotRunning &&
            a->state() == QProcess::NotRunning)
            break;
    }
    const CliRun rp = ProgramFolder::finish(*p);
    const CliRun rq = ProgramFolder::finish(*q);
    const CliRun ra = ProgramFolder::finish(*a);
    EXPECT_EQ(rp.rc, 0) << rp.err.toStdString();
    EXPECT_EQ(rq.rc, 0) << rq.err.toStdString();
    EXPECT_EQ(ra.rc, 0) << ra.err.toStdString();

    EXPECT_FALSE(written.isEmpty());
    for (auto it = written.constBegin(); it != written.constEnd(); ++it)
        EXPECT_EQ(editor.scalar("select PRIM from RDET where NBDET = ?", {it.key()}).toString(), it.value());
    EXPECT_EQ(count(location, "select OV from RVR where VNAME = 'Ранее'"), 1);
    EXPECT_EQ(count(location, "select count(*) from RDET where CUSTNUM = ? and OV = 0", {earlierOrder}), 0);
    for (const char* name : {"P", "Q"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(count(location, "select count(*) from RVR where VNAME = ?", {name}), 1);
        EXPECT_EQ(count(location, "select count(*) from RVRT where VNAME = ?", {name}), kinds);
        // Every piece of the order's kind is stored once, placed or not, and
        // the statistics count the rows stored.
        RecordSet sections = open(location).select("select * from RVRT where VNAME = ?", {name});
        for (sections.first(); !sections.eof(); sections.next()) {
            const qint64 nbvrt = sections.i64("NBVRT");
            EXPECT_EQ(count(location, "select coalesce(sum(CNT), 0) from RVDET where NBVRT = ? and NBDET <> 0", {nbvrt}),
                      count(location, "select coalesce(sum(CNT), 0) from RDET where CUSTNUM = ? and NBBL = 0 and "
                                      "OV = 0 and TMAT = ? and MAT = ? and abs(G3 - ?) < 0.001",
                            {order, sections.str("TMAT"), sections.str("MAT"), sections.d("G3")}))
                << sections.str("MAT").toStdString();
            EXPECT_EQ(count(location, "select count(*) from RVLST where NBVRT = ?", {nbvrt}), qRound(sections.d("ISPLST")));
            EXPECT_EQ(count(location, "select coalesce(sum(CNT), 0) from RVDET where NBVRT = ? and NUMLST = -1", {nbvrt}),
                      qRound(sections.d("OSTDET")));
        }
    }
    EXPECT_EQ(count(location, "select count(*) from RVDET where NBVRT not in (select NBVRT from RVRT)"), 0);
    EXPECT_EQ(count(location, "select count(*) from RVLST where NBVRT not in (select NBVRT from RVRT)"), 0);
    EXPECT_EQ(count(location, "select count(*) from RVRT where NBVR not in (select NBVR from RVR)"), 0);
    std::cout << "part edits stored " << written.size() << " parts, refused as conflicts " << conflicts << "\n";
}

} // namespace
