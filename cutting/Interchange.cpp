#include "Interchange.h"

#include "common/Database.h"
#include "common/Files.h"
#include "common/Format.h"
#include "common/Registry.h"
#include "common/dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sarnelo {

using dbf::DbfTable;
using dbf::FieldDef;

namespace {

QList<FieldDef> detailsFields()
{
    return {FieldDef::numeric("G1", 12, 2), FieldDef::numeric("G2", 12, 2), FieldDef::numeric("COUNT", 10),
            FieldDef::numeric("NBDET", 10), FieldDef::numeric("VID", 1)};
}

QList<FieldDef> materialsFields()
{
    return {FieldDef::numeric("G1", 12, 2), FieldDef::numeric("G2", 12, 2), FieldDef::numeric("COUNT", 10),
            FieldDef::numeric("NBLST", 10)};
}

QList<FieldDef> resultFields()
{
    return {FieldDef::numeric("NBDET", 10), FieldDef::numeric("NBLST", 10), FieldDef::numeric("NUM", 10),
            FieldDef::numeric("X", 12, 2),  FieldDef::numeric("Y", 12, 2),     FieldDef::numeric("VID", 1)};
}

QList<FieldDef> cadMapFields()
{
    QList<FieldDef> f = {
        FieldDef::numeric("NUMPP", 10),        FieldDef::numeric("NUMLST", 10),
        FieldDef::numeric("G1LST", 12, 2),     FieldDef::numeric("G2LST", 12, 2),
        FieldDef::character("TPELST", 30),     FieldDef::character("CLRLST", 100),
        FieldDef::numeric("THINKLST", 8, 2),   FieldDef::character("NLS", 10),
        FieldDef::numeric("NUMD", 10),         FieldDef::character("NZ", 50),
        FieldDef::numeric("NP", 12, 2),        FieldDef::numeric("G1DET", 12, 2),
        FieldDef::numeric("G2DET", 12, 2),     FieldDef::numeric("XDET", 12, 2),
        FieldDef::numeric("YDET", 12, 2),
    };
    for (const char* n : {"PAB", "PAC", "PAD", "PAE"})
        f << FieldDef::character(QString::fromLatin1(n), 30);
    for (const char* n : {"KB", "KC", "KD", "KE"})
        f << FieldDef::numeric(QString::fromLatin1(n), 6, 2);
    f << FieldDef::character("VRN", 30) << FieldDef::character("PRIM", 50);
    for (const char* n : {"KNB", "KNC", "KND", "KNE"})
        f << FieldDef::character(QString::fromLatin1(n), 30);
    f << FieldDef::character("NUMCELL", 50);
    return f;
}

QString tablePath(const QString& dataDir, const char* name)
{
    return files::findNoCase(dataDir, QString::fromLatin1(name));
}

} // namespace

void createInterchangeTables(const QString& dataDir)
{
    QDir().mkpath(dataDir);
    const std::pair<const char*, QList<FieldDef>> tables[] = {
        {kDetailsTable, detailsFields()}, {kMaterialsTable, materialsFields()}, {kResultTable, resultFields()}};
    for (const auto& [name, fields] : tables)
        if (!QFileInfo::exists(tablePath(dataDir, name)))
            DbfTable::create(dataDir + QString::fromLatin1(name), fields);
}

void WriteCutIni(const QString& dataDir, double lkr, double lrez, int coefficient, double fill)
{
    QSaveFile f(tablePath(dataDir, kCutIni));
    QByteArray text;
    for (double v : {lkr, lrez, double(coefficient), fill})
        text += fmt::number(v, QStringLiteral("0.0")).toLatin1() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        throw DbError(QStringLiteral("Ошибка ввода-вывода: не удалось записать файл %1").arg(f.fileName()));
}

void WriteDataDirKey(const QString& dataDir)
{
    RegistryFile registry;
    registry.load();
    registry.setValue(QStringLiteral("HKEY_CLASSES_ROOT\\Sarnelo_data"), QStringLiteral("Sarnelo_data"), dataDir);
    if (!registry.save())
        throw DbError(QStringLiteral("Не удалось записать файл реестра %1").arg(registry.path()));
}

void WriteEngineTables(const QString& dataDir, RecordSet& parts, RecordSet& stock)
{
    DbfTable result = DbfTable::open(tablePath(dataDir, kResultTable));
    result.zap();
    result.close();

    DbfTable details = DbfTable::open(tablePath(dataDir, kDetailsTable));
    details.zap();
    for (parts.first(); !parts.eof(); parts.next())
        details.append({{"G1", parts.d("G1")},
                        {"G2", parts.d("G2")},
                        {"COUNT", parts.i("CNT")},
                        {"NBDET", parts.i64("NBDET")},
                        {"VID", parts.i("CUSTID") == 2 ? 1 : 0}});
    details.close();

    DbfTable materials = DbfTable::open(tablePath(dataDir, kMaterialsTable));
    materials.zap();
    for (stock.first(); !stock.eof(); stock.next())
        materials.append({{"G1", stock.d("G1")},
                          {"G2", stock.d("G2")},
                          {"COUNT", stock.i("CNT")},
                          {"NBLST", stock.i64("NBLST")}});
}

int WriteCadMap(const Database& db, const QString& dataDir, qint64 nbvrt)
{
    RecordSet section = db.select(QStringLiteral("select * from RVRT where NBVRT = ?"), {nbvrt});
    if (section.isEmpty())
        throw DbError(QStringLiteral("Нет раздела варианта %1").arg(nbvrt));
    RecordSet cnf = db.select(QStringLiteral("select Kr1, Pr1 from RCNF"));
    const bool grooves = cnf.i("Pr1") == 1;
    const bool edges = cnf.i("Kr1") == 1;
    const bool archived = section.i("OV") == 1;

    RecordSet sheets = db.select(QStringLiteral("select * from RVLST where NBVRT = ? order by NUM"), {nbvrt});
    QHash<int, QString> cellOfSheet;
    for (sheets.first(); !sheets.eof(); sheets.next()) {
        QString cell = archived ? sheets.str("PRIM")
                                : db.scalar(QStringLiteral("select NUMCELL from RLST where NBLST = ?"),
                                            {sheets.i64("NBLST")}).toString();
        cellOfSheet.insert(sheets.i("NUM"), cell);
    }
    RecordSet pieces = db.select(QStringLiteral("select * from RVDET where NUMLST <> -1 and NBVRT = ? "
                                                "order by NUMLST, NBVDET"),
                                 {nbvrt});

    DbfTable map = DbfTable::create(dataDir + QString::fromLatin1(kCadMapTable), cadMapFields());
    for (pieces.first(); !pieces.eof(); pieces.next()) {
        QVariantMap r;
        for (const char* c : {"NUMPP", "NUMLST", "G1LST", "G2LST", "NUMD", "G1DET", "G2DET", "XDET", "YDET", "NP"})
            r.insert(QString::fromLatin1(c), pieces.d(QString::fromLatin1(c)));
        for (const char* c : {"NLS", "NZ", "PRIM"})
            r.insert(QString::fromLatin1(c), pieces.str(QString::fromLatin1(c)));
        r.insert("TPELST", pieces.str("TMAT"));
        r.insert("CLRLST", pieces.str("MAT"));
        r.insert("THINKLST", pieces.d("G3LST"));
        r.insert("VRN", section.str("VNAME"));
        for (const char* c : {"PAB", "PAC", "PAD", "PAE"})
            r.insert(QString::fromLatin1(c), grooves ? pieces.str(QString::fromLatin1(c)) : QString());
        for (const char* side : {"B", "C", "D", "E"}) {
            const QString k = QStringLiteral("K") + QLatin1String(side);
            const QString kn = QStringLiteral("KN") + QLatin1String(side);
            r.insert(k, edges ? pieces.d(k) : 0.0);
            r.insert(kn, edges ? pieces.str(kn) : QString());
        }
        r.insert("NUMCELL", cellOfSheet.value(qRound(pieces.d("NUMLST"))));
        map.append(r);
    }
    return pieces.count();
}

} // namespace sarnelo
