/*
 * Writes a cutting variant's sections out of the database in four ways: a DBF archive of its
 * pieces and block components, a DBF of material statistics per section, one DXF drawing per stock
 * sheet, and a CSV list of placed pieces. The two DBF writers first refuse names holding
 * characters a file name may not hold. They then copy a DBF template to the target path, append
 * rows and close it, and report the path through the current DialogService. In hand-over mode,
 * when Rpath.ini names an existing program, the archive export starts that program and writes into
 * the target folder itself rather than a dated subfolder. The statistics, DXF and CSV writers skip
 * section ids with no RVRT row.
 */
#include "VariantExport.h"

#include "common/Csv.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/dbf/CodePage.h"
#include "cutting/Interchange.h"
#include "database/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

namespace sarnelo::exchange {

namespace {

// The characters no file name may hold on the workshop's systems, in the
// order they are reported; control characters follow them.
const QString& forbiddenList()
{
    // Built once, on the first call; the returned reference stays valid for the rest of the run.
    static const QString list = QStringLiteral("\\/:*?\"<>|");
    return list;
}

// Makes the text of an SQL "in (...)" list, for example {12, 15} gives "12,15". An empty list
// gives "0" so that the query stays valid SQL instead of "in ()". The ids are numbers formatted by
// QString::number, so no quoting is needed.
QString sectionsIn(const QList<qint64>& sections)
{
    QStringList ids;
    for (qint64 id : sections)
        ids << QString::number(id);
    return ids.isEmpty() ? QStringLiteral("0") : ids.join(QLatin1Char(','));
}

// Hand-over mode is on only when the settings' DialogDet string has at least 20 characters and its
// twentieth (index 19) is '1'; a shorter string means off.
bool handOverMode(const Database& db)
{
    RecordSet cnf = openSettings(db);
    const QString flags = cnf.str("DialogDet");
    return flags.size() >= 20 && flags.at(19) == QLatin1Char('1');
}

// The outside program of Rpath.ini's fifth line "[caption]path"; empty when
// the file or the program is missing (the message is shown).
QString handOverProgram(const QString& dbDir)
{
    const QString ini = files::findNoCase(dbDir, QStringLiteral("Rpath.ini"));
    QStringList lines;
    if (!QFileInfo(ini).isFile() || !files::readLines(ini, &lines)) {
        DialogService::current().message(QStringLiteral("Не найден файл настройки для подключения внешних программ") +
                                         dbDir + QStringLiteral("Rpath.ini"));
        return {};
    }
    // The fifth line (index 4) holds the program; everything up to and including its first ']' is
    // a caption and is dropped. A line without ']' is taken whole. Example: "[Cut] /opt/cut/run"
    // gives "/opt/cut/run".
    const QString line = lines.size() >= 5 ? lines[4].trimmed() : QString();
    const int close = line.indexOf(QLatin1Char(']'));
    const QString program = close >= 0 ? line.mid(close + 1).trimmed() : line;
    // Fewer than five lines, or nothing after the ']', leaves the program empty; it fails here and
    // the message shows an empty name.
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        DialogService::current().message(QStringLiteral("Не найден файл внешней программы") + program);
        return {};
    }
    return program;
}

// Each RVDET piece of variant NBVR in the listed sections becomes one row, in NBVDET order. A row
// carries its section's VNAME (as VRT), MTD, LKR and LREZ plus the piece columns copied by name.
// NBVBDET 0 marks a row as a top-level piece.
void fillArchive(const Database& db, dbf::DbfTable& t, qint64 nbvr, const QList<qint64>& sections)
{
    static const char* pieceCols[] = {
        "NUMLST", "G1LST", "G2LST", "G3LST", "TMAT", "MAT",  "NLS",  "NUMD", "NZ",   "NP",   "G1DET", "G2DET",
        "GP1",    "GP2",   "GPK1",  "GPK2",  "XDET", "YDET", "CNT",  "PRIM", "PAB",  "PAC",  "PAD",   "PAE",
        "PFB",    "PFC",   "PFD",   "PFE",   "PRE",  "KB",   "KC",   "KD",   "KE",   "KNB",  "KNC",   "KND",
        "KNE",    "UTK",   "KODAK", "ORN",   "UPD",  "NPD",  "UROV", "RROV", "CHBL", "NBVDET", "NBDET", "NBVR",
        "NBVRT"};
    // Components lack TMAT, MAT, NLS, NBVDET and CHBL of their own; below, the material columns
    // come from their block piece and NBVDET is written as 0.
    static const char* componentCols[] = {"NUMLST", "G1LST", "G2LST", "G3LST", "NUMD", "NZ",   "NP",  "G1DET",
                                          "G2DET",  "GP1",   "GP2",   "GPK1",  "GPK2", "XDET", "YDET", "CNT",
                                          "PRIM",   "PAB",   "PAC",   "PAD",   "PAE",  "PFB",  "PFC", "PFD",
                                          "PFE",    "PRE",   "KB",    "KC",    "KD",   "KE",   "KNB", "KNC",
                                          "KND",    "KNE",   "UTK",   "KODAK", "ORN",  "UPD",  "NPD", "UROV",
                                          "RROV",   "NBDET", "NBVR",  "NBVRT"};
    const QString in = sectionsIn(sections);
    RecordSet sec = db.select(QStringLiteral("select * from RVRT where NBVRT in (%1) order by NBVRT").arg(in));
    RecordSet pieces = db.select(
        QStringLiteral("select * from RVDET where NBVR = ? and NBVRT in (%1) order by NBVDET").arg(in), {nbvr});
    for (pieces.first(); !pieces.eof(); pieces.next()) {
        // Moves sec onto the piece's section, so VRT, MTD, LKR and LREZ describe the section the
        // piece lies in.
        sec.locate({QStringLiteral("NBVRT")}, {pieces.i64("NBVRT")});
        QVariantMap row = {{"VRT", sec.str("VNAME")}, {"MTD", sec.i("MTD")}, {"LKR", sec.d("LKR")},
                           {"LREZ", sec.d("LREZ")}, {"NBVBDET", 0}};
        for (const char* c : pieceCols)
            row.insert(QString::fromLatin1(c), pieces.value(QString::fromLatin1(c)));
        t.append(row);
        if (!pieces.b("CHBL"))
            continue;
        // A block's components follow it, linked by the block's key, so
        // that importing the file again rebuilds the block.
        RecordSet comps = db.select(QStringLiteral("select * from RVBDET where NBVDET = ? order by NBVBDET"),
                                    {pieces.i64("NBVDET")});
        for (comps.first(); !comps.eof(); comps.next()) {
            QVariantMap c = {{"VRT", sec.str("VNAME")}, {"MTD", sec.i("MTD")},        {"LKR", sec.d("LKR")},
                             {"LREZ", sec.d("LREZ")},   {"TMAT", pieces.str("TMAT")}, {"MAT", pieces.str("MAT")},
                             {"NLS", pieces.str("NLS")}, {"NBVDET", 0}, {"NBVBDET", pieces.i64("NBVDET")}};
            for (const char* col : componentCols)
                c.insert(QString::fromLatin1(col), comps.value(QString::fromLatin1(col)));
            t.append(c);
        }
    }
}

// The default launcher, used when the request brings no start function. The program runs with its
// own folder as the working folder, and nothing waits for it to finish.
bool startDetached(const QString& program, const QString& workDir)
{
    return QProcess::startDetached(program, {}, workDir);
}

} // namespace

// Returns each forbidden character found, once and in list order, then the distinct control
// characters (below 0x20, or 0x7F) in order of appearance, passed through excerpt. Example:
// "a|b:c" gives ":|", because ':' comes before '|' in the list.
QString forbiddenNameCharacters(const QString& name)
{
    QString found;
    for (const QChar c : forbiddenList())
        if (name.contains(c))
            found += c;
    QString control;
    for (const QChar c : name)
        if ((c.unicode() < 0x20 || c.unicode() == 0x7F) && !control.contains(c))
            control += c;
    return found + excerpt(control, int(control.size()));
}

QString forbiddenNameMessage(const QString& chars)
{
    return QStringLiteral("Название файла для экспорта варинта не может содержать символов ") + chars;
}

// The day, month and two-digit year, two digits each, then '_' and the first section's name.
QString defaultArchiveName(const QDate& today, const QString& firstSectionName)
{
    return today.toString(QStringLiteral("ddMMyy")) + QLatin1Char('_') + firstSectionName;
}

// Collects the NBVRT of every row selectSections returns for the variant and section, in that
// order.
QList<qint64> sectionIds(const Database& db, qint64 nbvr, qint64 nbvrt)
{
    QList<qint64> ids;
    RecordSet s = selectSections(db, nbvr, nbvrt);
    for (s.first(); !s.eof(); s.next())
        ids << s.i64("NBVRT");
    return ids;
}

// The name is checked before anything else, so a bad name starts no program and writes no file. A
// folder that cannot be created throws DbError. The archive file is "V" + name + ".dbf". Hand-over
// returns HandedOver without a message; the normal path shows the finished message and returns
// Written.
ArchiveOutcome exportVariantArchive(const Database& db, const ArchiveRequest& r, QString* written)
{
    const QString bad = forbiddenNameCharacters(r.name);
    if (!bad.isEmpty()) {
        DialogService::current().message(forbiddenNameMessage(bad));
        return ArchiveOutcome::Refused;
    }
    const QString fileName = QStringLiteral("V") + r.name + QStringLiteral(".dbf");

    QString program;
    if (handOverMode(db))
        program = handOverProgram(r.dbDir);
    if (!program.isEmpty()) {
        // A start function in the request replaces the QProcess launch. The program is started
        // before the archive exists, in the folder that holds it.
        const auto start = r.start ? r.start : startDetached;
        start(program, QFileInfo(program).absolutePath());
        if (!QDir().mkpath(r.targetDir))
            throw DbError(QStringLiteral("Невозможно создать каталог %1").arg(r.targetDir));
        const QString path = targetPath(r.targetDir, fileName);
        dbf::DbfTable t = copyTemplate(r.templateFolder, kRaseiTable, path);
        fillArchive(db, t, r.nbvr, r.sections);
        // Closing finishes the table file, so the path is handed back only after close.
        t.close();
        if (written)
            *written = path;
        return ArchiveOutcome::HandedOver;
    }

    QString path = r.exactPath;
    // With no exact path given, the file goes into a subfolder of targetDir named after today's
    // date (ddMMyy), created when missing.
    if (path.isEmpty()) {
        const QString dateDir = targetPath(r.targetDir, r.today.toString(QStringLiteral("ddMMyy")));
        if (!QDir().mkpath(dateDir))
            throw DbError(QStringLiteral("Невозможно создать каталог %1").arg(dateDir));
        path = targetPath(dateDir, fileName);
    }
    dbf::DbfTable t = copyTemplate(r.templateFolder, kRaseiTable, path);
    fillArchive(db, t, r.nbvr, r.sections);
    t.close();
    if (written)
        *written = path;
    DialogService::current().message(
        QStringLiteral("          Экспорт данных по варианту завершен. Создан файл экспорта  ") +
        QDir::toNativeSeparators(path));
    return ArchiveOutcome::Written;
}

// Per section there is one row of areas in square metres (mm × mm / 1,000,000). S1 is the total
// area of the sheets, S2 the pieces of parts (NBDET ≠ 0) lying on sheets, S3 the remnants (NBDET =
// 0) and S4 the rest. Example: one sheet of 2800×2070 gives S1 = 5.796; with S2 = 1.5 and S3 =
// 0.8, S4 = 3.496.
bool exportVariantStatistics(const Database& db, const QList<qint64>& sections, const QString& targetDir,
                             const QString& name, const QString& templateFolder, QString* written)
{
    // The name becomes a file name: characters no file name may hold are refused.
    const QString bad = forbiddenNameCharacters(name);
    if (!bad.isEmpty()) {
        DialogService::current().message(forbiddenNameMessage(bad));
        return false;
    }
    const QString path = targetPath(targetDir, QStringLiteral("S") + name + QStringLiteral(".dbf"));
    dbf::DbfTable t = copyTemplate(templateFolder, kRaseistTable, path);
    for (qint64 nbvrt : sections) {
        RecordSet sec = db.select(QStringLiteral("select * from RVRT where NBVRT = ?"), {nbvrt});
        if (sec.isEmpty())
            continue;
        RecordSet sheets = db.select(QStringLiteral("select * from RVLST where NBVRT = ? order by NBVLST"), {nbvrt});
        double s1 = 0;
        QString nls;
        for (sheets.first(); !sheets.eof(); sheets.next()) {
            s1 += sheets.d("G1") * sheets.d("G2") / 1000000.0;
            // NLS ends as the value of the last sheet in NBVLST order; a section without sheets
            // leaves it empty and S1 at 0.
            nls = sheets.str("NLS");
        }
        const auto area = [&](const char* where) {
            // coalesce turns an empty sum into 0, so a section with no matching pieces gives 0
            // instead of a null value.
            return db.scalar(QStringLiteral("select coalesce(sum(G1DET * G2DET), 0) from RVDET where NBVRT = ? and "
                                            "NUMLST > 0 and ") +
                                 QLatin1String(where),
                             {nbvrt})
                       .toDouble() /
                   1000000.0;
        };
        const double s2 = area("NBDET <> 0");
        const double s3 = area("NBDET = 0");
        t.append({{"VRT", sec.str("VNAME")},
                  {"NLS", nls},
                  {"TMAT", sec.str("TMAT")},
                  {"MAT", sec.str("MAT")},
                  {"G3", sec.d("G3")},
                  {"S1", s1},
                  {"S2", s2},
                  {"S3", s3},
                  {"S4", s1 - s2 - s3}});
    }
    t.close();
    if (written)
        *written = path;
    DialogService::current().message(QStringLiteral("Экспорт данных по сотоянию материалов завершен. Создан файл "
                                                    "экспорта  ") +
                                     QDir::toNativeSeparators(path));
    return true;
}

// ------------------------------------------------------------------ DXF

namespace {

// A DXF of release 12 (AC1009): header, a layer table and the entities, text
// in the Windows code page as $DWGCODEPAGE says. Every CAD program reads it.
class DxfWriter {
public:
    // Each pair adds two lines: the group code right-justified to three characters, then the
    // value. Example: code 0 gives "  0" and code 10 gives " 10".
    void pair(int code, const QString& value) { m_out << QString::number(code).rightJustified(3) << value; }
    // Coordinates and sizes are formatted through fmt::number with the pattern "0.0###".
    void num(int code, double v) { pair(code, fmt::number(v, QStringLiteral("0.0###"))); }

    // Writes a closed POLYLINE (70 = 1) whose 66 = 1 says that VERTEX entities follow. The four
    // corners start at (x, y) and run through (x+w, y), (x+w, y+h) and (x, y+h); SEQEND ends the
    // sequence.
    void rectangle(const QString& layer, double x, double y, double w, double h)
    {
        pair(0, QStringLiteral("POLYLINE"));
        pair(8, layer);
        pair(66, QStringLiteral("1"));
        num(10, 0);
        num(20, 0);
        num(30, 0);
        pair(70, QStringLiteral("1")); // closed
        const double pts[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        for (const auto& p : pts) {
            pair(0, QStringLiteral("VERTEX"));
            pair(8, layer);
            num(10, p[0]);
            num(20, p[1]);
            num(30, 0);
        }
        pair(0, QStringLiteral("SEQEND"));
        pair(8, layer);
    }
    void text(const QString& layer, double x, double y, double height, const QString& s)
    {
        pair(0, QStringLiteral("TEXT"));
        pair(8, layer);
        num(10, x);
        num(20, y);
        num(30, 0);
        num(40, height);
        pair(1, s);
    }
    QStringList lines() const { return m_out; }

private:
    QStringList m_out;
};

// Keeps letters, digits, '-' and '_' and turns every other character, inner spaces included, into
// '_'. Example: prefix "ORDER_" and " 12/3 " give "ORDER_12_3".
QString layerName(const QString& prefix, const QString& text)
{
    QString s;
    for (const QChar c : text.trimmed())
        s += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) ? c : QLatin1Char('_');
    return prefix + s;
}

// Replaces only the characters of forbiddenList with '_'; control characters pass through
// unchanged.
QString fileSafe(const QString& text)
{
    QString s;
    for (const QChar c : text)
        s += QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char('_') : c;
    return s;
}

// Every line, the last one included, ends with CR LF.
QByteArray joinLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += dbf::encode(l, dbf::CodePage::Cp1251) + "\r\n";
    return out;
}

const QString kSheetLayer = QStringLiteral("SHEET");
const QString kRemnantLayer = QStringLiteral("REMNANTS");

} // namespace

// The sheet's size comes from the first RVLST row of that number in NBVLST order, and a missing
// sheet throws DbError. Entities are gathered first in e because the layer table in the header
// must list every layer they use. The header d is then written and e is appended after it.
QByteArray sheetDxf(const Database& db, qint64 nbvrt, int sheetNum)
{
    RecordSet sheet = db.select(QStringLiteral("select * from RVLST where NBVRT = ? and NUM = ? order by NBVLST"),
                                {nbvrt, sheetNum});
    if (sheet.isEmpty())
        throw DbError(QStringLiteral("Нет листа %1 раздела %2").arg(sheetNum).arg(nbvrt));
    RecordSet pieces = db.select(QStringLiteral("select * from RVDET where NBVRT = ? and NUMLST = ? order by NUMD, "
                                                "NBVDET"),
                                 {nbvrt, sheetNum});
    DxfWriter e;
    QStringList layers = {kSheetLayer, kRemnantLayer};
    e.rectangle(kSheetLayer, 0, 0, sheet.d("G1"), sheet.d("G2"));
    for (pieces.first(); !pieces.eof(); pieces.next()) {
        const double x = pieces.d("XDET"), y = pieces.d("YDET"), w = pieces.d("G1DET"), h = pieces.d("G2DET");
        // Remnants (NBDET 0) share the REMNANTS layer; each order number NZ gets its own layer.
        const bool remnant = pieces.i64("NBDET") == 0;
        const QString layer = remnant ? kRemnantLayer : layerName(QStringLiteral("ORDER_"), pieces.str("NZ"));
        if (!layers.contains(layer))
            layers << layer;
        e.rectangle(layer, x, y, w, h);
        // The text height is an eighth of the piece's shorter side, kept within 5..30. Examples:
        // 80×100 gives 10, 30×30 gives 5 (3.75 is raised), 600×800 gives 30 (75 is lowered).
        const double height = qBound(5.0, std::min(w, h) / 8.0, 30.0);
        const QString size = fmt::shortest(w) + QStringLiteral("x") + fmt::shortest(h);
        // A part piece shows its number NUMD near its top-left corner; every piece shows its size
        // near the bottom-left.
        if (!remnant)
            e.text(layer, x + height / 2, y + h - 1.5 * height, height, fmt::shortest(pieces.d("NUMD")));
        e.text(layer, x + height / 2, y + height / 2, height, size);
    }

    DxfWriter d;
    d.pair(0, QStringLiteral("SECTION"));
    d.pair(2, QStringLiteral("HEADER"));
    d.pair(9, QStringLiteral("$ACADVER"));
    d.pair(1, QStringLiteral("AC1009"));
    d.pair(9, QStringLiteral("$DWGCODEPAGE"));
    d.pair(3, QStringLiteral("ANSI_1251"));
    d.pair(9, QStringLiteral("$INSUNITS"));
    d.pair(70, QStringLiteral("4")); // millimetres
    d.pair(9, QStringLiteral("$EXTMIN"));
    d.num(10, 0);
    d.num(20, 0);
    d.num(30, 0);
    d.pair(9, QStringLiteral("$EXTMAX"));
    d.num(10, sheet.d("G1"));
    d.num(20, sheet.d("G2"));
    d.num(30, 0);
    d.pair(0, QStringLiteral("ENDSEC"));
    d.pair(0, QStringLiteral("SECTION"));
    d.pair(2, QStringLiteral("TABLES"));
    d.pair(0, QStringLiteral("TABLE"));
    d.pair(2, QStringLiteral("LAYER"));
    // The entry count is the number of distinct layers gathered above: SHEET, REMNANTS and one per
    // order.
    d.pair(70, QString::number(layers.size()));
    int colour = 1;
    for (const QString& l : layers) {
        d.pair(0, QStringLiteral("LAYER"));
        d.pair(2, l);
        d.pair(70, QStringLiteral("0"));
        // SHEET takes colour 7 and REMNANTS colour 8. Order layers cycle through colour++ % 6 + 1:
        // the first gets 2, then 3, 4, 5, 6, 1, and after that 2 again.
        d.pair(62, QString::number(l == kSheetLayer ? 7 : l == kRemnantLayer ? 8 : colour++ % 6 + 1));
        d.pair(6, QStringLiteral("CONTINUOUS"));
    }
    d.pair(0, QStringLiteral("ENDTAB"));
    d.pair(0, QStringLiteral("ENDSEC"));
    d.pair(0, QStringLiteral("SECTION"));
    d.pair(2, QStringLiteral("ENTITIES"));
    QStringList all = d.lines() + e.lines();
    // Ends the ENTITIES section and the file; these pairs are written by hand in the same
    // three-character code layout that pair uses.
    all << QStringLiteral("  0") << QStringLiteral("ENDSEC") << QStringLiteral("  0") << QStringLiteral("EOF");
    return joinLines(all);
}

// Writes one file per distinct sheet number of each section, named after the section's material
// kind, name and thickness plus "_лист" and the number. fileSafe cleans only the material part of
// the name. Returns the written paths in order. A folder that cannot be created, or a missing
// sheet, throws DbError.
QStringList exportVariantDxf(const Database& db, const QList<qint64>& sections, const QString& dir)
{
    if (!QDir().mkpath(dir))
        throw DbError(QStringLiteral("Невозможно создать каталог %1").arg(dir));
    QStringList paths;
    for (qint64 nbvrt : sections) {
        RecordSet sec = db.select(QStringLiteral("select * from RVRT where NBVRT = ?"), {nbvrt});
        if (sec.isEmpty())
            continue;
        RecordSet sheets = db.select(QStringLiteral("select distinct NUM from RVLST where NBVRT = ? order by NUM"),
                                     {nbvrt});
        for (sheets.first(); !sheets.eof(); sheets.next()) {
            const int num = sheets.i("NUM");
            const QString name = fileSafe(sec.str("TMAT") + QLatin1Char('_') + sec.str("MAT") + QLatin1Char('_') +
                                          fmt::thickness(sec.d("G3"))) +
                                 QStringLiteral("_лист%1.dxf").arg(num);
            const QString path = targetPath(dir, name);
            writeBinaryFile(path, sheetDxf(db, nbvrt, num));
            paths << path;
        }
    }
    return paths;
}

// Writes a header line, then one line per part piece placed on a sheet (NUMLST > 0, NBDET ≠ 0),
// ordered by sheet, piece number and key. The text is UTF-8 with CR LF endings; text fields are
// quoted by csv::quote and numbers are written by fmt::shortest.
QByteArray variantCsv(const Database& db, const QList<qint64>& sections)
{
    QStringList lines = {QStringLiteral(
        "Материал,Лист,Деталь,Заказ,Номер детали,X,Y,Длина,Ширина,Повернута")};
    for (qint64 nbvrt : sections) {
        RecordSet sec = db.select(QStringLiteral("select * from RVRT where NBVRT = ?"), {nbvrt});
        if (sec.isEmpty())
            continue;
        const QString kind = sec.str("TMAT") + QLatin1Char(' ') + sec.str("MAT") + QLatin1Char(' ') +
                             fmt::thickness(sec.d("G3"));
        RecordSet p = db.select(QStringLiteral("select * from RVDET where NBVRT = ? and NUMLST > 0 and NBDET <> 0 "
                                               "order by NUMLST, NUMD, NBVDET"),
                                {nbvrt});
        for (p.first(); !p.eof(); p.next()) {
            const double w = p.d("G1DET"), h = p.d("G2DET");
            // Turned: the piece lies with the part's length across.
            RecordSet part = db.select(QStringLiteral("select G1, G2 from RDET where NBDET = ?"), {p.i64("NBDET")});
            // A square part, or a part with no RDET row, is never turned. Example: part G1 600, G2
            // 400 placed as 400×600 gives "да"; placed as 600×400 it gives "нет". The tolerance is
            // 0.005.
            const bool turned = !part.isEmpty() && part.d("G1") != part.d("G2") &&
                                qAbs(w - part.d("G2")) < 0.005 && qAbs(h - part.d("G1")) < 0.005;
            lines << QStringList{csv::quote(kind), fmt::shortest(p.d("NUMLST")), fmt::shortest(p.d("NUMD")),
                                 csv::quote(p.str("NZ")), fmt::shortest(p.d("NP")), fmt::shortest(p.d("XDET")),
                                 fmt::shortest(p.d("YDET")), fmt::shortest(w), fmt::shortest(h),
                                 turned ? QStringLiteral("да") : QStringLiteral("нет")}
                         .join(QLatin1Char(','));
        }
    }
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

} // namespace sarnelo::exchange
