// The Инвертор file itself: a small Jet 4 file written by the test helper
// JetFile, read back by mdbtools' own mdb-export and by the program's reader
// (libmdb), and imported by the command line under the file names the
// workshop meets.

#include "ExchangeFixture.h"
#include "JetFile.h"

#include "cli/Cli.h"
#include "plugins/exchange/InvertorImport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::exchange;
using namespace sarnelo::test;

namespace {

const QStringList kColumns = {"Поз_", "Обозначение", "Наименование", "Материал", "Толщ_", "Цвет", "Длина",
                              "Ширина", "Кол_", "X1", "X2", "Y1", "Y2", "Прим_"};

JetTable invertorTable()
{
    JetTable t;
    t.name = QStringLiteral("Export_Trelm");
    t.columns = kColumns;
    t.rows = {
        {"1", "ШК.01.001", "Боковина", "ЛДСП", "16 мм", "Белый", "600", "400", "2", QString(), "ПВХ 0.4", "ПВХ 2",
         "ПВХ 2", "прим"},
        {"2", "ШК.01.002", "Полка", "ЛДСП", "16.5", "Белый", "500", "300", "1", QString(), QString(), QString(),
         QString(), QString()},
        {"3", "ШК.01.003", "Задняя стенка", "ДВП", "3", "Белый", "700", "500", "1", QString(), QString(),
         QString(), QString(), QString()},
    };
    return t;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(InvertorFile, ReadByMdbExportAndByOurReader)
{
    ExchangeFixture w;
    const QString path = w.out("Заказ123.MDB");
    writeFile(path, jetFile(invertorTable()));

    const QString mdbExport = QStandardPaths::findExecutable("mdb-export");
    if (mdbExport.isEmpty()) {
#ifndef Q_OS_WIN
        // The independent reader is a tool of the Linux build machine, where
        // this comparison is made; a Windows program cannot start it.
        ADD_FAILURE() << "mdb-export is missing: scripts/install-deps.sh installs mdbtools";
#endif
    } else {
        QProcess p;
        p.start(mdbExport, {path, "Export_Trelm"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4) << p.readAllStandardError().toStdString();
        EXPECT_EQ(lines[0], kColumns.join(','));
        EXPECT_EQ(lines[1], "\"1\",\"ШК.01.001\",\"Боковина\",\"ЛДСП\",\"16 мм\",\"Белый\",\"600\",\"400\",\"2\",,"
                            "\"ПВХ 0.4\",\"ПВХ 2\",\"ПВХ 2\",\"прим\"");
    }

    if (!invertorReaderAvailable())
        GTEST_SKIP() << "built without libmdb (mdbtools-dev): scripts/install-deps.sh installs it";
    const QVector<InvertorRow> rows = readInvertorFile(path);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value("Наименование"), "Боковина");
    EXPECT_EQ(rows[0].value("Толщ_"), "16 мм");
    EXPECT_EQ(rows[0].value("Y2"), "ПВХ 2");
    EXPECT_EQ(rows[0].value("X1"), "");
    EXPECT_EQ(rows[2].value("Материал"), "ДВП");

    // Not an Access file, and a file without the table: refused before anything changes.
    writeFile(w.out("bad.MDB"), QByteArray(8192, 'x'));
    EXPECT_THROW(readInvertorFile(w.out("bad.MDB")), DbError);
    JetTable other = invertorTable();
    other.name = "Другая";
    writeFile(w.out("other.MDB"), jetFile(other));
    EXPECT_THROW(readInvertorFile(w.out("other.MDB")), DbError);
    // The table's definition is the last definition page (type 2) the
    // writer lays out, after the catalog's.
    const QByteArray whole = jetFile(invertorTable());
    int definition = -1;
    for (int page = 0; page * 4096 < whole.size(); ++page)
        if (whole[page * 4096] == 0x02)
            definition = page * 4096;
    ASSERT_GT(definition, 2 * 4096);
    // A damaged column count in the table's definition: libmdb cannot read
    // the columns, and the file is refused, not walked through.
    QByteArray damaged = whole;
    damaged[definition + 46] = char(0xFF);
    writeFile(w.out("damaged.MDB"), damaged);
    EXPECT_THROW(readInvertorFile(w.out("damaged.MDB")), DbError);
    // The table's page map pointed at a page that holds none.
    QByteArray noMap = whole;
    noMap[definition + 56] = 3;
    writeFile(w.out("nomap.MDB"), noMap);
    EXPECT_THROW(readInvertorFile(w.out("nomap.MDB")), DbError);
}

TEST(InvertorFile, AnAccess97FileReadsAlike)
{
    if (!invertorReaderAvailable())
        GTEST_SKIP() << "built without libmdb (mdbtools-dev): scripts/install-deps.sh installs it";
    ExchangeFixture w;
    writeFile(w.out("old.MDB"), jet3File(invertorTable()));
    writeFile(w.out("new.MDB"), jetFile(invertorTable()));
    const QVector<InvertorRow> old = readInvertorFile(w.out("old.MDB"));
    ASSERT_EQ(old.size(), 3);
    EXPECT_EQ(old, readInvertorFile(w.out("new.MDB")));
    EXPECT_EQ(old[0].value("Наименование"), "Боковина");
}

TEST(InvertorFile, ImportCommandUnderTheWorkshopsFileNames)
{
    if (!invertorReaderAvailable())
        GTEST_SKIP() << "built without libmdb (mdbtools-dev): scripts/install-deps.sh installs it";
    ExchangeFixture w;
    w.insert("RKRM", {{"KrmName", "ПВХ 2"}, {"G3", 2}});
    w.insert("RKRM", {{"KrmName", "ПВХ 0.4"}, {"G3", 0.4}});
    for (const auto& [name, order] : {std::pair{"Заказ123.MDB", "Заказ123"}, std::pair{"Kitchen-2023-final.MDB",
                                                                                         "Kitchen-20"}}) {
        writeFile(w.out(name), jetFile(invertorTable()));
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(cli::run({"import", w.dbDir(), "invertor", w.out(name)}, o, e), 0) << err.toStdString();
        o.flush();
        EXPECT_TRUE(out.contains(QStringLiteral("Добавлено в Сарнело 2 записей по заказу № ") + order))
            << out.toStdString();
        RecordSet r = w.db().select("select * from RDET where CUSTNUM = ? order by NBDET", {QString(order)});
        ASSERT_EQ(r.count(), 2);
        EXPECT_EQ(r.d("G1"), 596);
        EXPECT_NEAR(r.d("G2"), 399.6, 1e-9);
        EXPECT_EQ(r.d("G3"), 16);
        r.next();
        EXPECT_EQ(r.str("TMAT"), "ДВП");
    }
}

} // namespace
