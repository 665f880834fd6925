/*
 * Builds a new workshop database, either in a SQLite file or on a PostgreSQL server, and brings
 * older ones up to date. createDatabase and openCopyTarget choose the target through the location
 * rules of Connection and make the folder, file or server database when it is needed. createSchema
 * then does all of its work inside one transaction. It runs createTables for the server's round
 * function, every table and the indexes, and ensureIndexes for the late settings columns. It
 * writes the single RCNF row from settingsDefaults and fills RCOL from the two grid tables.
 * kCardRoute is read only by insertColumns, which links each parts-grid column to its neighbours
 * on the card route.
 */
#include "CreateDatabase.h"

#include "Connection.h"
#include "Parameters.h"
#include "common/Database.h"
#include "common/Files.h"
#include "common/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace sarnelo {

// Built on the first call and then shared. createSchema writes every pair, as column and value,
// into the new RCNF row in this order.
const QVector<std::pair<QString, QVariant>>& settingsDefaults()
{
    // Colours go through colourValue, so light yellow (255, 250, 205) is stored as 255 + 250 * 256
    // + 205 * 65536 = 13499135. DialogDet starts as 25 '0' characters.
    static const QVector<std::pair<QString, QVariant>> values = {
        {"TrelmRunSt", QString()}, {"ExpPath", QString()}, {"MacPath", QStringLiteral("Ras2")},
        {"DeltaG1", 0}, {"DeltaG2", 0}, {"DeltaKG1", 30}, {"DeltaKG2", 30},
        {"Lkr", 20}, {"Lrez", 20}, {"MinSize", 50}, {"MinS", 0},
        {"Kof", 220}, {"Kr1", 1}, {"Pr1", 1}, {"Ckd", 1}, {"Txp", 1}, {"Krm", 1},
        {"TMAT", QString()}, {"MAT", QString()}, {"CUSTNUM", QString()}, {"G3", 0},
        {"OV", 0}, {"NBVR", 0}, {"NBVRT", 0}, {"PrnPath", QString()},
        // Light yellow parts, light green remnants, light blue blocks, black labels.
        {"ClrDet", colourValue(255, 250, 205)}, {"ClrOst", colourValue(200, 240, 200)},
        {"ClrBlk", colourValue(190, 215, 255)},
        {"FntDet", 0}, {"FntOst", 0}, {"FntBlk", 0}, {"RasCol", 0},
        {"RRCMB5", 0}, {"RRCMB6", 0}, {"RRCBRasOst", false}, {"RRCMBRez", 0}, {"RRCBLists", 0},
        {"VRCMB2", 0},
        {"ChUtkOst", true}, {"ChArc1", true}, {"ChArc2", true}, {"ChArc3", true}, {"ChArc4", false},
        {"ChDelta", false}, {"ChDeltaK", false}, {"ChKrSys", false},
        {"KOD", QString()}, {"DialogDet", QString(25, '0')},
        // Seconds the best-yield method searches per material kind.
        {"BestTime", kDefaultBestTime},
        {"BookSheets", kDefaultBookSheets},
    };
    return values;
}

namespace {

// One RCOL row. nbCol is written as NbCol and is also the key looked up in kCardRoute. The
// position in the array becomes FieldN, and shown becomes Ch as 1 or 0.
struct GridColumn {
    int nbCol;
    const char* field;
    const char* title;
    int width;
    bool shown;
};

// The materials grid (RLST).
const GridColumn kMaterialColumns[] = {
    {1, "Ch", "Отм.", 34, true},
    {2, "LO", " ", 60, true},
    {3, "NUMCELL", "...", 50, true},
    {4, "NLS", "Артикул ", 70, true},
    {5, "G1", "Длина( мм.)", 80, true},
    {6, "G2", "Ширина( мм.)", 80, true},
    {7, "TMAT", "Тип материала", 110, true},
    {8, "MAT", "Материал", 170, true},
    {9, "G3", "Толщ.,мм", 65, true},
    {10, "CNT", "Кол-во,шт.", 70, true},
    {11, "PRIM", "Примечание", 160, true},
    {12, "VID", "Статус", 50, false},
    {13, "NBLST", "Код", 50, false},
};

// The parts grid (RDET). Keys 22 to 66 are also the part card's inputs; the
// keys of the card's inputs are fixed, the rest fill the range.
const GridColumn kPartColumns[] = {
    {36, "Ch", "Отм.", 34, true},
    {22, "NP", "Деталь № ", 65, true},
    {23, "CUSTNUM", "в заказе №", 80, true},
    {26, "G1", "Длина( мм.)", 80, true},
    {28, "G2", "Ширина( мм.)", 80, true},
    {30, "TMAT", "Тип материала", 110, true},
    {27, "MAT", "Материал", 170, true},
    {33, "G3", "Толщ.,мм", 65, true},
    {29, "CNT", "Кол-во,шт.", 70, true},
    {35, "ORN", "ОРН", 40, true},
    {32, "PRIM", "Примечание", 160, true},
    {24, "GD1", "Длина чист.", 75, false},
    {25, "GD2", "Ширина чист.", 75, false},
    {31, "PK", "Форма", 45, false},
    {34, "KNB", "Кромка B", 90, false},
    {37, "CUSTID", "Текстура", 55, false},
    {38, "UTK", "Технология", 90, false},
    {39, "PAB", "Паз A-B", 60, false},
    {40, "PAC", "Паз A-C", 60, false},
    {41, "PAD", "Паз A-D", 60, false},
    {42, "PAE", "Паз A-E", 60, false},
    {43, "PFB", "Паз F-B", 60, false},
    {44, "PFC", "Паз F-C", 60, false},
    {45, "KB", "Толщ. кромки B", 60, false},
    {46, "KNC", "Кромка C", 90, false},
    {47, "KND", "Кромка D", 90, false},
    {48, "KNE", "Кромка E", 90, false},
    {49, "KC", "Толщ. кромки C", 60, false},
    {50, "KD", "Толщ. кромки D", 60, false},
    {51, "PFD", "Паз F-D", 60, false},
    {52, "KE", "Толщ. кромки E", 60, false},
    {53, "PFE", "Паз F-E", 60, false},
    {54, "KODAK", "№ чертежа", 90, false},
    {55, "PRE", "Атрибут", 60, false},
    {56, "NAMEVID", "Вид", 80, false},
    {57, "NBL", "№ Блока", 60, false},
    {58, "S", "Площадь, кв.м", 70, false},
    {59, "CODEIZD", "Код изделия", 60, false},
    {60, "UPD", "УПД", 40, false},
    {61, "NPD", "НПД", 40, false},
    {62, "UROV", "Уровень", 40, false},
    {63, "GP1", "Припуск по длине", 60, false},
    {64, "GP2", "Припуск по ширине", 60, false},
    {65, "GPK1", "Припуск крив. по длине", 60, false},
    {66, "GPK2", "Припуск крив. по ширине", 60, false},
};

// The part card's route: Enter goes to the next key, Up to the previous one;
// after the last input Enter reaches "Запись" (0).
const int kCardRoute[] = {22, 23, 24, 25, 27, 29, 31, 32, 34, 45, 46, 49, 47, 50, 48, 52, 54, 63, 64, 65, 66};

// Writes one RCOL row per column of a grid, in array order. Only grid 2, the parts grid, takes
// ColPrev and ColNext from kCardRoute. For key 25 the route gives 24 before and 27 after, and for
// 66 it gives 65 and 0. A key off the route, such as 36, keeps 0 and 0, and every grid 1 row has 0
// in both.
void insertColumns(const Database& db, int grid, const GridColumn* cols, int count)
{
    const int routeLen = int(std::size(kCardRoute));
    for (int n = 0; n < count; ++n) {
        const GridColumn& c = cols[n];
        int prev = 0, next = 0;
        if (grid == 2) {
            for (int r = 0; r < routeLen; ++r) {
                if (kCardRoute[r] != c.nbCol)
                    continue;
                prev = r > 0 ? kCardRoute[r - 1] : 0;
                next = r + 1 < routeLen ? kCardRoute[r + 1] : 0;
            }
        }
        // H and T are fixed at 0, and every column gets kSystemWindowColour as its colour.
        db.exec(QStringLiteral("insert into RCOL (NbCol, Ch, NumGrid, FieldN, FieldName, Title, W, H, T, "
                               "ClrCol, ColPrev, ColNext) values (?,?,?,?,?,?,?,0,0,?,?,?)"),
                {c.nbCol, c.shown ? 1 : 0, grid, n, QString::fromUtf8(c.field), QString::fromUtf8(c.title),
                 c.width, kSystemWindowColour, prev, next});
    }
}

} // namespace

// The secondary indexes the program's own queries need: without them every
// look-up of a section's rows walks all the variants ever stored, and a run
// slows down with every variant kept.
const QVector<std::pair<QString, QString>>& secondaryIndexes()
{
    // Each pair is an index name and its "TABLE (COLUMNS)" text. Both createTables and
    // ensureIndexes paste them into CREATE INDEX IF NOT EXISTS, so both build the same set.
    static const QVector<std::pair<QString, QString>> indexes = {
        {"IX_RVDET_SECTION_SHEET", "RVDET (NBVRT, NUMLST)"},
        {"IX_RVDET_VARIANT", "RVDET (NBVR)"},
        {"IX_RVLST_SECTION_NUM", "RVLST (NBVRT, NUM)"},
        {"IX_RVLST_VARIANT", "RVLST (NBVR)"},
        {"IX_RVBDET_SECTION", "RVBDET (NBVRT)"},
        {"IX_RVBDET_PIECE", "RVBDET (NBVDET)"},
        {"IX_RVBDET_VARIANT", "RVBDET (NBVR)"},
        {"IX_RVRT_VARIANT", "RVRT (NBVR, OV)"},
        {"IX_RVR_NAME", "RVR (VNAME, OV)"},
        {"IX_RDET_BLOCK", "RDET (NBBL)"},
        {"IX_RDET_KIND", "RDET (TMAT, MAT, G3)"},
        {"IX_RDET_ORDER", "RDET (CUSTNUM)"},
        {"IX_RLST_KIND", "RLST (TMAT, MAT, G3)"},
        {"IX_RCELL_STOCK", "RCELL (NBLST)"},
    };
    return indexes;
}

// Can run on every start. Each column is added only when hasColumn says it is absent, and each
// index uses IF NOT EXISTS, so a second run changes nothing.
void ensureIndexes(const Database& db)
{
    // Settings added after the first databases were made: the column with
    // its initial value in the one settings row.
    RecordSet cnf = db.select(QStringLiteral("select * from RCNF"));
    // The column's type comes from the schema's own RCNF definition, rendered in the database's
    // dialect. The update that follows gives the existing settings row kDefaultBestTime.
    if (!cnf.hasColumn(QStringLiteral("BestTime"))) {
        db.exec(QStringLiteral("ALTER TABLE RCNF ADD COLUMN BestTime %1")
                    .arg(schema::columnDefinition(*schema::table(QStringLiteral("RCNF"))->column(QStringLiteral("BestTime")),
                                                  db.dialect())));
        db.exec(QStringLiteral("update RCNF set BestTime = ?"), {kDefaultBestTime});
    }
    // Same two steps for BookSheets, with kDefaultBookSheets as the value.
    if (!cnf.hasColumn(QStringLiteral("BookSheets"))) {
        db.exec(QStringLiteral("ALTER TABLE RCNF ADD COLUMN BookSheets %1")
                    .arg(schema::columnDefinition(*schema::table(QStringLiteral("RCNF"))->column(QStringLiteral("BookSheets")),
                                                  db.dialect())));
        db.exec(QStringLiteral("update RCNF set BookSheets = ?"), {kDefaultBookSheets});
    }
    for (const auto& [name, on] : secondaryIndexes())
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2").arg(name, on));
}

void createTables(const Database& db)
{
    Transaction t(db);
    // CREATE OR REPLACE lets this statement run again on a server database that already has the
    // function.
    if (db.isServer()) {
        // Rounding a double to some decimals, which SQLite does and the
        // server does only for numeric values (part numbers are doubles).
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION round(double precision, integer) "
                               "RETURNS double precision LANGUAGE sql IMMUTABLE STRICT "
                               "AS 'select round($1::numeric, $2)::double precision'"));
    }
    // The tables come from schema::tables() in its order, and each statement is rendered for the
    // open database's dialect.
    for (const TableDef& table : schema::tables())
        db.exec(schema::createStatement(table, db.dialect()));
    for (const auto& [name, on] : secondaryIndexes())
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2").arg(name, on));
    t.commit();
}

// Expects an open, empty database. ensureIndexes runs after createTables, so its column checks see
// the fresh RCNF table, and IF NOT EXISTS makes it skip the indexes already made.
void createSchema(const Database& db)
{
    Transaction t(db);
    createTables(db);
    ensureIndexes(db);

    // A select on the still empty table gives the record set that the one settings row is appended
    // to. Every default is set on it, and post writes it.
    RecordSet cnf = db.select(QStringLiteral("select * from RCNF"));
    cnf.append();
    for (const auto& [column, value] : settingsDefaults())
        cnf.set(column, value);
    cnf.post();

    // The grid number also decides whether insertColumns applies the card route: 1 is the
    // materials grid, 2 the parts grid.
    insertColumns(db, 1, kMaterialColumns, int(std::size(kMaterialColumns)));
    insertColumns(db, 2, kPartColumns, int(std::size(kPartColumns)));
    t.commit();
}

namespace {

// The server database of LOCATION, made on the server when it does not exist
// yet (as the owner's maintenance database allows).
Database openOrMakeServerDatabase(const QString& location, const QString& connection)
{
    // The named database is tried first, and creating it is considered only after that open fails.
    try {
        return Database::openServer(location, connection);
    } catch (const DbError& first) {
        QUrl url(location.trimmed());
        const QString name = url.path().mid(1);
        // The name must be an identifier of 1 to 63 characters that starts with a letter or
        // underscore. Any other name rethrows the first error, and a name that passes is placed
        // between double quotes in CREATE DATABASE below.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
        if (!plain.match(name).hasMatch())
            throw;
        // Whether the database is missing is asked of the server's catalogue:
        // the wording of the server's message follows its language.
        url.setPath(QStringLiteral("/postgres"));
        {
            // The admin connection lives in this block, so it is destroyed before the target
            // database is opened again.
            Database admin;
            try {
                admin = Database::openServer(url.toString(), connection + QStringLiteral("-admin"));
            } catch (const DbError&) {
                throw first;   // the server itself is out of reach: its first answer says why
            }
            // A database of that name already exists, so the first failure had another cause and
            // is passed on unchanged.
            if (admin.scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {name}).toInt() > 0)
                throw first;
            // The quoted name keeps its case exactly as written in the location.
            admin.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
        }
        // This second open has no catch, so if it fails its own error propagates.
        return Database::openServer(location, connection);
    }
}

} // namespace

// madeFile is cleared first and set only just before a new file is made. A server target leaves it
// false, even when the server database is created here.
Database openCopyTarget(const QString& location, const QString& connection, bool* madeFile)
{
    *madeFile = false;
    if (isServerLocation(location))
        return openOrMakeServerDatabase(location, connection);
    const QString path = databasePath(location);
    if (QFileInfo::exists(path))
        return Database::open(path, connection);
    // An empty location skips mkpath. A folder that cannot be made ends in DbError before madeFile
    // is set.
    if (!location.isEmpty() && !QDir().mkpath(location))
        throw DbError(QStringLiteral("Не удалось создать каталог %1").arg(QDir::toNativeSeparators(location)));
    *madeFile = true;
    return Database::openOrCreate(path, connection);
}

// One fixed connection name serves both the server branch and the file branch.
void createDatabase(const QString& location)
{
    const QString connection = QStringLiteral("sarnelo-create");
    if (isServerLocation(location)) {
        Database db = openOrMakeServerDatabase(location, connection);
        // Counts the tables in the server's current schema. A single table is enough to refuse,
        // and a database just made by openOrMakeServerDatabase counts 0 and goes on.
        const int ours = db.scalar(QStringLiteral("select count(*) from information_schema.tables "
                                                  "where table_schema = current_schema()")).toInt();
        if (ours > 0)
            throw DbError(QStringLiteral("База данных уже существует и не пуста: %1").arg(db.filePath()));
        createSchema(db);
        return;
    }
    const QString dbDir = location;
    const QString path = databasePath(dbDir);
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("База данных уже существует: %1").arg(QDir::toNativeSeparators(path)));
    if (!dbDir.isEmpty() && !QDir().mkpath(dbDir))
        throw DbError(QStringLiteral("Не удалось создать каталог %1").arg(QDir::toNativeSeparators(dbDir)));
    // If creation fails, the partly written file is removed. db is declared inside the try block,
    // so it is destroyed before the catch deletes the file, and the original exception is then
    // rethrown.
    try {
        Database db = Database::openOrCreate(path, connection);
        createSchema(db);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

} // namespace sarnelo
