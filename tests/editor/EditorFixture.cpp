/*
 * Builds a small cutting section in the test database for the editor tests. The constructor
 * inserts a variant and a section and points the RCNF settings row at both keys; sheet, piece and
 * stock then add rows carrying those keys. load opens a fresh editor::Session over the same
 * database, so tests add their rows before calling it. workingRows and sectionRows render tables
 * as text for before-and-after comparisons, and windowWorkshop combines these steps with demo data
 * and a hand-filled set of directories.
 */
#include "EditorFixture.h"

#include "common/Schema.h"
#include "database/DemoData.h"

#include <QDir>

namespace sarnelo::test {

// method is stored as the section's MTD. The section gets thickness 16, LKR 10 and LREZ 4, which
// the tests read back from the session as trim and kerf.
EditorFixture::EditorFixture(int method)
{
    nbvr = RowWriter(db(), "RVR", {"VNAME", "OV"}).insert({"V1", 0});
    nbvrt = RowWriter(db(), "RVRT", {"VNAME", "TMAT", "MAT", "G3", "LKR", "LREZ", "MTD", "NBVR", "OV", "ISPLST"})
                .insert({"V1", "ЛДСП", "Белый", 16, 10, 4, method, nbvr, 0, 0});
    db().exec("update RCNF set NBVR = ?, NBVRT = ?, MinSize = 10, MinS = 0", {nbvr, nbvrt});
}

// The sheet name is 'A' plus its number, so 3 gives A3; nblst links the sheet to a stock row.
void EditorFixture::sheet(int num, qint64 nblst, double g1, double g2)
{
    RowWriter(db(), "RVLST", {"NUM", "NLS", "G1", "G2", "G3", "MAT", "TMAT", "CNT", "NBLST", "NBVR", "NBVRT"})
        .insert({num, "A" + QString::number(num), g1, g2, 16, "Белый", "ЛДСП", 1, nblst, nbvr, nbvrt});
}

// A column given in more replaces the default of the same name, and an unknown name is added as an
// extra column. For example, PRIM replaces the default note while CHBL is appended. cols and vals
// grow together, so each value stays paired with its column.
qint64 EditorFixture::piece(int numlst, qint64 nbdet, double x, double y, double w, double h, int cnt,
                            const QVariantMap& more)
{
    QStringList cols = {"NUMLST", "NBDET", "XDET", "YDET", "G1DET", "G2DET", "CNT", "NZ", "NP", "PRIM",
                        "NBVR",   "NBVRT", "UTK",  "G1LST", "G2LST"};
    QVariantList vals = {numlst, nbdet, x, y, w, h, cnt, "З1", double(nbdet), "Деталь", nbvr, nbvrt, "1234567",
                         2800, 2070};
    for (auto it = more.begin(); it != more.end(); ++it) {
        const int at = cols.indexOf(it.key());
        if (at >= 0)
            vals[at] = it.value();
        else {
            cols << it.key();
            vals << it.value();
        }
    }
    return RowWriter(db(), "RVDET", cols).insert(vals);
}

qint64 EditorFixture::stock(int cnt, double g1, double g2)
{
    return RowWriter(db(), "RLST", {"NLS", "G1", "G2", "MAT", "TMAT", "G3", "CNT", "VID", "OV"})
        .insert({"L" + QString::number(cnt), g1, g2, "Белый", "ЛДСП", 16, cnt, 1, 0});
}

// The reassignment destroys any earlier session. session() dereferences m_session, so it needs a
// prior load.
editor::Session& EditorFixture::load()
{
    m_session = std::make_unique<editor::Session>(db());
    m_session->load();
    return *m_session;
}

namespace {
// Rows come out ordered by the table's key and are rendered in schema column order as 'TABLE:
// a|b|...', so two dumps match only when every column of every row matches. The table must be in
// the schema. where is pasted into the query text, while params are bound.
QStringList dump(const Database& db, const QString& table, const QString& where, const QVariantList& params)
{
    QStringList out;
    const TableDef* def = schema::table(table);
    RecordSet rs = db.select(QStringLiteral("select * from %1 %2 order by %3").arg(table, where, def->key), params);
    for (rs.first(); !rs.eof(); rs.next()) {
        QStringList cells;
        for (const ColumnDef& c : def->columns)
            cells << rs.value(c.name).toString();
        out << table + ": " + cells.join('|');
    }
    return out;
}
} // namespace

QStringList EditorFixture::workingRows() const
{
    return dump(db(), "RZLST", {}, {}) + dump(db(), "RZDET", {}, {}) + dump(db(), "RZBDET", {}, {});
}

QStringList EditorFixture::sectionRows() const
{
    const QString w = QStringLiteral("where NBVRT = ?");
    return dump(db(), "RVRT", w, {nbvrt}) + dump(db(), "RVLST", w, {nbvrt}) + dump(db(), "RVDET", w, {nbvrt}) +
           dump(db(), "RVBDET", w, {nbvrt});
}

// The directories are filled by hand from the test folder, so t.dir() must end with a separator
// for DB_SYS/ and LIBMAT/ to append correctly, and dirs must not be null. The piece on sheet -1
// with count 2 is the unplaced one.
std::unique_ptr<EditorFixture> EditorFixture::windowWorkshop(AppDirs* dirs)
{
    auto f = std::make_unique<EditorFixture>();
    f->sheet(1);
    f->sheet(2);
    f->piece(1, 11, 10, 10, 600, 400);
    f->piece(2, 12, 10, 10, 1000, 500);
    f->piece(-1, 13, 0, 0, 300, 200, 2);
    fillDemoData(f->db());
    dirs->ProgDir = f->t.dir();
    dirs->DataDir = dirs->ProgDir + QStringLiteral("DB_SYS/");
    dirs->DbDir = dirs->ProgDir;
    dirs->LibDir = dirs->ProgDir + QStringLiteral("LIBMAT/");
    dirs->HomeDir = dirs->ProgDir;
    QDir().mkpath(dirs->DataDir);
    QDir().mkpath(dirs->LibDir);
    return f;
}

} // namespace sarnelo::test
