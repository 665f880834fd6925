// The mixed method through the engine library: the exchange files, the
// storing of its result (turned pieces, blocks, a failed run), whole runs with
// a layout check, and the cutting map for the design program.

#include "common/Database.h"
#include "common/Registry.h"
#include "common/dbf/DbfTable.h"
#include "cutting/CuttingRun.h"
#include "cutting/ExchangeLock.h"
#include "cutting/Interchange.h"
#include "cutting/RunReporter.h"
#include "cutting/VariantStorage.h"
#include "database/DemoData.h"
#include "database/Directories.h"
#include "database/Records.h"
#include "support/TestDb.h"

#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include <limits>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sarnelo;
using dbf::DbfTable;

namespace {

// Each test gets a fresh database, plus a temporary folder whose DB_SYS subfolder becomes the data
// folder. The exchange tables are created in it and the registry file lives beside it.
class Interchange : public ::testing::Test {
protected:
    test::TestDb t;
    QTemporaryDir tmp;
    QString dataDir;

    const Database& db() { return t.db(); }

    void SetUp() override
    {
        // The trailing slash matters, because the tests append file names directly to dataDir.
        dataDir = tmp.path() + "/DB_SYS/";
        appDirs().DataDir = dataDir;
        // Points SARNELO_REGISTRY at a file inside the temporary folder. TearDown unsets it so
        // later tests do not inherit it.
        qputenv("SARNELO_REGISTRY", (tmp.path() + "/registry.ini").toUtf8());
        createInterchangeTables(dataDir);
    }
    void TearDown() override { qunsetenv("SARNELO_REGISTRY"); }

    // Inserts a ЛДСП Белый 16 mm part and returns its key. extra supplies further fields such as
    // CUSTID, edges or block links.
    int part(double g1, double g2, int cnt, FieldValues extra = {})
    {
        extra.insert("G1", g1);
        extra.insert("G2", g2);
        extra.insert("CNT", cnt);
        extra.insert("TMAT", "ЛДСП");
        extra.insert("MAT", "Белый");
        extra.insert("G3", 16);
        return insertPart(db(), extra);
    }
    // Inserts stock of the same kind and returns its key, which result rows name in NBLST.
    int stock(double g1, double g2, int cnt, const char* nls = "W")
    {
        return insertStock(db(), {{"G1", g1}, {"G2", g2}, {"CNT", cnt}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                                  {"G3", 16}, {"NLS", nls}});
    }
    // Creates a variant row V and prepares a white-kind section with its rows, ready for
    // StoreCutResult.
    Section section()
    {
        Section s;
        s.db = db();
        s.nbvr = RowWriter(db(), "RVR", {"VNAME", "OV"}).insert({"V", 0});
        s.vname = "V";
        s.tmat = "ЛДСП";
        s.mat = "Белый";
        s.g3 = 16;
        PrepareSection(s);
        PrepareSectionRows(s, true, true);
        return s;
    }
    // Empties CUT_RES.DBF and fills it with the given rows, playing the result the engine library
    // would write.
    void result(std::initializer_list<QVariantMap> rows)
    {
        DbfTable r = DbfTable::open(dataDir + "CUT_RES.DBF");
        r.zap();
        for (const QVariantMap& m : rows)
            r.append(m);
    }
    // Reads the file as Latin-1 and splits on CRLF, so a file written with bare LF would come back
    // as a single line.
    QStringList lines(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
};

TEST_F(Interchange, SettingsFileTablesAndRegistryValue)
{
    // The fourth value, 0.95, is written with one decimal and so reads back as 1.0. The others
    // keep their values.
    WriteCutIni(dataDir, 10, 4.5, 10, 0.95);
    EXPECT_EQ(lines(dataDir + "Cut.ini"), (QStringList{"10.0", "4.5", "10.0", "1.0"}));

    // The data folder is stored in the registry file under this key and value name.
    WriteDataDirKey(dataDir);
    RegistryFile reg;
    reg.load();
    EXPECT_EQ(reg.value("HKEY_CLASSES_ROOT\\Sarnelo_data", "Sarnelo_data"), dataDir);

    // A part with count 0 is still exported. CUSTID 2 gives an exported VID of 1, while CUSTID 0
    // gives 0.
    part(600, 400, 0, {{"CUSTID", 2}});
    part(700, 500, 3, {{"CUSTID", 0}});
    stock(2800, 2070, 2);
    result({{{"NBDET", 1}}});    // stale rows of the last run
    RecordSet parts = db().select("select * from RDET order by NBDET");
    RecordSet st = db().select("select * from RLST order by NBLST");
    // Writing the engine tables also clears the stale result rows.
    WriteEngineTables(dataDir, parts, st);
    EXPECT_EQ(DbfTable::open(dataDir + "CUT_RES.DBF").recordCount(), 0);
    DbfTable details = DbfTable::open(dataDir + "DETAILS.DBF");
    ASSERT_EQ(details.recordCount(), 2);
    EXPECT_EQ(details.value(0, "COUNT").toInt(), 0);
    EXPECT_EQ(details.value(0, "VID").toInt(), 1);     // "=" may be turned
    EXPECT_EQ(details.value(1, "VID").toInt(), 0);
    EXPECT_EQ(details.value(1, "G1").toDouble(), 700.0);
    DbfTable materials = DbfTable::open(dataDir + "materials.dbf");
    ASSERT_EQ(materials.recordCount(), 1);
    EXPECT_EQ(materials.value(0, "COUNT").toInt(), 2);
    EXPECT_EQ(materials.value(0, "NBLST").toInt(), st.i("NBLST"));
}

TEST_F(Interchange, ATurnedPieceExchangesSizesSidesAndTechnologyCode)
{
    // Every side-specific field is set on the first part, so the turned row shows each one moved
    // to the opposite side.
    const int edged = part(600, 400, 1, {{"CUSTID", 2}, {"KB", 2}, {"KNB", "ПВХ"}, {"PAC", "паз"},
                                         {"GP1", 3}, {"GPK2", 30}, {"UTK", "1234567Конфирмат"}, {"UPD", 5}});
    // A technology code shorter than seven characters.
    const int shortCode = part(300, 200, 1, {{"CUSTID", 2}, {"UTK", "12"}});
    const int st = stock(2800, 2070, 1);
    Section s = section();
    // VID 1 marks both pieces as turned. NUM 7 is the engine's own sheet number.
    result({{{"NBDET", edged}, {"NBLST", st}, {"NUM", 7}, {"X", 10.5}, {"Y", 20}, {"VID", 1}},
            {{"NBDET", shortCode}, {"NBLST", st}, {"NUM", 7}, {"X", 700}, {"Y", 20}, {"VID", 1}}});
    RecordSet sel = db().select("select * from RDET");
    StoreCutResult(s, dataDir + "CUT_RES.DBF", sel);

    RecordSet r = db().select("select * from RVDET order by NUMPP");
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.d("NUMLST"), 7.0);              // the engine's sheet number is kept
    EXPECT_EQ(r.d("XDET"), 10.5);
    // Sizes swap: 600 x 400 is stored as 400 x 600.
    EXPECT_EQ(r.d("G1DET"), 400.0);
    EXPECT_EQ(r.d("G2DET"), 600.0);
    EXPECT_EQ(r.d("KB"), 0.0);
    EXPECT_EQ(r.d("KE"), 2.0);
    EXPECT_EQ(r.str("KNE"), QStringLiteral("ПВХ"));
    EXPECT_EQ(r.str("PAD"), QStringLiteral("паз"));
    EXPECT_EQ(r.d("GP2"), 3.0);
    EXPECT_EQ(r.d("GPK1"), 30.0);
    // The first seven characters are rearranged: 1 2 3 4 5 6 7 becomes 1 5 4 3 2 6 7, with
    // positions two to five reversed and the text after them kept.
    EXPECT_EQ(r.str("UTK"), QStringLiteral("1543267Конфирмат"));
    EXPECT_EQ(r.i("UPD"), 5);                   // carried through, as on the built-in road
    r.next();
    // A code too short to rearrange comes back as seven zeros.
    EXPECT_EQ(r.str("UTK"), QString("0000000"));
    EXPECT_EQ(db().scalar("select NUM from RVLST").toInt(), 7);
    // The sheet row keeps the engine's number 7 in NUM, and Nlst is 0.
    EXPECT_EQ(db().scalar("select Nlst from RVLST").toInt(), 0);
}

TEST_F(Interchange, BlocksKeepTheirMembersAndAFailedRunKeepsEveryPart)
{
    // A block part (CHBL) with NBL 3 and two member parts that point at it through NBBL. The loose
    // part has count 2.
    const int block = part(1000, 600, 1, {{"CHBL", true}, {"NBL", 3}});
    part(496, 600, 1, {{"NBBL", block}, {"DBX", 0}, {"DBY", 0}});
    part(500, 600, 1, {{"NBBL", block}, {"DBX", 500}, {"DBY", 0}});
    const int loose = part(300, 300, 2);
    const int st = stock(2800, 2070, 1);
    {
        Section s = section();
        // The block is placed. Both pieces of the loose part come back unplaced, with NBLST 0, NUM
        // 0 and position -1.
        result({{{"NBDET", block}, {"NBLST", st}, {"NUM", 1}, {"X", 10}, {"Y", 10}, {"VID", 0}},
                {{"NBDET", loose}, {"NBLST", 0}, {"NUM", 0}, {"X", -1}, {"Y", -1}, {"VID", 0}},
                {{"NBDET", loose}, {"NBLST", 0}, {"NUM", 0}, {"X", -1}, {"Y", -1}, {"VID", 0}}});
        // Only rows with NBBL 0 are selected: the block and the loose part, never the members.
        RecordSet sel = db().select("select * from RDET where NBBL = 0");
        StoreCutResult(s, dataDir + "CUT_RES.DBF", sel);
        // The placed block stores its NBL in NBBL, and its two members go to RVBDET.
        EXPECT_EQ(db().scalar("select NBBL from RVDET where NBDET = ?", {block}).toInt(), 3);
        EXPECT_EQ(db().scalar("select count(*) from RVBDET where NBVRT = ?", {s.nbvrt}).toInt(), 2);
        // The two unplaced pieces of the loose part are merged into one row with CNT 2.
        EXPECT_EQ(db().scalar("select CNT from RVDET where NUMLST = -1 and NBVRT = ?", {s.nbvrt}).toInt(), 2);
    }
    db().exec("delete from RVR");
    {
        Section s = section();
        // An empty result: the engine placed nothing.
        result({});
        RecordSet sel = db().select("select * from RDET where NBBL = 0 order by NBDET");
        StoreCutResult(s, dataDir + "CUT_RES.DBF", sel);
        RecordSet un = db().select("select * from RVDET where NBVRT = ? order by NUMPP", {s.nbvrt});
        // Each selected part gets one unplaced row with its full count, and the block members are
        // still stored.
        ASSERT_EQ(un.count(), 2);
        EXPECT_EQ(un.d("NUMLST"), -1.0);
        EXPECT_EQ(un.i("CNT"), 1);
        un.next();
        EXPECT_EQ(un.i("CNT"), 2);
        EXPECT_EQ(db().scalar("select count(*) from RVBDET where NBVRT = ?", {s.nbvrt}).toInt(), 2);
    }
}

TEST_F(Interchange, AResultThatDoesNotFitTheSelectionIsRefusedAndMissingPiecesStayUnplaced)
{
    const int a = part(600, 400, 1);
    const int b = part(300, 200, 2);
    const int st = stock(2800, 2070, 1);
    const QVariantMap onSheet1 = {{"NBDET", a}, {"NBLST", st}, {"NUM", 1}, {"X", 10}, {"Y", 10}, {"VID", 0}};
    struct Case {
        const char* name;
        std::initializer_list<QVariantMap> rows;
    };
    // What another run's inputs make of this kind's result table.
    const Case refused[] = {
        {"more pieces than ordered", {onSheet1, onSheet1}},
        {"a part of another kind", {{{"NBDET", 999}, {"NBLST", st}, {"NUM", 1}, {"X", 10}, {"Y", 10}, {"VID", 0}}}},
        {"more sheets than the row holds",
         {onSheet1, {{"NBDET", b}, {"NBLST", st}, {"NUM", 2}, {"X", 10}, {"Y", 10}, {"VID", 0}}}},
        {"a stock row that is not there", {{{"NBDET", a}, {"NBLST", 777}, {"NUM", 1}, {"X", 10}, {"Y", 10}, {"VID", 0}}}},
    };
    // Each result is impossible for this selection: a is ordered once but placed twice, 999 is no
    // selected part, the one stock row cannot give a sheet 2, and 777 is no stock row.
    // StoreCutResult throws DbError for each instead of storing it.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty RVR and a new section.
        db().exec("delete from RVR");
        Section s = section();
        result(c.rows);
        RecordSet sel = db().select("select * from RDET order by NBDET");
        EXPECT_THROW(StoreCutResult(s, dataDir + "CUT_RES.DBF", sel), DbError);
    }
    // A result that names fewer pieces than ordered keeps the rest unplaced.
    db().exec("delete from RVR");
    // RVDET and RVLST are emptied as well as RVR.
    db().exec("delete from RVDET");
    db().exec("delete from RVLST");
    Section s = section();
    result({onSheet1, {{"NBDET", b}, {"NBLST", st}, {"NUM", 1}, {"X", 700}, {"Y", 10}, {"VID", 0}}});
    RecordSet sel = db().select("select * from RDET order by NBDET");
    StoreCutResult(s, dataDir + "CUT_RES.DBF", sel);
    // Both placed pieces lie on sheet 1. b was ordered twice but named once, so one piece of b
    // stays unplaced.
    EXPECT_EQ(db().scalar("select count(*) from RVDET where NUMLST = 1").toInt(), 2);
    EXPECT_EQ(db().scalar("select CNT from RVDET where NUMLST = -1 and NBDET = ?", {b}).toInt(), 1);
}

// Logs what the run says, for the waiting note.
class LogRecorder : public RunReporter {
public:
    // Only log is overridden; every logged line is kept for the checks on the waiting note.
    QStringList lines;
    void log(const QString& line) override { lines << line; }
};

TEST_F(Interchange, ARunWaitsForTheExchangeFolderAndGivesUpWithAMessage)
{
    part(600, 400, 2);
    stock(2800, 2070, 1);
    // Another run holds the exchange: of this folder, or of this user's
    // registry value that names the folder the library reads.
    for (const QString& path : {ExchangeLock::folderLockPath(dataDir), ExchangeLock::registryLockPath()}) {
        SCOPED_TRACE(path.toStdString());
        for (const char* table : {"RVR", "RVRT", "RVLST", "RVDET"})
            db().exec(QStringLiteral("delete from %1").arg(table));
        // Another run's lock is played by a QLockFile in this process, locked before the run
        // starts.
        auto other = std::make_unique<QLockFile>(path);
        ASSERT_TRUE(other->tryLock(0));
        result({{{"NBDET", 1}}});     // a table the other run is about to fill
        CuttingOptions o;
        o.name = "V";
        o.method = 2;
        o.coefficient = 1;
        // One second of waiting before the run gives up.
        o.exchangeWaitSeconds = 1;
        LogRecorder rec;
        CuttingRun run(db(), &rec);
        // The run fails for its single kind, stores nothing, and leaves the result table with its
        // one row.
        CuttingResult r = run.run(o);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.failedKinds, QStringList{"ЛДСП__Белый__16 мм."});
        EXPECT_EQ(r.nbvr, 0);
        EXPECT_TRUE(rec.lines.join('\n').contains("Ожидание: папка обмена")) << rec.lines.join('\n').toStdString();
        EXPECT_TRUE(rec.lines.join('\n').contains("занята другим расчетом дольше 1 с"));
        EXPECT_EQ(db().scalar("select count(*) from RVR").toInt(), 0);
        EXPECT_EQ(db().scalar("select count(*) from RVDET").toInt(), 0);
        // The other run's table was not touched.
        EXPECT_EQ(DbfTable::open(dataDir + "CUT_RES.DBF").recordCount(), 1);

        // Once it is done, the same run goes through.
        other.reset();
        // With the lock released, the same CuttingRun goes through and removes the lock file it
        // took.
        r = run.run(o);
        EXPECT_FALSE(r.failed());
        EXPECT_NE(r.nbvr, 0);
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(Interchange, ALockLeftByAKilledRunIsTakenOver)
{
    part(600, 400, 2);
    stock(2800, 2070, 1);
    // The lock file of a run killed on this machine: its process is gone. The
    // machine is named as the lock file names it: by COMPUTERNAME on Windows.
#ifdef Q_OS_WIN
    const QString thisMachine = qEnvironmentVariable("COMPUTERNAME");
#else
    const QString thisMachine = QSysInfo::machineHostName();
#endif
    // Writes the lock file by hand in QLockFile's layout: process id, application name and machine
    // name, one per line.
    QFile left(ExchangeLock::folderLockPath(dataDir));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    // No running process has the id INT_MAX on this machine, so QLockFile can take the lock over
    // as stale within the two seconds allowed.
    left.write(QByteArray::number(std::numeric_limits<int>::max()) + "\nsarnelo-cli\n" + thisMachine.toUtf8() +
               "\n");
    left.close();
    CuttingOptions o;
    o.name = "V";
    o.method = 2;
    o.coefficient = 1;
    o.exchangeWaitSeconds = 2;
    // No reporter at all: the run takes nullptr.
    CuttingRun run(db(), nullptr);
    const CuttingResult r = run.run(o);
    EXPECT_FALSE(r.failed());
    EXPECT_NE(r.nbvr, 0);
}

// Every placed piece lies inside its sheet less the trim, pieces do not
// overlap, and pieces on one sheet are at least a kerf apart along X or Y.
void expectSoundMixedLayout(const Database& db, qint64 nbvr)
{
    // Checks only sections of this variant, and within them only those with MTD 2.
    RecordSet sections = db.select("select * from RVRT where NBVR = ?", {nbvr});
    ASSERT_GT(sections.count(), 0);
    for (sections.first(); !sections.eof(); sections.next()) {
        if (sections.i("MTD") != 2)
            continue;
        const double lkr = sections.d("LKR"), lrez = sections.d("LREZ");
        RecordSet p = db.select("select * from RVDET where NBVRT = ? and NUMLST > 0 and NBDET <> 0",
                                {sections.i64("NBVRT")});
        struct R { double num, x, y, w, h, g1, g2; };
        std::vector<R> rs;
        for (p.first(); !p.eof(); p.next())
            rs.push_back({p.d("NUMLST"), p.d("XDET"), p.d("YDET"), p.d("G1DET"), p.d("G2DET"), p.d("G1LST"),
                          p.d("G2LST")});
        const double eps = 0.011;    // positions pass through two decimals
        for (size_t i = 0; i < rs.size(); ++i) {
            const R& a = rs[i];
            EXPECT_GE(a.x, lkr - eps);
            EXPECT_GE(a.y, lkr - eps);
            EXPECT_LE(a.x + a.w, a.g1 - lkr + eps);
            EXPECT_LE(a.y + a.h, a.g2 - lkr + eps);
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const R& b = rs[j];
                if (a.num != b.num)
                    continue;
                // Being apart needs a full kerf, lrez, between the pieces along X or Y, not merely
                // no overlap.
                const bool apart = a.x + a.w + lrez <= b.x + eps || b.x + b.w + lrez <= a.x + eps ||
                                   a.y + a.h + lrez <= b.y + eps || b.y + b.h + lrez <= a.y + eps;
                EXPECT_TRUE(apart) << "sheet " << a.num << ": (" << a.x << "," << a.y << ") and (" << b.x << ","
                                   << b.y << ")";
            }
        }
    }
}

TEST_F(Interchange, MixedRunsGiveSoundLayouts)
{
    struct Case {
        const char* name;
        bool demo;
        int coefficient;
    };
    // The demo data runs with coefficient 4, and a small hand-made set with coefficient 1.
    const Case cases[] = {{"a few grained and free parts", false, 1}, {"the demo workshop", true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.demo) {
            fillDemoData(db());
        } else {
            // Trim 10 and kerf 4 for the hand-made case.
            db().exec("update RCNF set Lkr = 10, Lrez = 4");
            part(1200, 500, 3, {{"CUSTID", 2}});
            part(700, 300, 5, {{"CUSTID", 0}});
            // The 2600 x 300 part fits only along the length of a 2800 x 2070 sheet: 2600 ≤ 2800 −
            // 2 × 10, while 2070 − 20 = 2050 is too short.
            part(2600, 300, 2, {{"CUSTID", 1}});
            stock(2800, 2070, 2);
            // A small 900 x 700 stock row named R.
            stock(900, 700, 1, "R");
        }
        CuttingOptions o;
        o.name = QString::fromUtf8(c.name);
        o.method = 2;
        o.coefficient = c.coefficient;
        CuttingRun run(db(), nullptr);
        const CuttingResult r = run.run(o);
        ASSERT_NE(r.nbvr, 0);
        // Every piece placed or counted as unplaced.
        EXPECT_EQ(db().scalar("select sum(CNT) from RVDET where NBDET <> 0 and NBVR = ?", {r.nbvr}).toInt(),
                  db().scalar("select sum(CNT) from RDET where NBBL = 0").toInt());
        EXPECT_GT(db().scalar("select count(*) from RVDET where NUMLST > 0 and NBVR = ?", {r.nbvr}).toInt(), 0);
        expectSoundMixedLayout(db(), r.nbvr);
    }
}

TEST_F(Interchange, TheCuttingMapListsPiecesAndRemnantsWithTheirCells)
{
    // With these RCNF settings the map is expected to carry no edge values, even though the part
    // has KB 2 and KNB.
    db().exec("update RCNF set Kr1 = 0, Pr1 = 1");
    const int p = part(600, 400, 1, {{"KB", 2}, {"KNB", "ПВХ"}, {"PAB", "паз"}, {"CUSTNUM", "К-1"}});
    const int st = stock(2800, 2070, 1);
    // The stock row's cell is Я-5, which the map shows while the section is current.
    db().exec("update RLST set NUMCELL = 'Я-5'");
    Section s = section();
    result({{{"NBDET", p}, {"NBLST", st}, {"NUM", 1}, {"X", 10}, {"Y", 10}, {"VID", 0}}});
    RecordSet sel = db().select("select * from RDET");
    StoreCutResult(s, dataDir + "CUT_RES.DBF", sel);
    // A second RVDET row on sheet 1 with no part (NBDET 0) and named as a remnant, so the map gets
    // two rows.
    RowWriter(db(), "RVDET", {"NUMLST", "NBDET", "NZ", "G1DET", "G2DET", "NBVRT", "NBVR", "NUMD"})
        .insert({1, 0, "Остаток", 900, 500, s.nbvrt, s.nbvr, 2});
    // Sets PRIM on the sheet row, which the map shows as the cell once the section is archived.
    db().exec("update RVLST set PRIM = 'A-1'");

    // OV 0 and then 1 on the section: only the source of the cell changes.
    for (int archived : {0, 1}) {
        db().exec("update RVRT set OV = ?", {archived});
        // WriteCadMap returns the number of rows it wrote.
        EXPECT_EQ(WriteCadMap(db(), dataDir, s.nbvrt), 2);
        DbfTable map = DbfTable::open(dataDir + "ras.DBF");
        ASSERT_EQ(map.recordCount(), 2);
        EXPECT_EQ(map.fields().size(), 30);
        // NZ takes the part's CUSTNUM, and the variant name goes to VRN.
        EXPECT_EQ(map.value(0, "NZ").toString(), QStringLiteral("К-1"));
        EXPECT_EQ(map.value(0, "TPELST").toString(), QStringLiteral("ЛДСП"));
        EXPECT_EQ(map.value(0, "VRN").toString(), QString("V"));
        EXPECT_EQ(map.value(0, "PAB").toString(), QStringLiteral("паз"));
        EXPECT_EQ(map.value(0, "KB").toDouble(), 0.0);      // edges off
        EXPECT_EQ(map.value(0, "KNB").toString(), QString());
        EXPECT_EQ(map.value(1, "NZ").toString(), QStringLiteral("Остаток"));
        EXPECT_EQ(map.value(1, "NUMCELL").toString(), archived ? QString("A-1") : QStringLiteral("Я-5"));
    }
}

} // namespace
