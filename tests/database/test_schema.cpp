// The creation script against the schema of the workshop database.

#include "common/Database.h"
#include "common/Schema.h"
#include "database/CreateDatabase.h"
#include "database/Parameters.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

// Spot checks of column types and lengths that other parts of the program
// rely on; written from the schema description, not from the code.
TEST(Schema, ColumnsThatOtherPartsRelyOn)
{
    // Each case names a table, a column and the type text that schema::typeName must render for
    // it, such as text(50) or autoinc.
    struct Case {
        const char* table;
        const char* column;
        const char* type;
    };
    const Case cases[] = {
        {"RCUST", "NBCUST", "autoinc"},   {"RCUST", "CUSTNUM", "text(50)"}, {"RCUST", "CUSTDATE", "datetime"},
        {"RDET", "NBDET", "autoinc"},     {"RDET", "NP", "real"},           {"RDET", "G1", "money"},
        {"RDET", "Ch", "bool"},           {"RDET", "KODAK", "text(120)"},   {"RDET", "ORN", "text(5)"},
        {"RDET", "DBX", "real"},          {"RDET", "NBBL", "int"},          {"RDET", "PFE", "text(30)"},
        {"RLST", "NBLST", "autoinc"},     {"RLST", "PRIM", "text(50)"},     {"RLST", "LO", "text(10)"},
        {"RGRP", "LREZ", "real"},         {"RGRP", "CHGN", "bool"},         {"RKRM", "NbKrm", "autoinc"},
        {"RUNITS", "UID", "autoinc"},     {"RCELL", "NUMCELL", "text(30)"}, {"RCNF", "DialogDet", "text(50)"},
        {"RCNF", "Kof", "int"},           {"RCNF", "RRCBRasOst", "bool"},   {"RCNF", "MinS", "money"},
        {"RCOL", "NbCol", "autoinc"},     {"RVR", "VNAME", "text(30)"},     {"RVRT", "VNAME", "text(50)"},
        {"RVRT", "RTIME", "datetime"},    {"RVRT", "ISPLST", "money"},      {"RVLST", "Nlst", "int"},
        {"RVLST", "DREZ", "real"},        {"RVDET", "NUMLST", "money"},     {"RVDET", "ORN", "int"},
        {"RVDET", "NBVDET", "autoinc"},   {"RVBDET", "NBVDET", "int"},      {"RVBDET", "NBVBDET", "autoinc"},
        {"RPR", "NBPR", "autoinc"},       {"RPRA", "NUMPN", "money"},       {"RZLST", "CH", "bool"},
        {"RZDET", "NBZDET", "autoinc"},   {"RZBDET", "NBZBDET", "autoinc"}, {"RZBDET", "NBZDET", "int"},
        {"RGIZD", "KODB", "int"},         {"RIZD", "KOL", "money"},         {"RIZDS", "NBIZDS", "autoinc"},
        {"RGRPI", "NBGRPI", "autoinc"},
    };
    // schema::table and column return null for an unknown name; the ASSERT stops the test there,
    // so the dereference below never sees null.
    for (const Case& c : cases) {
        const TableDef* t = schema::table(c.table);
        ASSERT_NE(t, nullptr) << c.table;
        const ColumnDef* col = t->column(c.column);
        ASSERT_NE(col, nullptr) << c.table << "." << c.column;
        // The comparison is case-sensitive, so mixed-case names such as Ch or NbKrm must match
        // exactly.
        EXPECT_EQ(col->name, QString(c.column)) << "spelling";
        EXPECT_EQ(schema::typeName(*col), QString(c.type)) << c.table << "." << c.column;
    }
}

// The count, together with the first and last names, pins each wide table's column order and not
// only its size.
TEST(Schema, ColumnCountsAndOrderOfTheWideTables)
{
    struct Case {
        const char* table;
        int columns;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"RCUST", 7, "CUSTID", "OV"},          {"RDET", 54, "CUSTID", "PK"},
        {"RLST", 19, "NUMCELL", "NBGRP"},      {"RGRP", 10, "TMAT", "NBGRP"},
        {"RCNF", 50, "TrelmRunSt", "BookSheets"},  {"RCOL", 12, "Ch", "ColNext"},
        {"RVRT", 15, "VNAME", "NBVRT"},        {"RVLST", 23, "NUM", "Nlst"},
        {"RVDET", 51, "NUMPP", "NBVDET"},      {"RVBDET", 47, "NUMPP", "NBVBDET"},
        {"RZDET", 42, "NUMLST", "NP"},         {"RIZDS", 36, "CUSTID", "Ch"},
    };
    for (const Case& c : cases) {
        const TableDef* t = schema::table(c.table);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->columns.size(), c.columns) << c.table;
        EXPECT_EQ(t->columns.first().name, QString(c.first)) << c.table;
        EXPECT_EQ(t->columns.last().name, QString(c.last)) << c.table;
    }
    // The schema describes 25 tables, so adding or removing one changes this count.
    EXPECT_EQ(schema::tables().size(), 25);
}

// select * returns columns in table order, so each comparison checks the presence, spelling and
// order of every described column in the created database.
TEST(Schema, TheCreatedDatabaseHasEveryTableAndColumn)
{
    test::TestDb t;
    for (const TableDef& def : schema::tables()) {
        RecordSet rs = t.db().select(QString("select * from %1").arg(def.name));
        QStringList expected;
        for (const ColumnDef& c : def.columns)
            expected << c.name;
        EXPECT_EQ(rs.columns(), expected) << def.name.toStdString();
    }
}

// TestDb creates the database through the creation script, which must leave exactly one RCNF row
// holding these defaults.
TEST(CreateDatabase, OneSettingsRowWithTheDialogDefaults)
{
    test::TestDb t;
    RecordSet cnf = t.db().select("select * from RCNF");
    ASSERT_EQ(cnf.count(), 1);
    EXPECT_EQ(cnf.d("Lkr"), 20.0);
    EXPECT_EQ(cnf.d("Lrez"), 20.0);
    EXPECT_EQ(cnf.d("MinSize"), 50.0);
    EXPECT_EQ(cnf.d("MinS"), 0.0);
    EXPECT_EQ(cnf.i("Kof"), 220);
    EXPECT_EQ(cnf.d("DeltaKG1"), 30.0);
    EXPECT_EQ(cnf.d("DeltaKG2"), 30.0);
    EXPECT_EQ(cnf.str("MacPath"), QString("Ras2"));
    EXPECT_EQ(cnf.str("DialogDet"), QString(25, '0'));
    // The exact colours are not fixed: ClrDet only has to be positive and differ from ClrOst.
    EXPECT_GT(cnf.i("ClrDet"), 0);
    EXPECT_NE(cnf.i("ClrDet"), cnf.i("ClrOst"));
    EXPECT_EQ(cnf.str("KOD"), QString(""));
}

TEST(CreateDatabase, GridColumnsAndThePartCardRoute)
{
    test::TestDb t;
    const Database& db = t.db();
    // FieldN runs 0, 1, 2 ... in each grid without gaps.
    for (int grid : {1, 2}) {
        // Ordered by FieldN, the n-th row must carry n, which rules out gaps and duplicates; each
        // grid needs more than five columns.
        RecordSet rs = db.select("select * from RCOL where NumGrid = ? order by FieldN", {grid});
        int n = 0;
        for (rs.first(); !rs.eof(); rs.next())
            EXPECT_EQ(rs.i("FieldN"), n++) << "grid " << grid;
        EXPECT_GT(n, 5);
    }
    // The part card's inputs carry fixed keys.
    struct Key {
        int nbCol;
        const char* field;
    };
    // Grid 2 pairs fixed NbCol keys with field names: 20 keys in all, between 22 and 66.
    const Key keys[] = {{22, "NP"},   {23, "CUSTNUM"}, {24, "GD1"},   {25, "GD2"}, {27, "MAT"},   {29, "CNT"},
                        {32, "PRIM"}, {34, "KNB"},     {46, "KNC"},   {47, "KND"}, {48, "KNE"},   {45, "KB"},
                        {49, "KC"},   {50, "KD"},      {52, "KE"},    {54, "KODAK"}, {63, "GP1"}, {64, "GP2"},
                        {65, "GPK1"}, {66, "GPK2"}};
    for (const Key& k : keys)
        EXPECT_EQ(db.scalar("select FieldName from RCOL where NumGrid = 2 and NbCol = ?", {k.nbCol}).toString(),
                  QString(k.field))
            << k.nbCol;
    EXPECT_EQ(db.scalar("select count(*) from RCOL where NumGrid = 2 and (NbCol < 22 or NbCol > 66)").toInt(), 0);

    // Enter from the part number walks every input once and ends at "Запись";
    // Up retraces the same road.
    int key = 22, steps = 0, previous = 0;
    QSet<int> seen;
    while (key != 0 && steps < 100) {
        EXPECT_FALSE(seen.contains(key));
        seen.insert(key);
        // The ColPrev of each step must point back to the key just left, and this is what lets Up
        // retrace the road.
        EXPECT_EQ(db.scalar("select ColPrev from RCOL where NbCol = ?", {key}).toInt(), previous);
        previous = key;
        key = db.scalar("select ColNext from RCOL where NbCol = ?", {key}).toInt();
        ++steps;
    }
    EXPECT_EQ(key, 0);
    // Worked: 20 listed keys plus one gives 21 visited inputs.
    EXPECT_EQ(seen.size(), int(std::size(keys)) + 1);   // and the curvilinear switch
}

// close releases the file before createDatabase is tried on the same location; the reopened
// database must still hold its one RCUST row.
TEST(CreateDatabase, AnExistingDatabaseIsNeverOverwritten)
{
    test::TestDb t;
    t.db().exec("insert into RCUST (CUSTNUM) values ('keep')");
    t.close();
    EXPECT_THROW(createDatabase(t.location()), DbError);
    EXPECT_EQ(t.reopen().scalar("select count(*) from RCUST").toInt(), 1);
}

} // namespace

namespace {

// Returns the sorted names of the IX_ indexes for either back end.
QStringList indexNames(const Database& db)
{
    QStringList names;
    // PostgreSQL stores unquoted names in lower case, so upper brings them to the IX_ form; in
    // that LIKE the escaped underscore matches only an underscore, whereas an unescaped one
    // matches any single character.
    RecordSet rs = db.isServer()
        ? db.select("select upper(indexname) as name from pg_indexes where indexname like 'ix\\_%' order by 1")
        : db.select("select name from sqlite_master where type = 'index' and name like 'IX_%' order by name");
    for (rs.first(); !rs.eof(); rs.next())
        names << rs.str("name");
    return names;
}

// The look-ups of a section's rows, a block's members and a kind's parts and
// stock go through an index, in a new database and in one made before the
// indexes existed, once the program has started on it.
TEST(CreateDatabase, TheProgramsLookUpsUseIndexesInNewAndOlderDatabases)
{
    // The names from secondaryIndexes are sorted so that they compare with the ordered list
    // indexNames returns.
    test::TestDb t;
    QStringList expected;
    for (const auto& [name, on] : secondaryIndexes())
        expected << name;
    expected.sort();
    EXPECT_EQ(indexNames(t.db()), expected);

    // Each query filters the way one of the program's look-ups does, so each must be served by one
    // of the IX_ indexes.
    const char* const lookUps[] = {
        "select * from RVDET where NBVRT = 1 and NBDET = 0 and NUMLST = 2",
        "select * from RVLST where NBVRT = 1 order by NUM",
        "select * from RVBDET where NBVRT = 1",
        "select * from RDET where NBBL = 5",
        "select * from RDET where OV = 0 and NBBL = 0 and TMAT = 'a' and MAT = 'b' and abs(G3 - 16) < 0.001",
        "select * from RLST where OV = 0 and TMAT = 'a' and MAT = 'b'",
        "select * from RVRT where OV = 0 and NBVR = 3",
    };
    // Pass 0 checks a new database; pass 1 drops every IX_ index, as in a database made before the
    // indexes, and lets ensureIndexes rebuild them.
    for (int older : {0, 1}) {
        if (older) {
            for (const QString& name : indexNames(t.db()))
                t.db().exec("drop index " + name);
            ASSERT_TRUE(indexNames(t.db()).isEmpty());
            ensureIndexes(t.db());
            EXPECT_EQ(indexNames(t.db()), expected);
            ensureIndexes(t.db());      // a second start changes nothing
        }
        // The server's planner chooses by the tables' sizes: only the
        // indexes' presence is checked there.
        for (const char* sql : lookUps) {
            if (t.db().isServer())
                break;
            // EXPLAIN QUERY PLAN runs on the raw connection; in SQLite's output, column 3 holds
            // the detail text, and the rows are joined so that a plan of several steps is searched
            // as a whole.
            QSqlQuery q(t.db().handle());
            ASSERT_TRUE(q.exec(QStringLiteral("explain query plan ") + QString::fromUtf8(sql)));
            QString plan;
            while (q.next())
                plan += q.value(3).toString() + " | ";
            EXPECT_TRUE(plan.contains("USING INDEX IX_")) << sql << ": " << plan.toStdString();
        }
    }
}

} // namespace

// A settings row made before the best-yield method's search time and the
// saw's book existed gets the columns with their initial values at the next
// start; the other settings stay.
TEST(CreateDatabase, AnOlderSettingsRowGetsTheSearchTime)
{
    // Lkr is set to 7 first, so that the check below shows that adding the columns keeps the other
    // settings.
    test::TestDb t;
    t.db().exec("update RCNF set Lkr = 7");
    // Dropping both columns turns the row into one made before they existed.
    t.db().exec("ALTER TABLE RCNF DROP COLUMN BookSheets");
    t.db().exec("ALTER TABLE RCNF DROP COLUMN BestTime");
    ASSERT_FALSE(t.db().select("select * from RCNF").hasColumn("BestTime"));
    // ensureIndexes, run at start-up, adds missing settings columns as well as indexes: BestTime
    // with 3 and BookSheets with kDefaultBookSheets.
    ensureIndexes(t.db());
    RecordSet cnf = t.db().select("select * from RCNF");
    ASSERT_TRUE(cnf.hasColumn("BestTime"));
    EXPECT_EQ(cnf.d("BestTime"), 3.0);
    ASSERT_TRUE(cnf.hasColumn("BookSheets"));
    EXPECT_EQ(cnf.i("BookSheets"), kDefaultBookSheets);
    EXPECT_EQ(cnf.d("Lkr"), 7.0);
    // Values set by the user must survive the next ensureIndexes, which adds a column only when it
    // is missing.
    t.db().exec("update RCNF set BestTime = 12, BookSheets = 4");
    ensureIndexes(t.db());       // a second start keeps the user's values
    EXPECT_EQ(t.db().scalar("select BestTime from RCNF").toDouble(), 12.0);
    EXPECT_EQ(t.db().scalar("select BookSheets from RCNF").toInt(), 4);
    // Only a book when the row already has its search time.
    t.db().exec("ALTER TABLE RCNF DROP COLUMN BookSheets");
    // With BestTime present and only BookSheets missing, BookSheets alone is added back with its
    // default, and BestTime keeps 12.
    ensureIndexes(t.db());
    EXPECT_EQ(t.db().scalar("select BookSheets from RCNF").toInt(), kDefaultBookSheets);
    EXPECT_EQ(t.db().scalar("select BestTime from RCNF").toDouble(), 12.0);
}
