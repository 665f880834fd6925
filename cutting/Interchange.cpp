/*
 * Creates the dBASE tables in the interchange folder and fills the ones a mixed-method run needs.
 * Local functions define each table's field layout. createInterchangeTables makes only the tables
 * that are missing. WriteCutIni, WriteDataDirKey and WriteEngineTables write a run's inputs, and
 * WriteCadMap turns one stored section into a cutting-map table. Existing files are found through
 * files::findNoCase, and the functions here report their own failures by throwing DbError.
 */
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

// The parts table the engine reads: two sizes, the piece COUNT, the part key NBDET and a one-digit
// VID flag that WriteEngineTables sets from CUSTID.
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

// The result table: WriteEngineTables only empties it, and its rows pair a part key NBDET with a
// stock key NBLST and X, Y values.
QList<FieldDef> resultFields()
{
    return {FieldDef::numeric("NBDET", 10), FieldDef::numeric("NBLST", 10), FieldDef::numeric("NUM", 10),
            FieldDef::numeric("X", 12, 2),  FieldDef::numeric("Y", 12, 2),     FieldDef::numeric("VID", 1)};
}

QList<FieldDef> cadMapFields()
{
    // The field order here is the column order of the file; WriteCadMap fills each row by field
    // name.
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
    // The four sides B to E each get a PA* text, a K* number and a KN* text; WriteCadMap blanks a
    // whole group when the settings turn it off.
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

// Export templates: lengths in millimetres with two decimals, areas in square
// metres with four, counts and keys whole; texts in the Windows code page.
QList<FieldDef> raseiFields()
{
    QList<FieldDef> f;
    // n appends a numeric field that is 12 wide with 2 decimals unless told otherwise, and c
    // appends a character field of the given width. Both push into f in call order, which becomes
    // the field order of the file.
    const auto n = [&](const char* name, int w = 12, int d = 2) { f << FieldDef::numeric(QString::fromLatin1(name), w, d); };
    const auto c = [&](const char* name, int w) { f << FieldDef::character(QString::fromLatin1(name), w); };
    c("VRT", 30);
    n("MTD", 3, 0);
    for (const char* g : {"LKR", "LREZ", "NUMLST", "G1LST", "G2LST", "G3LST"})
        n(g);
    c("TMAT", 30);
    c("MAT", 100);
    c("NLS", 10);
    n("NUMD");
    c("NZ", 50);
    n("NP");
    for (const char* g : {"G1DET", "G2DET", "GP1", "GP2", "GPK1", "GPK2", "XDET", "YDET"})
        n(g);
    n("CNT", 6, 0);
    for (const char* p : {"PRIM", "PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE"})
        c(p, 30);
    for (const char* k : {"KB", "KC", "KD", "KE"})
        n(k, 6, 2);
    for (const char* k : {"KNB", "KNC", "KND", "KNE", "UTK"})
        c(k, 30);
    c("KODAK", 120);
    n("ORN", 3, 0);
    for (const char* k : {"NBDET", "NBVR", "NBVRT"})
        n(k, 10, 0);
    // CHBL is the only logical field in any of the templates here.
    f << FieldDef::logical(QStringLiteral("CHBL"));
    n("NBVBDET", 10, 0);
    c("PRE", 50);
    n("NBVDET", 10, 0);
    for (const char* u : {"UPD", "NPD", "UROV", "RROV"})
        n(u, 6, 0);
    return f;
}

QList<FieldDef> raseistFields()
{
    QList<FieldDef> f = {FieldDef::character("VRT", 30), FieldDef::character("NLS", 10),
                         FieldDef::character("TMAT", 30), FieldDef::character("MAT", 100),
                         FieldDef::numeric("G3", 8, 2)};
    for (const char* s : {"S1", "S2", "S3", "S4", "S5"})
        f << FieldDef::numeric(QString::fromLatin1(s), 14, 4);
    return f;
}

QList<FieldDef> reidetFields()
{
    QList<FieldDef> f = {FieldDef::character("CUSTNUM", 50), FieldDef::character("NP", 10)};
    for (const char* g : {"G1", "G2", "GP1", "GP2", "GPK1", "GPK2", "GD1", "GD2"})
        f << FieldDef::numeric(QString::fromLatin1(g), 12, 2);
    f << FieldDef::character("MAT", 100) << FieldDef::character("TMAT", 30) << FieldDef::numeric("G3", 8, 2)
      << FieldDef::numeric("CNT", 6, 0);
    for (const char* p : {"PRIM", "PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE"})
        f << FieldDef::character(QString::fromLatin1(p), 30);
    for (const char* k : {"KB", "KC", "KD", "KE"})
        f << FieldDef::numeric(QString::fromLatin1(k), 6, 2);
    for (const char* k : {"KNB", "KNC", "KND", "KNE", "UTK"})
        f << FieldDef::character(QString::fromLatin1(k), 30);
    f << FieldDef::character("KODAK", 120) << FieldDef::numeric("OV", 3, 0);
    return f;
}

QList<FieldDef> reilstFields()
{
    return {FieldDef::character("NLS", 10), FieldDef::numeric("G1", 12, 2),  FieldDef::numeric("G2", 12, 2),
            FieldDef::character("MAT", 100), FieldDef::character("TMAT", 30), FieldDef::numeric("G3", 8, 2),
            FieldDef::numeric("CNT", 6, 0),  FieldDef::character("PRIM", 30), FieldDef::numeric("VID", 2, 0),
            FieldDef::numeric("OV", 3, 0)};
}

// Lookups of existing tables go through files::findNoCase rather than a plain path join;
// createInterchangeTables tests the result with QFileInfo::exists before it creates anything.
QString tablePath(const QString& dataDir, const char* name)
{
    return files::findNoCase(dataDir, QString::fromLatin1(name));
}

} // namespace

void createInterchangeTables(const QString& dataDir)
{
    QDir().mkpath(dataDir);
    // The three engine tables get DbfTable::create's default code page, and the four templates
    // below get Cp1251.
    const std::pair<const char*, QList<FieldDef>> tables[] = {
        {kDetailsTable, detailsFields()}, {kMaterialsTable, materialsFields()}, {kResultTable, resultFields()}};
    for (const auto& [name, fields] : tables)
        if (!QFileInfo::exists(tablePath(dataDir, name)))
            DbfTable::create(dataDir + QString::fromLatin1(name), fields);
    for (const char* name : {kRaseiTable, kRaseistTable, kReidetTable, kReilstTable})
        if (!QFileInfo::exists(tablePath(dataDir, name)))
            DbfTable::create(dataDir + QString::fromLatin1(name), exportTemplateFields(QString::fromLatin1(name)),
                             dbf::CodePage::Cp1251);
}

QList<FieldDef> exportTemplateFields(const QString& name)
{
    // Names compare case-insensitively, so Raseist.dbf and RASEIST.DBF both give the statistics
    // layout; any other name throws DbError.
    if (name.compare(QLatin1String(kRaseiTable), Qt::CaseInsensitive) == 0)
        return raseiFields();
    if (name.compare(QLatin1String(kRaseistTable), Qt::CaseInsensitive) == 0)
        return raseistFields();
    if (name.compare(QLatin1String(kReidetTable), Qt::CaseInsensitive) == 0)
        return reidetFields();
    if (name.compare(QLatin1String(kReilstTable), Qt::CaseInsensitive) == 0)
        return reilstFields();
    throw DbError(QStringLiteral("Нет шаблона таблицы %1").arg(name));
}

void WriteCutIni(const QString& dataDir, double lkr, double lrez, int coefficient, double fill)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous Cut.ini in place.
    QSaveFile f(tablePath(dataDir, kCutIni));
    QByteArray text;
    // The coefficient is converted to double so that all four values share one format, and each
    // line ends in CR LF. fill arrives as a fraction: MixedCut passes threshold / 100, so a
    // threshold of 85 arrives as 0.85.
    for (double v : {lkr, lrez, double(coefficient), fill})
        text += fmt::number(v, QStringLiteral("0.0")).toLatin1() + "\r\n";
    // open, write and commit are checked in that order, and write must report every byte; any
    // failure throws DbError with the file's name.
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
    // The result table is emptied first, so if the engine then fails, StoreCutResult reads an
    // empty table and not the previous run's rows.
    DbfTable result = DbfTable::open(tablePath(dataDir, kResultTable));
    result.zap();
    result.close();

    DbfTable details = DbfTable::open(tablePath(dataDir, kDetailsTable));
    details.zap();
    // Each part row becomes one engine row. VID is 1 only when CUSTID is 2, so CUSTID 1 or 3 both
    // give 0. The loops rewind each selection with first() and leave it at eof.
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
    // A missing section throws before any file is written.
    RecordSet section = db.select(QStringLiteral("select * from RVRT where NBVRT = ?"), {nbvrt});
    if (section.isEmpty())
        throw DbError(QStringLiteral("Нет раздела варианта %1").arg(nbvrt));
    // RCNF is read as a single row. Pr1 = 1 turns the groove fields on and Kr1 = 1 turns the edge
    // fields on; with either one off, the map holds blanks and zeros for that group.
    RecordSet cnf = db.select(QStringLiteral("select Kr1, Pr1 from RCNF"));
    const bool grooves = cnf.i("Pr1") == 1;
    const bool edges = cnf.i("Kr1") == 1;
    // For an archived section (OV = 1), a sheet's cell comes from the variant sheet's own PRIM.
    // Otherwise it is looked up in RLST by the sheet's stock key, with one query per sheet.
    const bool archived = section.i("OV") == 1;

    RecordSet sheets = db.select(QStringLiteral("select * from RVLST where NBVRT = ? order by NUM"), {nbvrt});
    QHash<int, QString> cellOfSheet;
    for (sheets.first(); !sheets.eof(); sheets.next()) {
        QString cell = archived ? sheets.str("PRIM")
                                : db.scalar(QStringLiteral("select NUMCELL from RLST where NBLST = ?"),
                                            {sheets.i64("NBLST")}).toString();
        cellOfSheet.insert(sheets.i("NUM"), cell);
    }
    // Pieces with NUMLST -1 are left out, and the rest come grouped by sheet, in NBVDET order
    // within each sheet.
    RecordSet pieces = db.select(QStringLiteral("select * from RVDET where NUMLST <> -1 and NBVRT = ? "
                                                "order by NUMLST, NBVDET"),
                                 {nbvrt});

    // The map table is made anew on each call, at dataDir followed directly by the file name.
    DbfTable map = DbfTable::create(dataDir + QString::fromLatin1(kCadMapTable), cadMapFields());
    for (pieces.first(); !pieces.eof(); pieces.next()) {
        QVariantMap r;
        for (const char* c : {"NUMPP", "NUMLST", "G1LST", "G2LST", "NUMD", "G1DET", "G2DET", "XDET", "YDET", "NP"})
            r.insert(QString::fromLatin1(c), pieces.d(QString::fromLatin1(c)));
        for (const char* c : {"NLS", "NZ", "PRIM"})
            r.insert(QString::fromLatin1(c), pieces.str(QString::fromLatin1(c)));
        // These map fields come from differently named source columns: TMAT, MAT and G3LST of the
        // piece, and VNAME of the section.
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
        // NUMLST is read as a double and rounded to the sheet number, so 3.0 gives 3; a number
        // with no entry in cellOfSheet gives an empty string.
        r.insert("NUMCELL", cellOfSheet.value(qRound(pieces.d("NUMLST"))));
        map.append(r);
    }
    return pieces.count();
}

} // namespace sarnelo
