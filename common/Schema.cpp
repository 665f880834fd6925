/*
 * Builds the shared database schema once from compact text descriptions, then answers lookups and
 * writes SQL from it. build() expands the shared column groups and parses each description into a
 * TableDef; tables() keeps that result in a function-local static that is built on first use.
 * table() and columnSpelling() each build their own hash index from tables() on their first call.
 * createStatement() joins each column's name, quoted or folded by dialect, to its
 * columnDefinition(), and on PostgreSQL adds the hidden row key to tables without one.
 */
#include "Schema.h"

#include <QHash>
#include <QRegularExpression>

namespace sarnelo {

// The pointer aims into this table's columns vector, so it stays valid only while that vector is
// unchanged; for the tables from tables() that is for the whole run.
const ColumnDef* TableDef::column(const QString& n) const
{
    const int i = columnIndex(n);
    return i < 0 ? nullptr : &columns[i];
}

// A linear scan in which the first case-insensitive match wins, so of two names differing only in
// case, the later one cannot be reached by name.
int TableDef::columnIndex(const QString& n) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace schema {
namespace {

// Groups of columns that many tables share, written out once.
const char* kGrooves = "PAB PAC PAD PAE PFB PFC PFD PFE";
const char* kEdgeThick = "KB KC KD KE";
const char* kEdgeNames = "KNB KNC KND KNE";

// A table is described as "NAME TYPE, NAME NAME TYPE, ..." where every name
// before a type word takes that type. Type words: autoinc, int, real, money,
// bool, datetime, text(N).
TableDef parse(const QString& tableName, const QString& text)
{
    // Each comma-separated group ends in one type word, and every word before it becomes a column
    // of that type, in order. Example: "CUSTID int, NBCUST autoinc" gives CUSTID (Int) and NBCUST
    // (AutoInc), and key NBCUST.
    TableDef t;
    t.name = tableName;
    // Static, so the pattern is compiled once for all tables; its capture is the text length.
    static const QRegularExpression textType(QStringLiteral("^text\\((\\d+)\\)$"));
    for (const QString& group : text.split(',', Qt::SkipEmptyParts)) {
        // simplified() collapses the runs of spaces, so "G1 G2  money" splits into three words.
        // The literal pieces of a description are joined with no separator, so each piece but the
        // last must end in a comma or its last group runs into the next piece's first group.
        QStringList words = group.simplified().split(' ', Qt::SkipEmptyParts);
        // The last word is the type; a group of one word names no column.
        const QString typeWord = words.takeLast();
        ColumnDef proto;
        if (typeWord == "autoinc") proto.type = ColumnType::AutoInc;
        else if (typeWord == "int") proto.type = ColumnType::Int;
        else if (typeWord == "real") proto.type = ColumnType::Real;
        else if (typeWord == "money") proto.type = ColumnType::Money;
        else if (typeWord == "bool") proto.type = ColumnType::Bool;
        else if (typeWord == "datetime") proto.type = ColumnType::DateTime;
        else {
            // Any word other than the six fixed ones must have the form text(N); text(150) gives a
            // Text column of length 150.
            const auto m = textType.match(typeWord);
            Q_ASSERT(m.hasMatch());
            proto.type = ColumnType::Text;
            proto.length = m.captured(1).toInt();
        }
        // Every name gets a copy of the prototype, so the names of one group share both type and
        // length.
        for (const QString& w : words) {
            ColumnDef c = proto;
            c.name = w;
            t.columns.append(c);
            // When a description has more than one autoinc column, the last one becomes the key.
            if (c.type == ColumnType::AutoInc)
                t.key = c.name;
        }
    }
    return t;
}

// Runs before parse(), and the placeholders stand before a type word, so "{GROOVES} text(30)"
// becomes eight text(30) columns, from PAB to PFE.
QString expand(QString s)
{
    s.replace(QLatin1String("{GROOVES}"), QLatin1String(kGrooves));
    s.replace(QLatin1String("{KTHICK}"), QLatin1String(kEdgeThick));
    s.replace(QLatin1String("{KNAMES}"), QLatin1String(kEdgeNames));
    return s;
}

QVector<TableDef> build()
{
    // Array order is the order in which tables() returns the tables and in which they are created;
    // table and column names must be Latin-1.
    const std::pair<const char*, const char*> defs[] = {
        {"RCUST", "CUSTID int, CUSTNUM text(50), NBCUST autoinc, CUSTOMER text(50), ADRESS text(100),"
                  "CUSTDATE datetime, OV int"},
        {"RDET", "CUSTID int, Ch bool, CUSTNUM text(50), CODEIZD int, NP real,"
                 "G1 G2 GP1 GP2 GPK1 GPK2 GD1 GD2 money, MAT text(100), MATID int, TMAT text(30),"
                 "TMATID int, G3 money, CNT int, PRIM text(30), {GROOVES} text(30), PRE text(50),"
                 "{KTHICK} money, {KNAMES} text(30), UTK text(30), KODAK text(120), OV int,"
                 "DBX DBY real, UPD NPD UROV RROV int, CHBL bool, NBL NBBL int, NAMEVID text(50),"
                 "NBDET autoinc, NBGRP int, ORN text(5), PK text(5)"},
        {"RLST", "NUMCELL text(50), NLS text(10), G1 G2 money, MAT text(100), TMAT text(30), G3 money,"
                 "CNT int, PRIM text(50), OV VID int, NBLST autoinc, Ch bool, LO text(10),"
                 "OB OC OD OE money, NBGRP int"},
        {"RGRP", "TMAT text(30), MAT text(100), G3 money, TIP int, PICFILE text(150), LREZ LKR real,"
                 "UID int, CHGN bool, NBGRP autoinc"},
        {"RKRM", "KrmName text(30), G3 money, Prim PicFile text(150), NbKrm autoinc"},
        {"RUNITS", "UID autoinc, UNAME text(20), UFNAME text(150)"},
        {"RCELL", "NUMCELL text(30), G1 G2 G3 money, NBLST int, NBCELL autoinc"},
        {"RCNF", "TrelmRunSt ExpPath MacPath text(150),"
                 "DeltaG1 DeltaG2 DeltaKG1 DeltaKG2 Lkr Lrez MinSize MinS money,"
                 "Kof Kr1 Pr1 Ckd Txp Krm int, TMAT text(30), MAT text(100), CUSTNUM text(50),"
                 "G3 money, OV NBVR NBVRT int, PrnPath text(150),"
                 "ClrDet ClrOst ClrBlk FntDet FntOst FntBlk RasCol RRCMB5 RRCMB6 int, RRCBRasOst bool,"
                 "RRCMBRez RRCBLists VRCMB2 int,"
                 "ChUtkOst ChArc1 ChArc2 ChArc3 ChArc4 ChDelta ChDeltaK ChKrSys bool,"
                 "KOD text(30), DialogDet text(50), BestTime money, BookSheets int"},
        {"RCOL", "Ch bool, NumGrid FieldN int, FieldName Title text(50), W H T ClrCol int,"
                 "NbCol autoinc, ColPrev ColNext int"},
        {"RVR", "VNAME text(30), OV int, NBVR autoinc"},
        {"RVRT", "VNAME text(50), RDATE RTIME datetime, MAT text(100), TMAT text(30), G3 money,"
                 "ISPLST OSTLST OSTDET money, MTD int, LKR LREZ money, OV NBVR int, NBVRT autoinc"},
        {"RVLST", "NUM int, NLS text(10), G1 G2 money, MAT text(100), TMAT text(30), G3 money, CNT int,"
                  "PRIM text(30), SDET SREZ SKR SOST PLDET PRDET KIM money, NBLST NBVR NBVRT int,"
                  "NBVLST autoinc, DREZ real, NPACK Nlst int"},
        {"RVDET", "NUMPP NUMLST G1LST G2LST G3LST money, TMAT text(30), MAT text(100), CNT int,"
                  "NLS text(10), NUMD money, NZ text(50), NP real,"
                  "G1DET G2DET GP1 GP2 GPK1 GPK2 XDET YDET money, PRIM text(30), {GROOVES} text(30),"
                  "PRE text(50), {KTHICK} money, {KNAMES} text(30), ORN int, UTK text(30),"
                  "KODAK text(120), UPD NPD UROV RROV int, CHBL bool, NBBL NBDET NBVR NBVRT int,"
                  "NBVDET autoinc"},
        {"RVBDET", "NUMPP NUMLST G1LST G2LST G3LST money, CNT int, NUMD money, NZ text(50), NP real,"
                   "G1DET G2DET GP1 GP2 GPK1 GPK2 XDET YDET money, PRIM text(30), {GROOVES} text(30),"
                   "PRE text(50), {KTHICK} money, {KNAMES} text(30), ORN int, UTK text(30), UPD int,"
                   "KODAK text(120), NPD UROV RROV NBDET NBVR NBVRT NBVDET int, NBVBDET autoinc"},
        {"RPR", "KDRX N1 N2 N3 NUMLST money, NBPR autoinc"},
        {"RPRA", "KDRX N1 N2 N3 NUMPN money"},
        {"PR", "KDRX N1 N2 N3 NUMLST money"},
        {"PRA", "KDRX N1 N2 N3 NUMPN money"},
        {"RZLST", "NUM int, NLS text(10), G1 G2 G3 money, NBLST int, TMAT text(30), CH bool,"
                  "MAT text(100), NBZLST autoinc"},
        {"RZDET", "NUMLST NUMD money, NZ text(50), G1DET G2DET GP1 GP2 GPK1 GPK2 XDET YDET money,"
                  "PRIM text(30), {GROOVES} text(30), PRE text(50), {KTHICK} money, {KNAMES} text(30),"
                  "UTK text(30), KODAK text(120), ORN UPD NPD UROV RROV int, CHBL bool,"
                  "NBBL NBVDET NBDET int, NBZDET autoinc, NP real"},
        {"RZBDET", "NUMPP NUMLST G1LST G2LST G3LST money, CNT int, NUMD money, NZ text(50), NP real,"
                   "G1DET G2DET GP1 GP2 GPK1 GPK2 XDET YDET money, PRIM text(30), {GROOVES} text(30),"
                   "PRE text(50), {KTHICK} money, {KNAMES} text(30), ORN int, UTK text(30), UPD int,"
                   "KODAK text(120), NPD UROV RROV NBDET NBZDET NBVDET int, NBZBDET autoinc"},
        {"RGIZD", "GIZDNAME text(50), KODB KODF LEV int, SIPOR text(50), NBGIZD autoinc"},
        {"RIZD", "ARTICLE text(10), NAMEIZD text(100), KOL money, NBGIZD int, NBIZD autoinc,"
                 "PICNAME text(150), Ch bool"},
        {"RIZDS", "CUSTID int, NP real, G1 G2 GP1 GP2 GPK1 GPK2 GD1 GD2 money, MAT text(100),"
                  "TMAT text(30), G3 money, CNT int, PRIM text(30), {GROOVES} text(30),"
                  "{KTHICK} money, {KNAMES} text(30), UTK text(30), KODAK text(120), NBIZD int,"
                  "NBIZDS autoinc, Ch bool"},
        {"RGRPI", "TMAT text(30), MAT text(100), G3 money, TIP int, PICFILE text(150), NBGRPI autoinc"},
    };
    QVector<TableDef> out;
    for (const auto& [name, text] : defs)
        out.append(parse(QString::fromLatin1(name), expand(QString::fromLatin1(text))));
    return out;
}

} // namespace

// The first call builds every table; C++ makes that initialisation thread-safe, and the returned
// reference stays valid until the program ends.
const QVector<TableDef>& tables()
{
    static const QVector<TableDef> all = build();
    return all;
}

const TableDef* table(const QString& name)
{
    // Maps each upper-cased table name to its position in tables(), built once on the first call.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < tables().size(); ++i)
            h.insert(tables()[i].name.toUpper(), i);
        return h;
    }();
    // The name is trimmed and upper-cased before lookup, so " rdet " finds RDET.
    const auto it = index.constFind(name.trimmed().toUpper());
    return it == index.constEnd() ? nullptr : &tables()[*it];
}

// Writes back the type words that parse() reads, so a column parsed from "text(50)" gives
// "text(50)" again.
QString typeName(const ColumnDef& c)
{
    switch (c.type) {
    case ColumnType::AutoInc: return QStringLiteral("autoinc");
    case ColumnType::Int: return QStringLiteral("int");
    case ColumnType::Real: return QStringLiteral("real");
    case ColumnType::Money: return QStringLiteral("money");
    case ColumnType::Bool: return QStringLiteral("bool");
    case ColumnType::DateTime: return QStringLiteral("datetime");
    case ColumnType::Text: return QStringLiteral("text(%1)").arg(c.length);
    }
    // Reached only for a value outside the enumeration; gives an empty text.
    return {};
}

QString columnDefinition(const ColumnDef& c, SqlDialect dialect)
{
    // Numbers and yes/no default to 0 and texts to the empty text, as the
    // workshop database always had them: a filter such as NBBL=0 must find a
    // row that was appended without that column.
    if (dialect == SqlDialect::PostgreSQL) {
        switch (c.type) {
        // BY DEFAULT rather than ALWAYS, so an insert may still supply its own key value.
        case ColumnType::AutoInc: return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        case ColumnType::Int: return QStringLiteral("integer NOT NULL DEFAULT 0");
        case ColumnType::Bool: return QStringLiteral("smallint NOT NULL DEFAULT 0");
        case ColumnType::Real: return QStringLiteral("double precision NOT NULL DEFAULT 0");
        case ColumnType::Money: return QStringLiteral("numeric(19,4) NOT NULL DEFAULT 0");
        case ColumnType::Text: return QStringLiteral("varchar(%1) NOT NULL DEFAULT ''").arg(c.length);
        // Date and time columns get no default and no NOT NULL in either dialect, so they may hold
        // null.
        case ColumnType::DateTime: return QStringLiteral("timestamp(0)");
        }
        return {};
    }
    switch (c.type) {
    case ColumnType::AutoInc: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnType::Int: return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case ColumnType::Bool: return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    // SQLite stores both Real and Money as REAL; only PostgreSQL keeps money as an exact numeric.
    case ColumnType::Real:
    case ColumnType::Money: return QStringLiteral("REAL NOT NULL DEFAULT 0");
    case ColumnType::Text: return QStringLiteral("VARCHAR(%1) NOT NULL DEFAULT ''").arg(c.length);
    case ColumnType::DateTime: return QStringLiteral("DATETIME");
    }
    return {};
}

QString createStatement(const TableDef& t, SqlDialect dialect)
{
    const bool pg = dialect == SqlDialect::PostgreSQL;
    QStringList cols;
    for (const ColumnDef& c : t.columns) {
        // SQLite names are quoted so they keep the schema's case; PostgreSQL names are folded to
        // lower case and left unquoted.
        const QString name = pg ? c.name.toLower() : QStringLiteral("\"%1\"").arg(c.name);
        cols << name + QLatin1Char(' ') + columnDefinition(c, dialect);
    }
    // Only PostgreSQL gets the extra row key; on SQLite a table without a key gets no added
    // column.
    if (pg && t.key.isEmpty())
        cols << QStringLiteral("%1 bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                    .arg(QString::fromLatin1(kRowIdColumn));
    const QString name = pg ? t.name.toLower() : QStringLiteral("\"%1\"").arg(t.name);
    // Example on SQLite: RUNITS gives CREATE TABLE "RUNITS" ("UID" INTEGER PRIMARY KEY
    // AUTOINCREMENT, "UNAME" VARCHAR(20) NOT NULL DEFAULT '', "UFNAME" VARCHAR(150) NOT NULL
    // DEFAULT '').
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(name, cols.join(QStringLiteral(", ")));
}

QString columnSpelling(const QString& name)
{
    // Built in table order, and insert() overwrites, so when tables spell a name differently the
    // last table wins: "CH" in RZLST is followed by "Ch" in RIZD and RIZDS, so "ch" gives "Ch".
    static const QHash<QString, QString> spelling = [] {
        QHash<QString, QString> h;
        for (const TableDef& t : tables())
            for (const ColumnDef& c : t.columns)
                h.insert(c.name.toUpper(), c.name);
        return h;
    }();
    // A name that no table has comes back exactly as given, case included.
    return spelling.value(name.toUpper(), name);
}

} // namespace schema
} // namespace sarnelo
