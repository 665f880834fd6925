// Moving a workshop's Access database into Sarnelo: a file written by the
// project's Jet 4 writer with the tables of our schema is migrated into a
// new database folder; every row and value must arrive, the links must hold
// (a cut and an archive run on the result), and every refusal must leave
// the target folder as it was.

#include "JetFile.h"
#include "WorkshopFile.h"

#include "common/Database.h"
#include "common/Schema.h"
#include "database/Connection.h"
#include "database/Parameters.h"
#include "migration/AccessCheck.h"
#include "migration/AccessFile.h"
#include "migration/AccessMigration.h"
#include "support/CliCall.h"
#include "support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

class Migration : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!access::AccessFile::available())
            GTEST_SKIP() << "built without libmdb (mdbtools-dev): scripts/install-deps.sh installs it";
    }
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_work.filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    QString folder(const QString& name) const { return m_work.filePath(name) + QLatin1Char('/'); }

    QTemporaryDir m_work;
};

// The value a column must hold after the migration: the file's, or the
// creation script's default for an empty cell.
void expectValue(const ColumnDef& c, const RecordSet& rs, const QVariant& expected, const QString& where)
{
    const std::string at = (where + QLatin1Char('.') + c.name).toStdString();
    switch (c.type) {
    case ColumnType::Text: EXPECT_EQ(rs.str(c.name), expected.toString()) << at; break;
    case ColumnType::AutoInc:
    case ColumnType::Int: EXPECT_EQ(rs.i64(c.name), expected.toLongLong()) << at; break;
    case ColumnType::Real: EXPECT_EQ(rs.d(c.name), expected.toDouble()) << at; break;
    case ColumnType::Money: EXPECT_EQ(rs.d(c.name), storage::roundMoney(expected.toDouble())) << at; break;
    case ColumnType::Bool: EXPECT_EQ(rs.b(c.name), expected.toBool()) << at; break;
    case ColumnType::DateTime:
        if (expected.isNull())
            EXPECT_FALSE(rs.dt(c.name).isValid()) << at;
        else
            EXPECT_EQ(rs.dt(c.name), expected.toDateTime()) << at;
        break;
    }
}

QStringList leftEmpty()
{
    return {"RZLST", "RZDET", "RZBDET", "RPR", "RPRA", "PR", "PRA"};
}

TEST_F(Migration, EveryRowAndValueArrivesAndTheLinksHoldForACutAndAnArchive)
{
    QVector<WorkshopTable> rows = workshopRows();
    QVector<JetTypedTable> tables = jetTables(rows);
    // What real files hold besides our tables: a column and a table we do
    // not know, and no RGRPI (an older program without the library's kinds).
    JetTypedTable* rdet = find(tables, "RDET");
    rdet->columns.append({"OLDNOTE", JetType::Text, 20});
    for (QVariantList& r : rdet->rows)
        r << QStringLiteral("старое");
    tables.append({"Заметки", {{"Текст", JetType::Text, 50}}, {{QStringLiteral("привет")}}, {}});
    tables.removeIf([](const JetTypedTable& t) { return t.name == QLatin1String("RGRPI"); });
    const QString mdb = file("DBSARNELO.MDB", jetFile(tables));
    const QString dir = folder("shop");

    const migration::Summary summary = migration::migrateToFolder(mdb, dir);
    const QString notes = summary.notes.join('\n');
    for (const char* note : {"Таблица RCNF: в файле нет полей BestTime, BookSheets, записаны значения по умолчанию",
                             "Таблица RDET: поля OLDNOTE программе не известны и не перенесены",
                             "Таблицы файла Заметки программе не известны", "Таблицы RGRPI нет в файле",
                             "Таблица RZDET (рабочая таблица редактора или расчета) оставлена пустой, строк в файле: 1"})
        EXPECT_TRUE(notes.contains(QString::fromUtf8(note))) << note << "\n" << notes.toStdString();
    EXPECT_TRUE(summary.text().contains(QStringLiteral("RDET        4"))) << summary.text().toStdString();
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files) == QStringList{"DBSARNELO.sqlite"})
        << QDir(dir).entryList(QDir::Files).join(' ').toStdString();

    Database db = connectDatabase(dir, uniqueConnection());
    // The flags follow the rows that came over, whatever the file said.
    find(rows, "RCUST")->rows[0]["CUSTID"] = 1;
    find(rows, "RCUST")->rows[1]["CUSTID"] = 0;
    find(rows, "RGRP")->rows[0]["TIP"] = 0;
    find(rows, "RGRP")->rows[1]["TIP"] = 1;
    find(rows, "RCNF")->rows[0]["BestTime"] = 3;
    find(rows, "RCNF")->rows[0]["BookSheets"] = kDefaultBookSheets;
    for (const WorkshopTable& t : rows) {
        const TableDef* def = schema::table(t.name);
        const bool copied = !leftEmpty().contains(t.name) && t.name != QLatin1String("RGRPI");
        RecordSet rs = db.select(QStringLiteral("select * from %1 order by %2")
                                     .arg(t.name, def->key.isEmpty() ? QStringLiteral("rowid") : def->key));
        ASSERT_EQ(rs.count(), copied ? t.rows.size() : 0) << t.name.toStdString();
        if (!copied)
            continue;
        QVector<QVariantMap> expected = t.rows;
        if (!def->key.isEmpty())
            std::sort(expected.begin(), expected.end(),
                      [&](const QVariantMap& a, const QVariantMap& b) { return a[def->key].toLongLong() < b[def->key].toLongLong(); });
        for (const QVariantMap& row : expected) {
            for (const ColumnDef& c : def->columns)
                expectValue(c, rs, row.value(c.name), t.name + QLatin1Char(' ') + QString::number(rs.recNo()));
            rs.next();
        }
    }

    // A cut on the migrated database: new keys follow the migrated ones, the
    // block travels with its members.
    CliRun cut = runCli({"cut", dir, "--name", "После переноса", "--express"});
    ASSERT_EQ(cut.rc, 0) << cut.err.toStdString() << cut.out.toStdString();
    const qint64 variant = db.scalar("select NBVR from RVR where VNAME = 'После переноса'").toLongLong();
    EXPECT_GT(variant, 2);
    EXPECT_EQ(db.scalar("select count(*) from RVDET where NBVR = ? and NBDET = 15 and NUMLST > 0", {variant}).toInt(),
              3);
    EXPECT_EQ(db.scalar("select count(*) from RVBDET where NBVR = ? and NBDET = 10", {variant}).toInt(), 2);
    EXPECT_GT(db.scalar("select min(NBVDET) from RVDET where NBVR = ?", {variant}).toLongLong(), 32);

    // The migrated variant goes to the archive through its links: its sheet
    // leaves the stock row 7, its pieces the parts 10 and 15, its remnant
    // goes into stock and into the free cell A-2.
    CliRun archive = runCli({"archive", dir, "--name", "Неделя 50"});
    ASSERT_EQ(archive.rc, 0) << archive.err.toStdString();
    EXPECT_EQ(db.scalar("select CNT from RLST where NBLST = 7").toInt(), 4);
    EXPECT_EQ(db.scalar("select CNT from RDET where NBDET = 15").toInt(), 2);
    EXPECT_EQ(db.scalar("select count(*) from RDET where NBDET in (10, 11, 12)").toInt(), 0);
    EXPECT_EQ(db.scalar("select OV from RVR where NBVR = 2").toInt(), 1);
    RecordSet remnant = db.select("select * from RLST where VID = 2 and G1 = 1200 and G2 = 800");
    ASSERT_EQ(remnant.count(), 1);
    EXPECT_EQ(remnant.str("NUMCELL"), "A-2");
    EXPECT_EQ(db.scalar("select NBLST from RCELL where NBCELL = 6").toLongLong(), remnant.i64("NBLST"));
    EXPECT_EQ(db.scalar("select NBLST from RCELL where NBCELL = 5").toInt(), 9);
}

// A file that cannot be migrated, and what the message must name.
struct Refused {
    const char* what;
    std::function<QByteArray()> bytes;
    QStringList message;
};

QByteArray workshopWith(const std::function<void(QVector<JetTypedTable>&)>& change)
{
    QVector<JetTypedTable> tables = jetTables(workshopRows());
    change(tables);
    return jetFile(tables);
}

int columnOf(const JetTypedTable& t, const QString& name)
{
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].name == name)
            return i;
    return -1;
}

// The workshop with one value changed: row ROW of TABLE (in the writer's
// order), COLUMN; a text makes the column a text column of the file, an
// infinity a column of doubles (Access keeps what an older program put
// there).
QByteArray withValue(const char* table, int row, const char* column, const QVariant& value)
{
    return workshopWith([&](auto& t) {
        JetTypedTable* jt = find(t, QString::fromLatin1(table));
        const int c = columnOf(*jt, QString::fromLatin1(column));
        if (value.typeId() == QMetaType::QString) {
            jt->columns[c] = {jt->columns[c].name, JetType::Text, 20};
            for (QVariantList& r : jt->rows)
                r[c] = r[c].isNull() ? QVariant() : QVariant(r[c].toString());
        }
        if (value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble()))
            jt->columns[c].type = JetType::Double;   // currency has no infinity
        jt->rows[row][c] = value;
    });
}

TEST_F(Migration, RefusalsNameTheCauseAndLeaveTheTargetAsItWas)
{
    const Refused cases[] = {
        {"a missing table",
         [] { return workshopWith([](auto& t) { t.removeIf([](auto& x) { return x.name == "RDET"; }); }); },
         {"нет таблиц RDET", "это не база данных Сарнело"}},
        {"a text longer than our column (an older file's wider column)",
         [] {
             return workshopWith([](auto& t) {
                 JetTypedTable* rdet = find(t, "RDET");
                 const int prim = columnOf(*rdet, "PRIM");
                 rdet->columns[prim].length = 50;
                 rdet->rows[3][prim] = QStringLiteral("Боковина левая с пазом под заднюю стенку");
             });
         },
         {"таблица RDET, строка NBDET=15, поле PRIM", "текст длиннее 30 знаков (40)", "Боковина левая"}},
        {"a word in a number column",
         [] {
             return workshopWith([](auto& t) {
                 JetTypedTable* rdet = find(t, "RDET");
                 const int cnt = columnOf(*rdet, "CNT");
                 rdet->columns[cnt] = {"CNT", JetType::Text, 10};
                 for (QVariantList& r : rdet->rows)
                     r[cnt] = QStringLiteral("1");
                 rdet->rows[1][cnt] = QStringLiteral("три");
             });
         },
         {"таблица RDET, строка NBDET=11, поле CNT", "\"три\" не является числом"}},
        {"a key given twice",
         [] { return workshopWith([](auto& t) { find(t, "RLST")->rows[1][columnOf(*find(t, "RLST"), "NBLST")] = 7; }); },
         {"таблица RLST, строка NBLST=7, поле NBLST", "ключ повторяется"}},
        {"a damaged file: its last pages cut off",
         [] {
             const QByteArray whole = workshopWith([](auto&) {});
             return whole.left(whole.size() - 3 * 4096);
         },
         {"поврежден"}},
        {"a damaged file: the page of RDET's rows overwritten",
         [] {
             // The writer lays out the catalog (pages 2, 3), then each table's
             // definition and rows in schema order: RCUST 4 and 5, RDET 6 and 7.
             QByteArray bytes = workshopWith([](auto&) {});
             const int page = 7 * 4096;
             if (bytes[page] != 0x01 || bytes[page + 4] != 6)
                 return QByteArray("the writer's layout changed");
             bytes.replace(page, 4096, QByteArray(4096, '\0'));
             return bytes;
         },
         {"поврежден", "в таблице RDET прочитано строк 0 из 4"}},
        {"a damaged file: RDET's page list points past the end of the file",
         [] {
             // The usage maps fill the last page, two rows per table after
             // the catalog's: RDET's used-pages map is row 4.
             QByteArray bytes = workshopWith([](auto&) {});
             const int page = bytes.size() - 4096;
             const int row = qFromLittleEndian<quint16>(bytes.constData() + page + 14 + 2 * 4) & 0x0FFF;
             if (bytes[page] != 0x01 || bytes[page + row] != 0x00)
                 return QByteArray("the writer's layout changed");
             bytes[page + row] = 0x01;   // a map of map pages, the first one far beyond the file
             qToLittleEndian<quint32>(0x7FFF0000, bytes.data() + page + row + 1);
             return bytes;
         },
         {"поврежден", "не читается список страниц таблицы RDET"}},
        {"a damaged file: the catalog's page map names a row its page does not hold",
         [] {
             // The catalog's definition is page 2; byte 55 is the row of its page map.
             QByteArray bytes = workshopWith([](auto&) {});
             if (bytes[2 * 4096] != 0x02)
                 return QByteArray("the writer's layout changed");
             bytes[2 * 4096 + 55] = char(234);
             return bytes;
         },
         {"не является базой данных Access или поврежден"}},
        {"not an Access file", [] { return QByteArray(16384, 'x'); }, {"не является базой данных Access"}},
        // Values the parameters dialog and the cards would not take.
        {"a negative kerf", [] { return withValue("RCNF", 0, "Lrez", -4.0); },
         {"таблица RCNF, строка настроек, поле Lrez", "должно быть от 0 до 50", "«-4»"}},
        {"a negative edge trim", [] { return withValue("RCNF", 0, "Lkr", -10.0); },
         {"таблица RCNF, строка настроек, поле Lkr", "должно быть от 0 до 100"}},
        {"an edge trim of a kilometre", [] { return withValue("RCNF", 0, "Lkr", 1e6); },
         {"поле Lkr", "должно быть от 0 до 100"}},
        {"no smallest remnant size", [] { return withValue("RCNF", 0, "MinSize", 0.0); },
         {"поле MinSize", "от 1 до 100000"}},
        {"a coefficient that is not whole", [] { return withValue("RCNF", 0, "Kof", QStringLiteral("2.5")); },
         {"таблица RCNF, строка настроек, поле Kof", "значение 2.5 не является целым числом"}},
        {"a coefficient of none", [] { return withValue("RCNF", 0, "Kof", 0); },
         {"таблица RCNF, строка настроек, поле Kof", "целым числом от 1 до 10000"}},
        {"a part of negative length", [] { return withValue("RDET", 3, "G1", -720.5); },
         {"таблица RDET, строка NBDET=15, поле G1", "больше 0 и не больше 100000 мм"}},
        {"a part of no finished width", [] { return withValue("RDET", 3, "GD2", 0.0); },
         {"таблица RDET, строка NBDET=15, поле GD2", "больше 0"}},
        {"a part of a thousand kilometres", [] { return withValue("RDET", 0, "G2", 1e9); },
         {"таблица RDET, строка NBDET=10, поле G2", "не больше 100000 мм"}},
        {"a part count that is not whole", [] { return withValue("RDET", 3, "CNT", QStringLiteral("2.5")); },
         {"таблица RDET, строка NBDET=15, поле CNT", "значение 2.5 не является целым числом"}},
        {"a negative part count", [] { return withValue("RDET", 3, "CNT", -3); },
         {"таблица RDET, строка NBDET=15, поле CNT", "целым числом от 0 до 100000", "«-3»"}},
        {"a negative allowance", [] { return withValue("RDET", 3, "GP1", -1.0); },
         {"таблица RDET, строка NBDET=15, поле GP1", "от 0 до 100000 мм"}},
        {"a negative stock count", [] { return withValue("RLST", 1, "CNT", -2); },
         {"таблица RLST, строка NBLST=9, поле CNT", "целым числом от 0 до 100000"}},
        {"a stock count past the rule", [] { return withValue("RLST", 0, "CNT", 100001); },
         {"таблица RLST, строка NBLST=7, поле CNT"}},
        {"an infinite sheet", [] { return withValue("RLST", 0, "G1", std::numeric_limits<double>::infinity()); },
         {"RLST", "G1", "не является числом"}},
        {"a sheet of negative thickness", [] { return withValue("RLST", 1, "G3", -16.0); },
         {"таблица RLST, строка NBLST=9, поле G3", "от 0 до 100000 мм"}},
    };
    int n = 0;
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const QString mdb = file(QStringLiteral("case%1.MDB").arg(++n), c.bytes());
        // Once into a folder still to be made, once into an empty folder.
        for (const bool existing : {false, true}) {
            const QString dir = folder(QStringLiteral("shop%1-%2").arg(n).arg(existing));
            if (existing)
                QDir().mkpath(dir);
            CliRun r = runCli({"migrate-mdb", mdb, dir});
            EXPECT_EQ(r.rc, 1);
            for (const QString& part : c.message)
                EXPECT_TRUE(r.err.contains(part)) << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
            if (existing)
                EXPECT_TRUE(QDir(dir).isEmpty()) << QDir(dir).entryList().join(' ').toStdString();
            else
                EXPECT_FALSE(QFileInfo::exists(dir));
        }
    }
}

// What older files differ in and the migration takes, with its note and
// what the new database then holds.
struct Tolerated {
    const char* what;
    std::function<void(QVector<JetTypedTable>&)> change;
    const char* note;
    const char* query;
    QVariant expected;
};

TEST_F(Migration, OlderFilesAreTakenWithTheCreationScriptsDefaultsAndANote)
{
    const auto dropColumn = [](JetTypedTable& t, const QString& name) {
        const int i = columnOf(t, name);
        t.columns.remove(i);
        for (QVariantList& r : t.rows)
            r.remove(i);
    };
    const Tolerated cases[] = {
        {"a settings table without its row", [](auto& t) { find(t, "RCNF")->rows.clear(); },
         "В таблице RCNF файла нет строки настроек: записаны настройки по умолчанию",
         "select Lrez from RCNF", 20},
        {"a grid-columns table without rows", [](auto& t) { find(t, "RCOL")->rows.clear(); },
         "Таблица RCOL в файле пуста: оставлены столбцы списков по умолчанию",
         "select count(*) from RCOL where NumGrid = 2 and FieldName = 'KNB'", 1},
        {"no grid-columns table at all", [](auto& t) { t.removeIf([](auto& x) { return x.name == "RCOL"; }); },
         "Таблицы RCOL нет в файле: оставлены столбцы списков по умолчанию",
         "select count(*) from RCOL where NumGrid = 1", 13},
        {"parts without the columns PRE and NAMEVID",
         [&](auto& t) {
             dropColumn(*find(t, "RDET"), "PRE");
             dropColumn(*find(t, "RDET"), "NAMEVID");
         },
         "Таблица RDET: в файле нет полей PRE, NAMEVID, записаны значения по умолчанию",
         "select count(*) from RDET where PRE = '' and NAMEVID = ''", 4},
        {"two settings rows", [](auto& t) { find(t, "RCNF")->rows.append(find(t, "RCNF")->rows[0]); },
         "В таблице RCNF файла строк настроек 2: перенесена первая", "select count(*) from RCNF", 1},
    };
    int n = 0;
    for (const Tolerated& c : cases) {
        SCOPED_TRACE(c.what);
        const QString mdb = file(QStringLiteral("older%1.MDB").arg(++n), workshopWith(c.change));
        const QString dir = folder(QStringLiteral("older%1").arg(n));
        const migration::Summary s = migration::migrateToFolder(mdb, dir);
        EXPECT_TRUE(s.notes.join('\n').contains(QString::fromUtf8(c.note))) << s.notes.join('\n').toStdString();
        Database db = connectDatabase(dir, uniqueConnection());
        EXPECT_EQ(db.scalar(QString::fromUtf8(c.query)), c.expected);
    }
}

// A catalogue property whose record has lost its length (and its type):
// libmdb reads that record for ever, printing a warning each time. The
// program refuses the file at once, naming it, with one line of output of its
// own; read in-process the file is whole (the properties are not read there).
TEST_F(Migration, ACataloguePropertyThatLoopsLibmdbIsRefusedQuicklyAndQuietly)
{
    const auto withProperty = [](const QByteArray& record) {
        return workshopWith([&](auto& t) { find(t, "RDET")->properties = jetProperties(QStringLiteral("Описание"), record); });
    };
    const QString sound = file("sound.MDB", withProperty(jetLongProperty(12, 4, 42)));
    const QString damaged = file("damaged.MDB", withProperty(jetLongProperty(0, 0, 42)));

    ASSERT_EQ(runCli({"migrate-mdb", sound, folder("sound")}).rc, 0);

    QProcess cli;
    cli.start(QStringLiteral(SARNELO_CLI_PATH), {"migrate-mdb", damaged, folder("damaged")});
    QElapsedTimer clock;
    clock.start();
    // Far below the check's time limit: the flood of warnings ends the check.
    const int limitMs = access::checkSeconds(QFileInfo(damaged).size()) * 1000;
    ASSERT_TRUE(cli.waitForFinished(limitMs / 2)) << "the check did not stop libmdb's loop";
    EXPECT_LT(clock.elapsed(), limitMs / 2);
    EXPECT_EQ(cli.exitCode(), 1);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_TRUE(err.contains(damaged) && err.contains(QStringLiteral("поврежден"))) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(cli.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder("damaged")));

    access::setCheckedInChildProcess(false);
    try {
        access::AccessFile inProcess(damaged);
        access::Table rdet = inProcess.table("RDET");
        int rows = 0;
        while (rdet.next())
            ++rows;
        EXPECT_EQ(rows, 4);
    } catch (const DbError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    access::setCheckedInChildProcess(true);
}

TEST_F(Migration, AnExistingDatabaseIsNeverOverwritten)
{
    TestDb existing(true);
    existing.close();
    const QString path = databasePath(existing.dir());
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    CliRun r = runCli({"migrate-mdb", file("DBSARNELO.MDB", jetFile(jetTables(workshopRows()))), existing.dir()});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("уже есть база данных")) << r.err.toStdString();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_EQ(QDir(existing.dir()).entryList(QDir::Files), QStringList{"DBSARNELO.sqlite"});
}

TEST_F(Migration, StoppingFromTheProgressLeavesNothing)
{
    const QString mdb = file("DBSARNELO.MDB", jetFile(jetTables(workshopRows())));
    const QString dir = m_work.filePath("shop");   // a folder named without its separator
    qint64 seen = 0;
    EXPECT_THROW(migration::migrateToFolder(mdb, dir,
                                            [&](const QString&, qint64 done, qint64 total) {
                                                seen = total;
                                                return done == 0;
                                            }),
                 DbError);
    EXPECT_GT(seen, 20);
    EXPECT_FALSE(QFileInfo::exists(dir));
}

// A migration killed halfway leaves its working file; the next one into the
// folder removes it, but not the working file of a migration still running.
TEST_F(Migration, AKilledMigrationsWorkingFileGoesWithTheNextOne)
{
    const QString mdb = file("DBSARNELO.MDB", jetFile(jetTables(workshopRows())));
    const QString dir = folder("shop");
    ASSERT_TRUE(QDir().mkpath(dir));
    const auto put = [&](const QString& name) {
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a database");
    };
    put("DBSARNELO-migrating-killed.sqlite");
    put("DBSARNELO-migrating-killed.sqlite-journal");
    put("DBSARNELO-migrating-running.sqlite");
    QLockFile running(dir + "DBSARNELO-migrating-running.sqlite.lock");
    ASSERT_TRUE(running.tryLock(0));
    put("notes.txt");

    migration::migrateToFolder(mdb, dir);
    QStringList left = QDir(dir).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({"DBSARNELO-migrating-running.sqlite", "DBSARNELO-migrating-running.sqlite.lock",
                                 "DBSARNELO.sqlite", "notes.txt"}));
}

TEST_F(Migration, CommandLineSummaryTargetsAndDemoCheck)
{
    const QString mdb = file("DBSARNELO.MDB", jetFile(jetTables(workshopRows())));

    EXPECT_EQ(runCli({"migrate-mdb", mdb}).rc, 2);

    const QString dir = folder("shop");
    CliRun r = runCli({"migrate-mdb", mdb, dir, "--demo-check"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString() << r.out.toStdString();
    for (const char* line : {"Перенос базы данных из файла", "RVDET       3", "RGRPI       0", "Замечания:",
                             "Проверка связей между таблицами: нарушений нет", "Пробный раскрой на копии",
                             "Итог: листов использовано", "Проверка на копии базы данных прошла успешно"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(line))) << line << "\n" << r.out.toStdString();
    // The trial cut ran on a copy: the migrated database has only its own variant.
    Database db = connectDatabase(dir, uniqueConnection());
    EXPECT_EQ(db.scalar("select count(*) from RVR").toInt(), 1);

    // A block member whose block row is missing: migrated, but the check says so.
    const QString broken = file("broken.MDB", workshopWith([](auto& t) {
        JetTypedTable* rvbdet = find(t, "RVBDET");
        rvbdet->rows[1][columnOf(*rvbdet, "NBVDET")] = 99;
    }));
    CliRun b = runCli({"migrate-mdb", broken, folder("shop2"), "--demo-check"});
    EXPECT_EQ(b.rc, 1);
    EXPECT_TRUE(b.out.contains("Связь RVBDET.NBVDET → RVDET.NBVDET нарушена в строках: 1")) << b.out.toStdString();
    EXPECT_TRUE(b.err.contains("нарушенные связи")) << b.err.toStdString();
}

// Into a database on the server: the same rows as into a folder, the trial
// cut of the check on a copy, and a refused file or a database that holds
// tables left as they were.
TEST_F(Migration, IntoAServerDatabase)
{
    if (!onServer())
        GTEST_SKIP() << "runs against the test run's PostgreSQL server";
    const QString mdb = file("DBSARNELO.MDB", jetFile(jetTables(workshopRows())));
    const QString dir = folder("shop");
    ASSERT_EQ(runCli({"migrate-mdb", mdb, dir}).rc, 0);

    ServerDatabase server;
    CliRun r = runCli({"migrate-mdb", mdb, server.location, "--demo-check"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Проверка на копии базы данных прошла успешно")) << r.out.toStdString();
    EXPECT_EQ(tableDumps(server.location), tableDumps(dir));
    // Keys given by the server after the migration follow the migrated ones.
    ASSERT_EQ(runCli({"cut", server.location, "--name", "На сервере", "--express"}).rc, 0);
    Database db = connectDatabase(server.location, uniqueConnection());
    EXPECT_GT(db.scalar("select min(NBVDET) from RVDET where NBVR = (select NBVR from RVR where VNAME = ?)",
                        {QStringLiteral("На сервере")})
                  .toLongLong(),
              32);

    const QStringList before = tableDumps(server.location);
    CliRun again = runCli({"migrate-mdb", mdb, server.location});
    EXPECT_EQ(again.rc, 1);
    EXPECT_TRUE(again.err.contains("уже содержит таблицы")) << again.err.toStdString();
    EXPECT_EQ(tableDumps(server.location), before);

    ServerDatabase empty;
    const QString longText = file("long.MDB", workshopWith([](auto& t) {
        JetTypedTable* rdet = find(t, "RDET");
        const int prim = columnOf(*rdet, "PRIM");
        rdet->columns[prim].length = 50;
        rdet->rows[3][prim] = QStringLiteral("Боковина левая с пазом под заднюю стенку");
    }));
    CliRun refused = runCli({"migrate-mdb", longText, empty.location});
    EXPECT_EQ(refused.rc, 1);
    EXPECT_TRUE(refused.err.contains("таблица RDET, строка NBDET=15, поле PRIM")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("База данных на сервере оставлена пустой")) << refused.err.toStdString();
    Database left = connectDatabase(empty.location, uniqueConnection());
    EXPECT_EQ(left.scalar("select count(*) from information_schema.tables where table_schema = current_schema()").toInt(),
              0);
}

} // namespace
