// fuzz-seeds OUTDIR: writes the seed corpus of every fuzz target into
// OUTDIR/<target>/, made by the program's own writers and the tests'
// fixtures: the demo workshop cut and exported, the empty exchange tables
// and templates, the tests' design-program and Access files, and small text
// files of each kind.

#include "cli/Cli.h"
#include "common/Database.h"
#include "common/dbf/CodePage.h"
#include "common/dbf/DbfTable.h"
#include "cutting/Interchange.h"
#include "database/Connection.h"
#include "exchange/JetFile.h"
#include "main_window/CadFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace sarnelo;

namespace {

QString g_out;

void fail(const QString& what)
{
    std::fprintf(stderr, "fuzz-seeds: %s\n", qPrintable(what));
    std::exit(1);
}

QString dirOf(const char* target)
{
    const QString d = g_out + QLatin1Char('/') + QString::fromLatin1(target) + QLatin1Char('/');
    QDir().mkpath(d);
    return d;
}

void put(const char* target, const QString& name, const QByteArray& bytes)
{
    QFile f(dirOf(target) + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write ") + f.fileName());
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + path);
    return f.readAll();
}

// Copies a file into the corpora of the targets that read its kind.
void putFile(const QString& path, std::initializer_list<const char*> targets, const QString& name = {})
{
    const QByteArray bytes = bytesOf(path);
    for (const char* t : targets)
        put(t, name.isEmpty() ? QFileInfo(path).fileName() : name, bytes);
}

void runCli(const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    if (cli::run(args, o, e) != 0)
        fail(args.join(' ') + QStringLiteral(": ") + err);
}

QByteArray cp1251Lines(const QStringList& lines)
{
    QByteArray b;
    for (const QString& l : lines)
        b += dbf::encode(l, dbf::CodePage::Cp1251) + "\r\n";
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: fuzz-seeds OUTDIR"));
    g_out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir tmp;
    const QString w = tmp.path() + QLatin1Char('/');

    // The demo workshop.
    const QString shop = w + QStringLiteral("shop/");
    runCli({"init-db", shop, "--demo"});

    // The engine's exchange tables: empty, and filled from the demo data.
    const QString data = w + QStringLiteral("DB_SYS/");
    runCli({"init-data", data});
    for (const QString& f : QDir(data).entryList(QDir::Files))
        putFile(data + f, {"dbf"});
    putFile(data + kResultTable, {"engine_tables"}, QStringLiteral("empty_result.dbf"));
    {
        Database db = connectDatabase(shop, QStringLiteral("seeds"));
        RecordSet parts = db.select(QStringLiteral("select * from RDET where OV = 0 and NBBL = 0"));
        RecordSet stock = db.select(QStringLiteral("select * from RLST where OV = 0"));
        WriteEngineTables(data, parts, stock);
        db.close();
    }
    putFile(data + kDetailsTable, {"engine_tables", "dbf"}, QStringLiteral("details.dbf"));
    putFile(data + kMaterialsTable, {"engine_tables", "dbf"}, QStringLiteral("materials.dbf"));

    // The engine's settings and the registry file.
    put("engine_settings", "cut_ini", "10 4 10\r\n");
    put("engine_settings", "cut_ini_hex", "12.5 3.2 0x20\n");
    const QByteArray registry = "[HKEY_CLASSES_ROOT\\Sarnelo_data]\r\nsarnelo_data=%HOME%/DB_SYS/\r\n\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Sarnelo]\nPath=/opt/sarnelo/\n; comment\n";
    put("engine_settings", "registry", registry);
    put("registry", "registry", registry);
    put("registry", "empty_value", "[hkey_classes_root\\sarnelo_data]\nSARNELO_DATA=\n");

    // The small ini files: UTF-8 and 1251.
    put("ini_files", "cbdpath", "C:\\Sarnelo\\\r\nD:\\Цех\\DBSARNELO.sqlite\r\n");
    put("ini_files", "cbdpath_1251", cp1251Lines({"c:\\", "D:\\Цех\\Базы\\DBSARNELO.sqlite"}));
    put("ini_files", "rpath",
        cp1251Lines({"c:\\", "c:\\", "[EFORM]C:\\Прог\\num.exe", "C:\\Прог\\send.exe", "[]x.exe"}));

    // CSV lists of parts and of stock.
    put("csv_import", "parts",
        "CUSTNUM,NP,GD1,GD2,TMAT,MAT,G3,CNT,CUSTID,KB,KNB,PRIM\n"
        "\"A\"\"1\",1,720,560,ЛДСП,Белый,16,2,0,2,ПВХ 2.0,\"Боковина, левая\"\n"
        "K-2,2.1,400,300,МДФ,Ваниль,18,1,2,,,\n");
    put("csv_import", "stock", "TMAT,MAT,G1,G2,G3,CNT,LO\nЛДСП,Белый,2800,2070,16,5,Лист\nМДФ,Ваниль,1000,500,18,1,Остаток\n");
    // A small workshop of those lists, cut, and its exports: the Reidet/Reilst
    // templates filled, the variant's archive table and statistics.
    const QString small = w + QStringLiteral("small/");
    runCli({"init-db", small});
    runCli({"import-csv", small, "stock", dirOf("csv_import") + "stock"});
    runCli({"import-csv", small, "parts", dirOf("csv_import") + "parts"});
    runCli({"cut", small, "--name", "Seed", "--remnants", "cross"});
    const QString ex = w + QStringLiteral("export/");
    QDir().mkpath(ex);
    runCli({"export", small, "reidet", ex + "Reidet.dbf"});
    runCli({"export", small, "reilst", ex + "Reilst.dbf"});
    runCli({"export", small, "variant", ex + "VSeed.dbf", "--variant", "Seed"});
    runCli({"export", small, "variant-stats", ex + "SSeed.dbf", "--variant", "Seed"});
    putFile(ex + "Reidet.dbf", {"reidet_import", "dbf", "dbf_import"});
    putFile(ex + "Reilst.dbf", {"reidet_import", "dbf", "dbf_import"});
    putFile(ex + "VSeed.dbf", {"variant_import", "dbf"});
    putFile(ex + "SSeed.dbf", {"dbf"});

    // The design program's table, as the tests write it: both versions, both code pages.
    const QString cad = w + QStringLiteral("cad/");
    QDir().mkpath(cad);
    const QVector<QVariantMap> rows = {
        test::cadRow(),
        test::cadRow({{"NP", "2"}, {"G1", 720.5}, {"G2", 560}, {"COUNT", 3}, {"CUSTID", "1"}, {"UTK", "Ф"}}),
        test::cadRow({{"NP", "3"}, {"CUSTNUM", "Б-7"}, {"MAT", "Дуб"}, {"CUSTID", "2"}})};
    test::writeCadFile(cad + "v3.dbf", rows, true);
    test::writeCadFile(cad + "v2.dbf", rows, false);
    test::writeCadFile(cad + "v3_1251.dbf", rows, true, dbf::CodePage::Cp1251);
    for (const char* f : {"v3.dbf", "v2.dbf", "v3_1251.dbf"})
        putFile(cad + f, {"cad_import", "dbf", "dbf_import"});

    // The Access file of the design program Инвертор.
    test::JetTable jet;
    jet.name = QStringLiteral("Export_Trelm");
    jet.columns = {"Наименование", "Длина", "Ширина", "Толщ_", "Кол_во", "Материал"};
    jet.rows = {{"Боковина", "720", "560", "16", "2", "ЛДСП Белый"}, {"Полка", "564", "540", "16", "3", QString()}};
    put("invertor", "export_trelm.mdb", test::jetFile(jet));
    // With the table's properties in the catalogue: sound, and with a record
    // that has lost its length and type (libmdb read that one for ever).
    test::JetTypedTable typed;
    typed.name = jet.name;
    for (const QString& c : jet.columns)
        typed.columns.append({c, test::JetType::Text, 255});
    for (const QStringList& r : jet.rows) {
        QVariantList values;
        for (const QString& v : r)
            values << (v.isNull() ? QVariant() : QVariant(v));
        typed.rows.append(values);
    }
    typed.properties = test::jetProperties(QStringLiteral("Описание"), test::jetLongProperty(12, 4, 42));
    put("invertor", "export_trelm_properties.mdb", test::jetFile(QVector<test::JetTypedTable>{typed}));
    typed.properties = test::jetProperties(QStringLiteral("Описание"), test::jetLongProperty(0, 0, 42));
    put("invertor", "export_trelm_looping_property.mdb", test::jetFile(QVector<test::JetTypedTable>{typed}));

    // The text files of other programs: a parts record and two stock records (1251).
    put("text_import", "parts",
        cp1251Lines({"{B}", "Н-1", "5", "600", "400", "1", "2", "0.5", "0.5", "ДСП", "Белый", "16", "Фасад", "2",
                     "", "", "", "", "", "", "", "", "1", "1", "0", "0.4", "Кр1", "Кр1", "", "Кр2", "1000000",
                     "K-77", "1", "{F}"}));
    put("text_import", "stock",
        cp1251Lines({"{B}", "L-1", "2800", "2070", "ДСП", "Белый", " 16 ", "3", "склад", " 2 ", "{F}", "{B}", "L-2",
                     "1000", "500", "МДФ", "Серый", "19", "1", "", "1", "лишняя", "{F}"}));

    return 0;
}
