// The command line: exit codes, init-db, set, import-csv and dump.

#include "cli/Cli.h"
#include "common/Database.h"
#include "database/Connection.h"
#include "support/TestDb.h"
#include "support/CliCall.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

using test::CliRun;
using test::runCli;

// Writes raw bytes, so tests can supply any encoding or malformed text. The open result is not
// checked.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.path() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

TEST(Cli, UsageErrorsExitWithTwo)
{
    // Each set is either missing arguments or has a bad command, kind or option, so all must exit
    // with 2 and print the usage text.
    const QStringList cases[] = {{}, {"nonsense"}, {"init-db"}, {"set", "dir"}, {"set", "dir", "noequals"},
                                 {"import-csv", "dir", "things", "f.csv"}, {"dump", "dir"},
                                 {"dump", "dir", "RDET", "--bogus"}};
    for (const QStringList& args : cases) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Использование")) << args.join(' ').toStdString();
    }
}

TEST(Cli, InitDbRefusesToOverwriteAndFailuresSayOneLine)
{
    QTemporaryDir tmp;
    EXPECT_EQ(runCli({"init-db", tmp.path()}).rc, 0);
    // --demo does not let init-db overwrite an existing database. The failure is a single line
    // with exit code 1.
    const CliRun again = runCli({"init-db", tmp.path(), "--demo"});
    EXPECT_EQ(again.rc, 1);
    EXPECT_TRUE(again.err.contains("уже существует"));
    EXPECT_EQ(again.err.count('\n'), 1);
    // A missing directory and an unknown table are both run-time failures (1).
    const CliRun missing = runCli({"dump", tmp.path() + "/nowhere", "RDET"});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_EQ(runCli({"dump", tmp.path(), "NOTABLE"}).rc, 1);
}

TEST(Cli, SetWritesSettingsAndRefusesUnknownColumnsAndBadNumbers)
{
    QTemporaryDir tmp;
    runCli({"init-db", tmp.path()});
    EXPECT_EQ(runCli({"set", tmp.path(), "Lrez=4", "Lkr=10.5", "DialogDet=0000000000000000000000001"}).rc, 0);
    EXPECT_EQ(runCli({"set", tmp.path(), "Nope=1"}).rc, 1);
    // A non-numeric value for a numeric column is refused like an unknown column.
    EXPECT_EQ(runCli({"set", tmp.path(), "Lkr=abc"}).rc, 1);
    const CliRun d = runCli({"dump", tmp.path(), "RCNF"});
    // Lkr 10.5 and Lrez 4 appear between values the test expects unchanged.
    EXPECT_TRUE(d.out.contains(",10.5,4,50,0,220,")) << d.out.toStdString();
    EXPECT_TRUE(d.out.contains("0000000000000000000000001"));
}

TEST(Cli, ImportPartsRegistersOrdersKindsAndEdgesAndDumpShowsThem)
{
    QTemporaryDir tmp;
    runCli({"init-db", tmp.path()});
    // The first CUSTNUM holds a doubled quote and SQL text, and PRIM holds a comma inside quotes.
    // The dump must give both back as plain CSV fields.
    const QString csv = writeFile(tmp, "parts.csv",
        "CUSTNUM,NP,GD1,GD2,TMAT,MAT,G3,CNT,CUSTID,KB,KNB,PRIM\n"
        "\"A\"\"1; DROP TABLE RDET\",1,720,560,ЛДСП,Белый,16,2,0,2,ПВХ 2.0,\"Боковина, левая\"\n"
        "K-2,2.1,400,300,МДФ,Ваниль,18,1,2,,,\n");
    const CliRun r = runCli({"import-csv", tmp.path(), "parts", csv});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // The --where value is matched as a literal string, so the same text finds the row.
    const CliRun d = runCli({"dump", tmp.path(), "RDET", "--where", "CUSTNUM=A\"1; DROP TABLE RDET"});
    ASSERT_EQ(d.rc, 0) << d.err.toStdString();
    const QStringList lines = d.out.split('\n', Qt::SkipEmptyParts);
    // The dump prints a header line and then one line for the matching row.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("CUSTID,Ch,CUSTNUM,CODEIZD,NP,G1,G2,"));
    EXPECT_TRUE(lines[1].startsWith("0,0,\"A\"\"1; DROP TABLE RDET\",0,1,720,560,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("\"Боковина, левая\""));
    // The second row has CUSTID 2 and empty KB and KNB. Its dump is expected to contain ",=,П".
    EXPECT_TRUE(runCli({"dump", tmp.path(), "RDET", "--where", "NP=2.1"}).out.contains(",=,П"));
    // Each count is the header plus one line per row: 2 orders, 2 kinds, and 1 edge from "ПВХ
    // 2.0".
    EXPECT_EQ(runCli({"dump", tmp.path(), "RCUST"}).out.count('\n'), 3);
    EXPECT_EQ(runCli({"dump", tmp.path(), "RGRP"}).out.count('\n'), 3);
    EXPECT_EQ(runCli({"dump", tmp.path(), "RKRM"}).out.count('\n'), 2);
}

TEST(Cli, ABadRowIsReportedWithItsLineAndNothingOfTheFileIsStored)
{
    QTemporaryDir tmp;
    runCli({"init-db", tmp.path()});
    struct Case {
        const char* what;
        const char* kind;
        QByteArray text;
        const char* line;
    };
    const Case cases[] = {
        {"not a number", "parts", "GD1,GD2,CUSTNUM\n100,100,A\n200,2O0,B\n", "строка 3"},
        {"too few fields", "parts", "GD1,GD2,CUSTNUM\n100,100,A\n\n200,200\n", "строка 4"},
        {"unknown column", "stock", "G1,G2,COLOUR\n100,100,red\n", "строка 1"},
        {"bad status", "stock", "G1,G2,VID\n2800,2070,1\n800,600,7\n", "строка 3"},
        {"quoted line break counts lines", "parts", "GD1,GD2,PRIM\n100,100,\"a\nb\"\n0,0,x\n", "строка 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = runCli({"import-csv", tmp.path(), c.kind, writeFile(tmp, "bad.csv", c.text)});
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.line))) << r.err.toStdString();
    }
    // After all the failed imports, every table holds only its header line.
    for (const char* table : {"RDET", "RLST", "RCUST", "RGRP"})
        EXPECT_EQ(runCli({"dump", tmp.path(), table}).out.count('\n'), 1) << table;
}

TEST(Cli, ImportStockWithAUtf8Bom)
{
    QTemporaryDir tmp;
    runCli({"init-db", tmp.path()});
    // The file starts with a UTF-8 byte order mark, yet G1 must still be recognised as a column.
    // The second row leaves CNT empty.
    const QString csv = writeFile(tmp, "stock.csv",
                                  "\xEF\xBB\xBFG1,G2,TMAT,MAT,G3,CNT,VID\n2800,2070,ЛДСП,Белый,16,5,1\n900,600,ЛДСП,Белый,16,,2\n");
    ASSERT_EQ(runCli({"import-csv", tmp.path(), "stock", csv}).rc, 0);
    const CliRun d = runCli({"dump", tmp.path(), "RLST", "--where", "VID=2"});
    // The expected line for the VID 2 row includes the LO text "Остаток".
    EXPECT_TRUE(d.out.contains(",900,600,Белый,ЛДСП,16,1,,0,2,2,0,Остаток,")) << d.out.toStdString();
}

} // namespace
