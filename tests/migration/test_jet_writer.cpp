// The project's Jet 4 writer, checked by mdbtools' own mdb-export and read
// back by our Access reader: several tables, every column type the workshop
// database uses, and a table whose rows need several data pages.

#include "JetFile.h"
#include "WorkshopFile.h"

#include "common/Database.h"
#include "migration/AccessFile.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Whole seconds only, so the "%S" format passed to mdb-export can show this value exactly; both
// tests compare against it.
const QDateTime kWhen(QDate(2026, 12, 7), QTime(9, 45, 30));

// Builds two tables. "Виды" covers each column type with a full row, a row of negative and
// boundary values, and a row of nulls. "Много" has 300 rows whose 60-character texts fill their
// column, so the writer must spread them over several data pages.
QVector<JetTypedTable> typedTables()
{
    JetTypedTable kinds;
    kinds.name = "Виды";
    kinds.columns = {{"Код", JetType::AutoLong},  {"Число", JetType::Long},     {"Вещ", JetType::Double},
                     {"Сумма", JetType::Money},   {"Да", JetType::Bool},        {"Когда", JetType::DateTime},
                     {"Имя", JetType::Text, 30}};
    kinds.rows = {
        {5, -42, 16.5, 1234.5678, true, kWhen, "ЛДСП Белый «Эггер»"},
        {9, 0, -0.25, -0.0001, false, QDateTime(QDate(1899, 12, 30), QTime(18, 0)), QVariant()},
        {12, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), ""},
    };
    JetTypedTable many;
    many.name = "Много";
    many.columns = {{"N", JetType::AutoLong}, {"Текст", JetType::Text, 60}};
    for (int i = 1; i <= 300; ++i)
        many.rows.append({i, QStringLiteral("строка %1 ").arg(i).leftJustified(60, QChar(0x0416))});
    return {kinds, many};
}

// Returns mdb-export's CSV lines, header first, with empty lines dropped. On a timeout it returns
// a single marker line, so the size assertions fail and print it.
QStringList mdbExport(const QString& file, const QString& table)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("mdb-export"), {"-T", "%Y-%m-%d %H:%M:%S", file, table});
    if (!p.waitForFinished(30000))
        return {"(mdb-export did not finish)"};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(JetWriter, TypedTablesOnSeveralPagesAsMdbExportReadsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("typed.mdb");
    const QByteArray bytes = jetFile(typedTables());
    writeBytes(path, bytes);
    // With 4096-byte pages this means more than 12 pages. It runs before the skip, so it is
    // checked even without mdbtools.
    EXPECT_GT(bytes.size() / 4096, 12) << "the 300 rows need several data pages";

    if (QStandardPaths::findExecutable("mdb-export").isEmpty()) {
        GTEST_SKIP() << "mdb-export is missing (scripts/install-deps.sh installs mdbtools): "
                        "the writer's files are not checked against mdbtools";
    }
    const QStringList kinds = mdbExport(path, "Виды");
    // The header plus the three rows of "Виды".
    ASSERT_EQ(kinds.size(), 4) << kinds.join('\n').toStdString();
    EXPECT_EQ(kinds[0], "Код,Число,Вещ,Сумма,Да,Когда,Имя");
    EXPECT_TRUE(kinds[1].startsWith("5,-42,16.5")) << kinds[1].toStdString();
    EXPECT_TRUE(kinds[1].contains("1234.5678")) << kinds[1].toStdString();
    // mdb-export prints a yes/no as 1 and quotes both dates and texts.
    EXPECT_TRUE(kinds[1].endsWith(",1,\"2026-12-07 09:45:30\",\"ЛДСП Белый «Эггер»\"")) << kinds[1].toStdString();
    EXPECT_TRUE(kinds[2].contains("-0.0001")) << kinds[2].toStdString();
    // The null text of the second row leaves nothing after the final comma.
    EXPECT_TRUE(kinds[2].endsWith(",0,\"1899-12-30 18:00:00\",")) << kinds[2].toStdString();

    const QStringList many = mdbExport(path, "Много");
    // The header plus 300 rows. Checking the first and last rows shows the rows on later pages
    // come back in order.
    ASSERT_EQ(many.size(), 301);
    EXPECT_EQ(many[1], "1,\"" + QStringLiteral("строка 1 ").leftJustified(60, QChar(0x0416)) + "\"");
    EXPECT_EQ(many[300], "300,\"" + QStringLiteral("строка 300 ").leftJustified(60, QChar(0x0416)) + "\"");
}

TEST(JetWriter, OurReaderGivesTypedValues)
{
    if (!access::AccessFile::available())
        GTEST_SKIP() << "built without libmdb (mdbtools-dev): scripts/install-deps.sh installs it";
    QTemporaryDir dir;
    const QString path = dir.filePath("typed.mdb");
    writeBytes(path, jetFile(typedTables()));
    access::AccessFile file(path);
    EXPECT_EQ(file.tables(), QStringList({"Виды", "Много"}));
    // tableName matches names case-insensitively and returns the file's own spelling.
    EXPECT_EQ(file.tableName("виды"), "Виды");
    EXPECT_FALSE(file.hasTable("RDET"));
    // An unknown name gives false from hasTable but a DbError from table.
    EXPECT_THROW(file.table("RDET"), DbError);

    access::Table t = file.table("Виды");
    ASSERT_EQ(t.columns().size(), 7);
    EXPECT_TRUE(t.columns()[0].autoIncrement);
    EXPECT_FALSE(t.columns()[1].autoIncrement);
    EXPECT_EQ(t.columns()[3].kind, access::ColumnKind::Money);
    EXPECT_EQ(t.columns()[4].kind, access::ColumnKind::Bool);
    EXPECT_EQ(t.columns()[6].kind, access::ColumnKind::Text);
    // The declared length of 30 from typedTables comes back as the column size.
    EXPECT_EQ(t.columns()[6].size, 30);
    EXPECT_EQ(t.declaredRows(), 3);

    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toLongLong(), 5);
    EXPECT_EQ(t.value(1).toLongLong(), -42);
    EXPECT_EQ(t.value(2).toDouble(), 16.5);
    EXPECT_EQ(t.value(3).toDouble(), 1234.5678);
    EXPECT_EQ(t.value(4), QVariant(true));
    EXPECT_EQ(t.value(5).toDateTime(), kWhen);
    EXPECT_EQ(t.value(6).toString(), "ЛДСП Белый «Эггер»");
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(2).toDouble(), -0.25);
    EXPECT_EQ(t.value(3).toDouble(), -0.0001);
    EXPECT_EQ(t.value(4), QVariant(false));
    EXPECT_EQ(t.value(5).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(18, 0)));
    EXPECT_TRUE(t.value(6).isNull());
    ASSERT_TRUE(t.next());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(t.value(i).isNull()) << i;
    // The third row's yes/no was written as null, yet it reads back as false.
    EXPECT_EQ(t.value(4), QVariant(false)) << "an empty yes/no is No";
    EXPECT_FALSE(t.next());

    access::Table many = file.table("Много");
    int n = 0;
    // Keys 1 to 300 must arrive in sequence across all the data pages.
    while (many.next())
        EXPECT_EQ(many.value(0).toInt(), ++n);
    EXPECT_EQ(n, 300);
}

} // namespace

namespace {

// jet3File writes an Access 97 file. Its Cyrillic and typographic characters must be decoded back
// through code page 1251 to the same strings.
TEST(JetWriter, AnAccess97FilesCyrillicTextsComeFromCodePage1251)
{
    if (!access::AccessFile::available())
        GTEST_SKIP() << "built without libmdb (mdbtools-dev): scripts/install-deps.sh installs it";
    QTemporaryDir dir;
    const QString path = dir.filePath("old.mdb");
    JetTable t;
    t.name = "Детали";
    t.columns = {"Поз_", "Наименование", "Материал"};
    t.rows = {{"1", "Боковина «левая» №1", "ЛДСП Ёлка"}, {"2", QString(), "ДВП"}};
    writeBytes(path, jet3File(t));
    access::AccessFile file(path);
    ASSERT_EQ(file.tables(), QStringList{"Детали"});
    // The lowercase name still opens the table, as tableName showed for Jet 4.
    access::Table table = file.table("детали");
    ASSERT_EQ(table.columns().size(), 3);
    EXPECT_EQ(table.columns()[1].name, "Наименование");
    // A JetTable gives its columns by name only, and they come back with size 255.
    EXPECT_EQ(table.columns()[1].size, 255);
    ASSERT_TRUE(table.next());
    EXPECT_EQ(table.value(1).toString(), "Боковина «левая» №1");
    EXPECT_EQ(table.value(2).toString(), "ЛДСП Ёлка");
    ASSERT_TRUE(table.next());
    // The null QString written in the second row reads back as null, not as an empty string.
    EXPECT_TRUE(table.value(1).isNull());
    EXPECT_FALSE(table.next());
}

} // namespace
