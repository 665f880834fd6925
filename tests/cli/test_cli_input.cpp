// The command line's doors for outside values: `set` against the settings'
// ranges, `import-csv` against the count rule, the columns' types and
// lengths, the file's encoding, and a database that refuses to write.

#include "cli/Cli.h"
#include "common/Database.h"
#include "common/dbf/CodePage.h"
#include "support/TestDb.h"
#include "support/CliCall.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

using test::CliRun;
using test::runCli;

// Each test gets a fresh database in its own temporary directory. SetUp fails the test at once if
// init-db does not succeed.
class CliInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runCli({"init-db", tmp.path()}).rc, 0); }

    QString file(const QByteArray& bytes)
    {
        // The counter gives each written file its own name, so one test's cases never overwrite
        // each other's input.
        const QString path = tmp.path() + QStringLiteral("/in%1.csv").arg(++files);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    CliRun import(const char* kind, const QByteArray& bytes, const QStringList& extra = {})
    {
        return runCli(QStringList{"import-csv", tmp.path(), kind, file(bytes)} + extra);
    }
    QString dump(const char* table) { return runCli({"dump", tmp.path(), table}).out; }
    // Subtracts the header line that dump prints, so an empty table gives 0.
    int rows(const char* table) { return int(dump(table).count('\n')) - 1; }

    QTemporaryDir tmp;
    int files = 0;
};

TEST_F(CliInput, SetRefusesValuesOutsideTheSettingsRangesAndWritesNothing)
{
    // A known baseline to compare against after every refused set.
    ASSERT_EQ(runCli({"set", tmp.path(), "Lrez=4", "Lkr=10.5", "MinSize=50", "Kof=220"}).rc, 0);
    const QString before = dump("RCNF");
    struct Case {
        QStringList assignments;
        const char* message;
    };
    const Case cases[] = {
        {{"Lrez=-5", "Lkr=-5"}, "Значение поля «Lrez» должно быть от 0 до 50 (введено «-5»)"},
        {{"Lrez=3", "Lkr=-5"}, "Значение поля «Lkr» должно быть от 0 до 100 (введено «-5»)"},
        {{"MinSize=-1"}, "Значение поля «MinSize» должно быть от 1 до 100000"},
        {{"Lkr=1e12"}, "Значение поля «Lkr» должно быть от 0 до 100"},
        {{"Kof=1.5"}, "Значение поля «Kof» должно быть целым числом от 1 до 10000"},
        {{"ChArc1=2"}, "Значение поля «ChArc1» должно быть целым числом от 0 до 1"},
        {{"RRCMB6=7"}, "Значение поля «RRCMB6» должно быть целым числом от 0 до 3"},
        {{"BestTime=0"}, "Значение поля «BestTime» должно быть от 0.1 до 3600"},
        {{"Lkr=abc"}, "Значение поля «Lkr» не является числом"},
        {{"TMAT=" + QString(31, 'x')}, "Текст поля «TMAT» длиннее 30 символов"},
        {{"DialogDet=" + QString(60, '1')}, "Текст поля «DialogDet» длиннее 50 символов"},
        {{"DialogDet=0000900000000000000000000"}, "Значение поля «DialogDet» должно состоять из 25 переключателей"},
        {{"DialogDet=00000"}, "Значение поля «DialogDet» должно состоять из 25 переключателей"},
        {{"Lrez=4", "lrez=5"}, "Поле Lrez указано дважды"},
        {{"Nope=1"}, "В строке настроек нет поля Nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignments.join(' ').toStdString());
        const CliRun r = runCli(QStringList{"set", tmp.path()} + c.assignments);
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1);
        // RCNF must match the baseline byte for byte after each refusal.
        EXPECT_EQ(dump("RCNF"), before);
    }
    // The edges of the ranges are values like any other.
    EXPECT_EQ(runCli({"set", tmp.path(), "Lrez=0", "Lkr=100", "MinSize=100000", "DialogDet=0000300000000000002000001"}).rc, 0);
}

TEST_F(CliInput, CountsAreWholeNumbersInTheirRange)
{
    struct Case {
        const char* kind;
        QByteArray text;
        const char* message;
    };
    const Case cases[] = {
        {"parts", "GD1,GD2,CNT\n100,100,1000000000\n", "строка 2: Значение поля «CNT» должно быть целым числом от 0 до 100000 (введено «1000000000»)"},
        {"parts", "GD1,GD2,CNT\n100,100,2147483648\n", "строка 2: Значение поля «CNT» должно быть целым числом от 0 до 100000"},
        {"parts", "GD1,GD2,CNT\n100,100,1.5\n", "строка 2: Значение поля «CNT» должно быть целым числом от 0 до 100000 (введено «1.5»)"},
        {"parts", "GD1,GD2,CNT\n100,100,-1\n", "строка 2: Значение поля «CNT» должно быть целым числом"},
        {"stock", "G1,G2,CNT\n2800,2070,100001\n", "строка 2: Значение поля «CNT» должно быть целым числом"},
        {"stock", "G1,G2,VID\n2800,2070,1.5\n", "строка 2: Значение «1.5» поля VID должно быть целым числом"},
        {"parts", "GD1,GD2,CUSTID\n100,100,1e10\n", "строка 2: Значение «1e10» поля CUSTID должно быть целым числом"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const CliRun r = import(c.kind, c.text);
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    EXPECT_EQ(rows("RDET"), 0);
    EXPECT_EQ(rows("RLST"), 0);

    // Counts of 100000 and 0 are accepted, and 3.0 is stored as 3. Each dump finds the header and
    // one row.
    ASSERT_EQ(import("parts", "GD1,GD2,CNT\n100,100,100000\n100,100,0\n100,100,3.0\n").rc, 0);
    EXPECT_EQ(runCli({"dump", tmp.path(), "RDET", "--where", "CNT=100000"}).out.count('\n'), 2);
    EXPECT_EQ(runCli({"dump", tmp.path(), "RDET", "--where", "CNT=3"}).out.count('\n'), 2);
}

TEST_F(CliInput, ColumnsAndValuesTheTableCannotHold)
{
    struct Case {
        const char* what;
        QByteArray text;
        const char* message;
    };
    const Case cases[] = {
        {"duplicated column", "GD1,GD2,CNT,cnt\n100,100,1,2\n", "строка 1: поле CNT указано дважды (столбцы 3 и 4)"},
        {"unnamed column", "GD1,,GD2\n100,1,100\n", "строка 1: нет имени поля в столбце 2"},
        {"negative thickness", "GD1,GD2,G3\n100,100,-16\n", "строка 2: Значение «-16» поля G3 должно быть от 0 до 100000 мм"},
        {"negative allowance", "GD1,GD2,GP1\n100,100,-4\n", "строка 2: Значение «-4» поля GP1 должно быть от 0"},
        {"a kilometre long", "G1,G2\n1000000,100\n", "строка 2: Значение «1000000» поля G1 должно быть от 0 до 100000 мм"},
        {"blank beyond the limit", "GD1,GD2,GP1\n100000,100,5\n", "строка 2: Заготовка детали (размер с припусками) длиннее 100000 мм"},
        {"note too long", "GD1,GD2,PRIM\n100,100," + QByteArray(31, 'n') + "\n", "строка 2: Текст поля PRIM длиннее 30 символов"},
        {"key column", "NBDET,GD1,GD2\n5,100,100\n", "строка 2: Поле NBDET заполняется автоматически"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = import("parts", c.text);
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    EXPECT_EQ(rows("RDET"), 0);
}

TEST_F(CliInput, EchoedInputIsAShortExcerptWithoutRawBytes)
{
    // A 10 MiB value: the message stays under 300 characters, quotes the start of the value and
    // marks the cut with an ellipsis (U+2026).
    const QByteArray huge(10 * 1024 * 1024, '7');
    const CliRun longLine = import("parts", "GD1,GD2\n100," + huge + "x\n");
    EXPECT_EQ(longLine.rc, 1);
    EXPECT_LT(longLine.err.size(), 300);
    EXPECT_TRUE(longLine.err.startsWith("строка 2: Значение «7777")) << longLine.err.left(300).toStdString();
    EXPECT_TRUE(longLine.err.contains(QChar(0x2026)));

    // A 5000-character header name must also be cut short.
    const CliRun unknown = import("parts", "GD1," + QByteArray(5000, 'Z') + "\n1,2\n");
    EXPECT_EQ(unknown.rc, 1);
    EXPECT_LT(unknown.err.size(), 300);

    // Binary bytes: refused with the line, shown as codes.
    QByteArray withNul("GD1,GD2\n100,1");
    withNul += '\0';
    // Built by appends, because constructing a QByteArray from a C string stops at the first NUL.
    withNul += "00\n";
    // The literal is split after \x01 so the hex escape does not take in the following 00.
    for (const QByteArray& bytes : {QByteArray("GD1,GD2\n100,1\x01" "00\n"), withNul}) {
        const CliRun r = import("parts", bytes);
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.startsWith("строка 2: недопустимый символ \\x0")) << r.err.toStdString();
        // Every character except the final newline is printable. Control bytes are shown as \x
        // codes, never copied raw.
        for (const QChar ch : r.err.chopped(1))
            EXPECT_GE(ch.unicode(), 0x20) << r.err.toStdString();
    }
    EXPECT_EQ(rows("RDET"), 0);
}

TEST_F(CliInput, FilesFromWindowsAndDosAreReadWithTheirEncoding)
{
    const QString text = QStringLiteral("CUSTNUM,GD1,GD2,TMAT,MAT,G3\nЗ-1,100,100,ЛДСП,Белый W980 SM,16\n");
    const QByteArray cp1251 = dbf::encode(text, dbf::CodePage::Cp1251);

    // Without the encoding the Windows file is refused, not stored as "�����".
    const CliRun refused = import("parts", cp1251);
    EXPECT_EQ(refused.rc, 1);
    EXPECT_TRUE(refused.err.startsWith("строка 2: текст не в кодировке UTF-8")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--encoding cp1251"));
    EXPECT_EQ(rows("RGRP"), 0);

    ASSERT_EQ(import("parts", cp1251, {"--encoding", "cp1251"}).rc, 0);
    // Encoding names are matched without case, as CP866 shows.
    ASSERT_EQ(import("parts", dbf::encode(text, dbf::CodePage::Cp866), {"--encoding", "CP866"}).rc, 0);
    ASSERT_EQ(import("parts", text.toUtf8(), {"--encoding", "utf-8"}).rc, 0);
    // The header plus the three rows from the three imports. All three share one RGRP kind.
    EXPECT_EQ(runCli({"dump", tmp.path(), "RDET", "--where", "MAT=Белый W980 SM", "--where", "CUSTNUM=З-1"}).out.count('\n'), 4);
    EXPECT_EQ(rows("RGRP"), 1);

    // A bad line further down is named.
    const CliRun late = import("parts", "GD1,GD2\n100,100\n100,\xff\xfe\n");
    EXPECT_TRUE(late.err.startsWith("строка 3: текст не в кодировке UTF-8")) << late.err.toStdString();

    // --encoding without a value, or with an unsupported name, is a usage error (2).
    for (const QStringList& bad : {QStringList{"--encoding"}, QStringList{"--encoding", "koi8-r"}})
        EXPECT_EQ(import("parts", text.toUtf8(), bad).rc, 2);
}

TEST_F(CliInput, ADatabaseThatRefusesIsToldInTheProgramsWords)
{
    // Another program holds the write lock of the database.
    Database other = Database::open(tmp.path() + "/DBSARNELO.sqlite", test::uniqueConnection());
    // The no-op update inside an open transaction makes this connection hold the write lock until
    // rollback.
    other.begin();
    other.exec("update RCNF set KOD = KOD");

    const CliRun imported = import("parts", "GD1,GD2,TMAT,MAT,G3\n100,100,ЛДСП,Белый,16\n");
    EXPECT_EQ(imported.rc, 1);
    // Both commands give one line: the database message plus which data was not written.
    EXPECT_EQ(imported.err, QStringLiteral("Ошибка базы данных: база данных занята другой программой, повторите позже; "
                                           "данные файла не записаны\n"));
    const CliRun set = runCli({"set", tmp.path(), "Lrez=4"});
    EXPECT_EQ(set.rc, 1);
    EXPECT_EQ(set.err, QStringLiteral("Ошибка базы данных: база данных занята другой программой, повторите позже; "
                                      "настройки не записаны\n"));
    // Releasing the lock confirms the refused import left RDET empty.
    other.rollback();
    other.close();
    EXPECT_EQ(rows("RDET"), 0);
}

} // namespace
