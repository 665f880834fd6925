// The command line's import of the design program's exchange table and the
// mass operations of the storage cells.

#include "cli/Cli.h"
#include "common/Database.h"
#include "common/dbf/DbfTable.h"
#include "support/TestDb.h"
#include "support/CliCall.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

using test::CliRun;
using test::runCli;

// A hand-over of an older design program: the columns of 2.XX only.
void writeExchange(const QString& path, const QString& order, const QStringList& partNumbers)
{
    using dbf::FieldDef;
    // Writes the 12 columns named above. Each row holds G1 720, G2 560, G3 15.6, COUNT 2 and KB 2.
    dbf::DbfTable t = dbf::DbfTable::create(
        path, {FieldDef::character("CUSTID", 5), FieldDef::character("CUSTNUM", 50), FieldDef::numeric("CODEIZD", 3),
               FieldDef::character("NP", 10), FieldDef::numeric("G1", 10, 2), FieldDef::numeric("G2", 10, 2),
               FieldDef::character("MAT", 100), FieldDef::character("TMAT", 30), FieldDef::numeric("G3", 6, 2),
               FieldDef::numeric("COUNT", 5), FieldDef::numeric("KB", 6, 2), FieldDef::character("UTK", 30)});
    // One row per part number, all under the same order.
    for (const QString& np : partNumbers)
        t.append({{"CUSTID", "1"}, {"CUSTNUM", order}, {"NP", np}, {"G1", 720}, {"G2", 560}, {"MAT", "Белый"},
                  {"TMAT", "ЛДСП"}, {"G3", 15.6}, {"COUNT", 2}, {"KB", 2}, {"UTK", "0"}});
}

} // namespace

TEST(CadCli, ImportsConsumesAndReplacesOnlyWhenAsked)
{
    test::TestDb db;
    const QString file = db.dir() + "hand-over.dbf";
    writeExchange(file, "З-7", {"1", "2"});
    // The first import reports version 2.XX and 2 parts, then deletes the file. The test expects
    // the stored rows to read G3 16 and GD1 718.
    CliRun r = runCli({"import-cad", db.dir(), file});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("версия 2.XX"));
    EXPECT_TRUE(r.out.contains("загружено деталей 2"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(db.db().scalar("select count(*) from RDET where CUSTNUM='З-7' and G3=16 and GD1=718").toInt(), 2);

    writeExchange(file, "З-7", {"3"});
    // Without --replace the set of parts for an order that is already loaded is kept. The file is
    // still consumed.
    r = runCli({"import-cad", db.dir(), file});                          // no --replace: the answer is no
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.contains("заменить набор деталей на новый ? — Нет"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(db.db().scalar("select count(*) from RDET where CUSTNUM='З-7'").toInt(), 2);

    writeExchange(file, "З-7", {"3"});
    // With --replace yes, the 2 earlier parts of З-7 are removed and the single new part is
    // stored.
    r = runCli({"import-cad", db.dir(), file, "--replace", "yes"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.contains("заменено прежних деталей 2"));
    EXPECT_EQ(db.db().scalar("select count(*) from RDET where CUSTNUM='З-7'").toInt(), 1);
}

TEST(CadCli, ABadPartNumberAndBadUsage)
{
    test::TestDb db;
    const QString file = db.dir() + "TRELMRAS.DBF";
    // Part number "x" on the second row fails the whole import. There is one error line, the file
    // is left in place and RDET stays empty.
    writeExchange(file, "З-8", {"1", "x"});
    const CliRun r = runCli({"import-cad", db.dir(), file});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("строка 2"));
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(db.db().scalar("select count(*) from RDET").toInt(), 0);   // whole or not at all

    // A missing file is a run-time failure (1), not a usage error (2).
    EXPECT_EQ(runCli({"import-cad", db.dir(), db.dir() + "none.dbf"}).rc, 1);
    // Each of these is a usage error: a missing file, an unknown --replace answer, and cells with
    // no operation or an unknown one.
    for (const QStringList& args : {QStringList{"import-cad", db.dir()},
                                    QStringList{"import-cad", db.dir(), file, "--replace", "maybe"},
                                    QStringList{"cells", db.dir()}, QStringList{"cells", db.dir(), "sort"}}) {
        const CliRun u = runCli(args);
        EXPECT_EQ(u.rc, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(u.err.contains("Использование")) << args.join(' ').toStdString();
    }
}

TEST(CadCli, CellOperations)
{
    test::TestDb db;
    const Database& d = db.db();
    // Cell A is 500x1300 with thickness 18. Cell B is 1300x500 with thickness 10. Both are empty
    // (NBLST 0).
    d.exec("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values ('A', 500, 1300, 18, 0), ('B', 1300, 500, 10, 0)");
    // One 1200x400x16 remnant without a cell.
    d.exec("insert into RLST (NUMCELL, NLS, G1, G2, G3, TMAT, MAT, CNT, OV, VID) "
           "values ('', 'R', 1200, 400, 16, 'ЛДСП', 'Белый', 1, 0, 2)");
    // auto places the remnant in A, reports 1, and links both ways: the row's NUMCELL is A and A's
    // NBLST is the row's key.
    CliRun r = runCli({"cells", db.dir(), "auto"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(": 1"));
    EXPECT_EQ(d.scalar("select NUMCELL from RLST").toString(), QString("A"));
    EXPECT_EQ(d.scalar("select NBLST from RCELL where NUMCELL='A'").toInt(),
              d.scalar("select NBLST from RLST").toInt());
    // clear breaks every link from both sides.
    EXPECT_EQ(runCli({"cells", db.dir(), "clear"}).rc, 0);
    EXPECT_EQ(d.scalar("select count(*) from RCELL where NBLST<>0").toInt(), 0);
    EXPECT_EQ(d.scalar("select NUMCELL from RLST").toString(), QString());
    d.exec("update RLST set NUMCELL='B'");
    // rebind rebuilds the cell's NBLST from NUMCELL set directly on the row.
    r = runCli({"cells", db.dir(), "rebind"});
    EXPECT_TRUE(r.out.contains(": 1"));
    EXPECT_EQ(d.scalar("select NBLST from RCELL where NUMCELL='B'").toInt(),
              d.scalar("select NBLST from RLST").toInt());
}
