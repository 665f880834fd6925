/*
 * Builds and edits a working copy of one variant section in RZLST, RZDET and RZBDET. load empties
 * those tables and RPRA, then reads the settings row RCNF and the section row. It copies the
 * section's sheets plus one block-field row, writes one RZDET row per instance of each part (with
 * the members of each block instance), and adds free stock sheets of the same material and
 * thickness. The readers turn rows into Sheet and Piece values. The editing methods shown wrap
 * their changes in edit(), which snapshots the three working tables and the block state first, so
 * undo and redo can swap whole images back. load has to run first: it sets the section key, trim,
 * kerf and block state that the other methods read.
 */
#include "EditorSession.h"

#include "EditorColumns.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/Schema.h"
#include "common/Turning.h"

#include <cmath>

namespace sarnelo::editor {

namespace {

// load runs this query first, and loadFailureMessage quotes the same text, so the message names
// the query that was run.
const QString kFirstLoadQuery = QStringLiteral("select * from RZDET");

// Two positions closer than this count as one (money keeps four decimals).
constexpr double kEps = 0.0001;

const QString kUnplacedMark = QStringLiteral("(НРД)");
// The width of the PRIM column; withUnplacedMark keeps a note plus its mark within it.
constexpr int kPrimLength = 30;

} // namespace

// Drops everything from the first mark onward, then any trailing spaces. For example, "Полка (НРД)
// мало листов" becomes "Полка". A note without the mark only loses its trailing spaces, and an
// empty note stays empty.
QString withoutUnplacedMark(const QString& prim)
{
    // The cutting run writes the reason after the mark ("Полка (НРД) мало
    // листов"): it goes with the mark, and so does the space before it.
    const int mark = prim.indexOf(kUnplacedMark);
    QString note = mark < 0 ? prim : prim.left(mark);
    while (note.endsWith(QLatin1Char(' ')))
        note.chop(1);
    return note;
}

// Strips any old mark first, so the result always ends with exactly one mark. The mark with its
// leading space is 6 characters, so the note is cut to 24 and the result is at most 30. A
// 28-character note keeps its first 24 characters, less any spaces the cut leaves at the end.
QString withUnplacedMark(const QString& prim)
{
    const QString mark = QLatin1Char(' ') + kUnplacedMark;
    QString note = withoutUnplacedMark(prim).left(kPrimLength - int(mark.size()));
    // The cut can end on a space, which would otherwise sit before the mark's own space.
    while (note.endsWith(QLatin1Char(' ')))
        note.chop(1);
    return note + mark;
}

// The low byte is red, the next is green and the third is blue; the top byte is ignored. So
// 0x0000FF gives pure red and 0xFF0000 gives pure blue.
QColor Colours::fromValue(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

Session::Session(const Database& db) : m_db(db) {}

QString Session::loadFailureMessage()
{
    return QStringLiteral("Нельзя открыть \"DBSARNELO.sqlite\".Возможно изменена структура БД.[") + kFirstLoadQuery +
           QStringLiteral("]");
}

// ---------------------------------------------------------------- loading

void Session::load(const std::function<void(int)>& progress)
{
    // Lets callers pass an empty function and still go through every step.
    const auto step = [&](int n) {
        if (progress)
            progress(n);
    };
    Transaction t(m_db);
    // Working tables of an earlier run are emptied first.
    m_db.select(kFirstLoadQuery);
    m_db.exec(QStringLiteral("delete from RZDET"));
    m_db.exec(QStringLiteral("delete from RZLST"));
    m_db.exec(QStringLiteral("delete from RZBDET"));
    m_db.exec(QStringLiteral("delete from RPRA"));
    step(1);

    RecordSet cnf = m_db.select(QStringLiteral("select * from RCNF"));
    // Without a settings row there is no section key to load.
    if (cnf.isEmpty())
        throw DbError(QStringLiteral("Нет строки настроек"));
    m_nbvrt = cnf.i64("NBVRT");
    m_nbvr = cnf.i64("NBVR");
    m_minSize = cnf.d("MinSize");
    m_minS = cnf.d("MinS");
    m_colours.part = Colours::fromValue(cnf.i("ClrDet"));
    m_colours.remnant = Colours::fromValue(cnf.i("ClrOst"));
    m_colours.block = Colours::fromValue(cnf.i("ClrBlk"));
    // Lettering as the cutting map letters: white where the settings say so.
    m_colours.partText = cnf.i("FntDet") > 0 ? QColor(Qt::white) : QColor(Qt::black);
    m_colours.remnantText = cnf.i("FntOst") > 0 ? QColor(Qt::white) : QColor(Qt::black);
    m_colours.blockText = cnf.i("FntBlk") > 0 ? QColor(Qt::white) : QColor(Qt::black);

    RecordSet section = m_db.select(QStringLiteral("select * from RVRT where NBVRT = ?"), {m_nbvrt});
    if (section.isEmpty())
        throw DbError(QStringLiteral("Нет раздела варианта %1").arg(m_nbvrt));

    // The section's sheets, then the block field with the last sheet's values.
    RecordSet vlst = m_db.select(QStringLiteral("select * from RVLST where NBVRT = ? order by NBVLST"), {m_nbvrt});
    // RZLST was just emptied, so this opens an empty set to append into.
    RecordSet zlst = m_db.select(QStringLiteral("select * from RZLST"));
    const QStringList sheetCols = {"NUM", "NLS", "G1", "G2", "G3", "NBLST", "MAT", "TMAT"};
    // Every sheet of the section becomes an editor sheet (CH true), keeping its NUM.
    for (vlst.first(); !vlst.eof(); vlst.next()) {
        zlst.append();
        copyColumns(vlst, zlst, sheetCols);
        zlst.set("CH", true);
        zlst.post();
    }
    // The block field is one extra sheet row with NUM kBlockField. It copies the last sheet's size
    // and material, and NUM is overwritten afterwards. With no sheets, only G3, MAT and TMAT come
    // from the section, and G1 and G2 stay unset.
    zlst.append();
    if (!vlst.isEmpty()) {
        vlst.last();
        copyColumns(vlst, zlst, sheetCols);
    } else {
        zlst.set("G3", section.d("G3"));
        zlst.set("MAT", section.str("MAT"));
        zlst.set("TMAT", section.str("TMAT"));
    }
    zlst.set("NUM", kBlockField);
    zlst.set("CH", true);
    zlst.post();
    step(2);

    // One working row per instance of every part, block and blank; remnants
    // are found again in the editor.
    RecordSet vdet = m_db.select(
        QStringLiteral("select * from RVDET where NBDET <> 0 and NBVRT = ? order by NUMLST, NBVDET"), {m_nbvrt});
    RecordSet zdet = m_db.select(QStringLiteral("select * from RZDET"));
    RecordSet zb = m_db.select(QStringLiteral("select * from RZBDET"));
    // Built once by an immediately invoked lambda: the member columns are the fixed list, then
    // partColumns, then NBVDET.
    const QStringList memberCols = [] {
        QStringList l = {"NUMPP", "NUMLST", "G1LST", "G2LST", "G3LST", "CNT", "NUMD"};
        l += partColumns();
        l += QStringList{"NBVDET"};
        return l;
    }();
    int numd = 0;
    for (vdet.first(); !vdet.eof(); vdet.next()) {
        // A CNT of 0 or less still yields one row. NUMD runs across all parts: a first part with
        // CNT 3 gets 1, 2 and 3, and the next part starts at 4.
        const int count = std::max(1, vdet.i("CNT"));
        for (int n = 0; n < count; ++n) {
            zdet.append();
            copyColumns(vdet, zdet, partColumns());
            for (const QString& c : roundedColumns())
                zdet.set(c, std::round(vdet.d(c)));
            // NUMLST is kept as a rounded whole number; readPiece rounds it again when reading.
            zdet.set("NUMLST", std::round(vdet.d("NUMLST")));
            zdet.set("NUMD", ++numd);
            // The mark is stripped here; the header says saving puts it back.
            zdet.set("PRIM", withoutUnplacedMark(vdet.str("PRIM")));
            zdet.set("CHBL", vdet.b("CHBL"));
            zdet.set("NBBL", vdet.i("NBBL"));
            zdet.set("NBVDET", vdet.i64("NBVDET"));
            zdet.post();
            if (!vdet.b("CHBL"))
                continue;
            // Every instance of a block keeps its members.
            const qint64 key = zdet.i64("NBZDET");
            RecordSet members =
                m_db.select(QStringLiteral("select * from RVBDET where NBVDET = ? order by NBVBDET"), {vdet.i64("NBVDET")});
            for (members.first(); !members.eof(); members.next()) {
                zb.append();
                copyColumns(members, zb, memberCols);
                zb.set("NBZDET", key);
                zb.post();
            }
        }
    }
    step(3);

    // Kept whole: a name cut short would no longer match its kind.
    m_tmat = section.str("TMAT");
    m_mat = section.str("MAT");
    m_g3 = section.d("G3");

    // The free stock sheets of the same material.
    int nextNum = vlst.count() + 1;
    RecordSet stock = m_db.select(QStringLiteral("select * from RLST where TMAT = ? and MAT = ? order by NBLST"),
                                  {section.str("TMAT"), section.str("MAT")});
    for (stock.first(); !stock.eof(); stock.next()) {
        // Thicknesses are compared as fmt::thickness formats them, not as raw doubles.
        if (fmt::thickness(stock.d("G3")) != fmt::thickness(m_g3))
            continue;
        const int used = m_db.scalar(QStringLiteral("select count(*) from RVLST where NBVRT = ? and NBLST = ?"),
                                     {m_nbvrt, stock.i64("NBLST")})
                             .toInt();
        RecordSet first = m_db.select(
            QStringLiteral("select * from RVLST where NBVRT = ? and NBLST = ? order by NBVLST limit 1"),
            {m_nbvrt, stock.i64("NBLST")});
        // The section's first use of this stock sheet supplies the name and size; the stock row
        // supplies them only when the sheet is unused.
        const RecordSet& from = first.isEmpty() ? stock : first;
        // At least one free row is always added, even when the section already uses every copy.
        // CNT 5 with 2 used gives 3 rows; CNT 2 with 2 used gives 1.
        const int rows = std::max(stock.i("CNT") - used, 1);
        for (int n = 0; n < rows; ++n) {
            zlst.append();
            zlst.set("NUM", nextNum++);
            zlst.set("NLS", from.str("NLS"));
            zlst.set("G1", from.d("G1"));
            zlst.set("G2", from.d("G2"));
            zlst.set("NBLST", stock.i64("NBLST"));
            zlst.set("G3", m_g3);
            zlst.set("MAT", section.str("MAT"));
            zlst.set("TMAT", section.str("TMAT"));
            zlst.set("CH", false);
            zlst.post();
        }
    }
    step(4);

    // MTD 0 means cross; any other value means along.
    m_direction = section.i("MTD") == 0 ? Direction::Cross : Direction::Along;
    m_lkr = section.d("LKR");
    m_lrez = section.d("LREZ");
    // The block field starts empty, with the block kerf equal to the variant's kerf.
    m_block = BlockState{};
    m_block.kerf = m_lrez;
    // Snapshots from an earlier load describe tables that no longer exist, so both stacks are
    // cleared.
    m_undo.clear();
    m_redo.clear();
    t.commit();
    step(5);
}

// ---------------------------------------------------------------- sheets

namespace {
// Reads the record set's current row.
Sheet readSheet(const RecordSet& rs)
{
    Sheet s;
    s.key = rs.i64("NBZLST");
    s.num = rs.i("NUM");
    s.nls = rs.str("NLS");
    s.g1 = rs.d("G1");
    s.g2 = rs.d("G2");
    s.g3 = rs.d("G3");
    s.nblst = rs.i64("NBLST");
    s.ch = rs.b("CH");
    return s;
}
} // namespace

QVector<Sheet> Session::sheets() const
{
    QVector<Sheet> out;
    RecordSet rs = m_db.select(QStringLiteral("select * from RZLST order by NBZLST"));
    for (rs.first(); !rs.eof(); rs.next())
        out.append(readSheet(rs));
    return out;
}

QVector<Sheet> Session::editorSheets() const
{
    QVector<Sheet> out;
    for (const Sheet& s : sheets())
        if (s.ch && s.num != kBlockField)
            out.append(s);
    return out;
}

QVector<Sheet> Session::freeSheets() const
{
    QVector<Sheet> out;
    for (const Sheet& s : sheets())
        if (!s.ch)
            out.append(s);
    return out;
}

// Takes the first row with that NUM by key, or nullopt when there is none.
std::optional<Sheet> Session::sheet(int num) const
{
    RecordSet rs = m_db.select(QStringLiteral("select * from RZLST where NUM = ? order by NBZLST"), {num});
    if (rs.isEmpty())
        return std::nullopt;
    return readSheet(rs);
}

// Panel counts from 1, and panel n gets the n-th editor sheet. With editor sheets 1 and 2, panel 2
// gives 2 and panel 3 gives 0.
int Session::initialPanelSheet(int panel) const
{
    const QVector<Sheet> s = editorSheets();
    return panel - 1 < s.size() ? s[panel - 1].num : 0;
}

int Session::initialScale() const
{
    const QVector<Sheet> s = editorSheets();
    // Only the first editor sheet's G1 decides the scale.
    if (!s.isEmpty() && s.first().g1 < 500)
        return 1;
    return 9;
}

void Session::addFreeSheet(int num)
{
    // The CH = 0 condition makes this a no-op for a sheet already in the editor, but edit still
    // records an undo step.
    edit([&] { m_db.exec(QStringLiteral("update RZLST set CH = 1 where NUM = ? and CH = 0"), {num}); });
}

// ---------------------------------------------------------------- pieces

Piece Session::readPiece(const RecordSet& rs) const
{
    Piece p;
    p.key = rs.i64("NBZDET");
    // NUMLST is stored as a double, so it is rounded to the nearest integer.
    p.numlst = int(std::lround(rs.d("NUMLST")));
    p.numd = rs.d("NUMD");
    p.x = rs.d("XDET");
    p.y = rs.d("YDET");
    p.w = rs.d("G1DET");
    p.h = rs.d("G2DET");
    p.nbdet = rs.i64("NBDET");
    p.block = rs.b("CHBL");
    p.nbbl = rs.i("NBBL");
    p.nz = rs.str("NZ");
    p.np = fmt::shortest(rs.d("NP"));
    p.prim = rs.str("PRIM");
    return p;
}

QVector<Piece> Session::pieces(int numlst, bool withRemnants) const
{
    QVector<Piece> out;
    RecordSet rs = m_db.select(QStringLiteral("select * from RZDET where NUMLST = ? order by NBZDET"), {numlst});
    for (rs.first(); !rs.eof(); rs.next()) {
        Piece p = readPiece(rs);
        // Without remnants, rows with NBDET 0 are left out.
        if (withRemnants || !p.isRemnant())
            out.append(p);
    }
    return out;
}

QVector<Piece> Session::storePieces() const
{
    QVector<Piece> out;
    // Store pieces are those with NUMLST -1, listed tallest first and then narrowest first.
    RecordSet rs = m_db.select(
        QStringLiteral("select * from RZDET where NUMLST = -1 order by G2DET desc, G1DET, NBZDET"));
    for (rs.first(); !rs.eof(); rs.next())
        out.append(readPiece(rs));
    return out;
}

std::optional<Piece> Session::piece(qint64 key) const
{
    RecordSet rs = m_db.select(QStringLiteral("select * from RZDET where NBZDET = ?"), {key});
    if (rs.isEmpty())
        return std::nullopt;
    return readPiece(rs);
}

std::optional<Piece> Session::blockInField() const
{
    // If the field holds several block rows, the one with the lowest key is returned.
    RecordSet rs = m_db.select(QStringLiteral("select * from RZDET where NUMLST = ? and CHBL = 1 order by NBZDET"),
                               {kBlockField});
    if (rs.isEmpty())
        return std::nullopt;
    return readPiece(rs);
}

// ---------------------------------------------------------------- editing

bool Session::fitsRemnant(const Piece& part, const Piece& remnant)
{
    // A block never fits a remnant of the block field. Otherwise the remnant may be up to kEps
    // smaller: 499.99995 still takes a 500 part.
    if (part.block && remnant.numlst == kBlockField)
        return false;
    return remnant.w + kEps >= part.w && remnant.h + kEps >= part.h;
}

// The trim is kept clear along every edge. On a 2800-wide sheet with trim 10, a part 500 wide may
// have x from 10 to 2290.
bool Session::canPlace(qint64 key, int num, double x, double y) const
{
    const std::optional<Piece> p = piece(key);
    const std::optional<Sheet> s = sheet(num);
    if (!p || !s || p->isRemnant())
        return false;
    if (p->block && num == kBlockField)
        return false;
    const double t = m_lkr;
    if (x < t - kEps || y < t - kEps || x + p->w > s->g1 - t + kEps || y + p->h > s->g2 - t + kEps)
        return false;
    // Remnants are skipped, and so is the piece itself, so it can be moved on its own sheet.
    // Pieces that only touch along an edge count as apart.
    for (const Piece& o : pieces(num, false)) {
        if (o.key == key)
            continue;
        const bool apart = x + p->w <= o.x + kEps || o.x + o.w <= x + kEps || y + p->h <= o.y + kEps ||
                           o.y + o.h <= y + kEps;
        if (!apart)
            return false;
    }
    return true;
}

bool Session::place(qint64 key, int num, double x, double y)
{
    // Checked before edit, so a refused move leaves no undo step.
    if (!canPlace(key, num, x, y))
        return false;
    edit([&] {
        m_db.exec(QStringLiteral("update RZDET set XDET = ?, YDET = ?, NUMLST = ? where NBZDET = ?"),
                  {x, y, num, key});
    });
    return true;
}

void Session::sendToStore(qint64 key)
{
    const std::optional<Piece> p = piece(key);
    // Remnants, missing keys and pieces already in the store return without an undo step.
    if (!p || p->isRemnant() || p->numlst == kStore)
        return;
    edit([&] { m_db.exec(QStringLiteral("update RZDET set NUMLST = -1 where NBZDET = ?"), {key}); });
}

bool Session::turn(qint64 key)
{
    // The row is read outside edit but written inside it; the snapshot in edit is taken before
    // body runs, so undo gets the unturned values back.
    RecordSet rs = m_db.select(QStringLiteral("select * from RZDET where NBZDET = ?"), {key});
    if (rs.isEmpty() || std::lround(rs.d("NUMLST")) != kStore)
        return false;
    edit([&] {
        const auto swap = [&](const QString& a, const QString& b) {
            const QVariant va = rs.value(a), vb = rs.value(b);
            rs.set(a, vb);
            rs.set(b, va);
        };
        swap("G1DET", "G2DET");
        swap("GP1", "GP2");
        swap("GPK1", "GPK2");
        const QString pre = rs.str("PRE");
        rs.set("PRE", pre == QLatin1String("G1") ? QStringLiteral("G2") : QStringLiteral("G1"));
        for (const auto& [a, b] : turnedSidePairs())
            swap(a, b);
        QString utk = turnedUtk(rs.str("UTK"));
        // A UTK whose trimmed length is under 7 is reset to seven zeros.
        if (utk.trimmed().size() < 7)
            utk = QStringLiteral("0000000");
        rs.set("UTK", utk);
        // ORN 0 becomes 1, and any other value becomes 0.
        rs.set("ORN", rs.i("ORN") == 0 ? 1 : 0);
        rs.post();
    });
    return true;
}

qint64 Session::addBlank(double width, double height)
{
    qint64 key = 0;
    edit([&] {
        // NUMD is the row count before the insert: with 120 rows the blank gets NUMD 120.
        const int rows = m_db.scalar(QStringLiteral("select count(*) from RZDET")).toInt();
        // "where 0" matches nothing, which gives an empty set with the table's columns to append
        // into.
        RecordSet rs = m_db.select(QStringLiteral("select * from RZDET where 0"));
        rs.append();
        rs.set("NUMLST", kStore);
        rs.set("NUMD", rows);
        rs.set("NZ", QStringLiteral("Склад"));
        rs.set("NP", 1);
        rs.set("G1DET", width);
        rs.set("G2DET", height);
        for (const QString c : {"GP1", "GP2", "GPK1", "GPK2", "XDET", "YDET", "KB", "KC", "KD", "KE", "ORN"})
            rs.set(c, 0);
        rs.set("PRIM", QStringLiteral("Заготовка"));
        rs.set("UTK", QStringLiteral("0000000"));
        rs.set("NBDET", -1);
        rs.post();
        // The key is read after post, once the row has been stored.
        key = rs.i64("NBZDET");
    });
    return key;
}

bool Session::deletePiece(qint64 key)
{
    const std::optional<Piece> p = piece(key);
    if (!p)
        return false;
    // Only blanks (NBDET -1) that are not blocks may be deleted.
    if (!p->isBlank() || p->block) {
        DialogService::current().message(QStringLiteral("Нельзя удалять детали"));
        return false;
    }
    // Any answer other than Yes cancels without an undo step.
    if (DialogService::current().question(QStringLiteral("Вы действительно хотите удалить эту заготовку?")) !=
        Answer::Yes)
        return false;
    edit([&] { m_db.exec(QStringLiteral("delete from RZDET where NBZDET = ?"), {key}); });
    return true;
}

int Session::overlapCheck(const std::function<void(int, int)>& progress)
{
    struct Row {
        qint64 key;
        int numlst;
        double numd, x, y;
    };
    QVector<Row> rows;
    // Only pieces on real sheets (NUMLST > 0) that are not remnants take part. Only top-left
    // corners are compared, not overlapping areas.
    RecordSet rs = m_db.select(QStringLiteral("select * from RZDET where NUMLST > 0 and NBDET <> 0 order by NBZDET"));
    for (rs.first(); !rs.eof(); rs.next())
        rows.append(Row{rs.i64("NBZDET"), int(std::lround(rs.d("NUMLST"))), rs.d("NUMD"), rs.d("XDET"), rs.d("YDET")});
    QVector<qint64> moved;
    QStringList messages;
    int done = 0;
    for (const Row& r : rows) {
        if (progress)
            progress(++done, rows.size());
        if (moved.contains(r.key))
            continue;
        // The scan includes r itself and stops at the first match. With rows keyed 5, 7 and 9 at
        // one corner: 5 finds itself and stops; 7 finds 5 and moves it; 9 skips 5, finds 7 and
        // moves it. Only 9 stays.
        for (const Row& o : rows) {
            if (moved.contains(o.key) || o.numlst != r.numlst || std::abs(o.x - r.x) > kEps ||
                std::abs(o.y - r.y) > kEps)
                continue;
            // The first row found at the same corner.
            if (o.key != r.key) {
                messages << QStringLiteral("Найдено наложение. Детали №-") + fmt::shortest(r.numd) +
                                QStringLiteral("и №-") + fmt::shortest(o.numd) +
                                QStringLiteral(". Последняя отправлена в \"МАГАЗИН\"");
                moved.append(o.key);
            }
            break;
        }
    }
    if (!moved.isEmpty()) {
        // All moves form a single undo step, and the messages are shown only after it commits.
        edit([&] {
            for (qint64 k : moved)
                m_db.exec(QStringLiteral("update RZDET set NUMLST = -1 where NBZDET = ?"), {k});
        });
    }
    for (const QString& m : messages)
        DialogService::current().message(m);
    return moved.size();
}

// ---------------------------------------------------------------- undo

Session::Snapshot Session::snapshot() const
{
    // Copies the three working tables in key order, with the columns the schema lists and values
    // converted by storage::toStored, plus the block state. RPRA is not included.
    Snapshot s;
    s.block = m_block;
    for (const char* name : {"RZLST", "RZDET", "RZBDET"}) {
        TableImage img;
        img.table = QString::fromLatin1(name);
        const TableDef* def = schema::table(img.table);
        for (const ColumnDef& c : def->columns)
            img.columns << c.name;
        RecordSet rs = m_db.select(QStringLiteral("select * from %1 order by %2").arg(img.table, def->key));
        for (rs.first(); !rs.eof(); rs.next()) {
            QVariantList row;
            for (const ColumnDef& c : def->columns)
                row << storage::toStored(c, rs.value(c.name));
            img.rows.append(row);
        }
        s.tables.push_back(std::move(img));
    }
    return s;
}

void Session::restore(const Snapshot& s)
{
    Transaction t(m_db);
    for (const TableImage& img : s.tables) {
        // Each table is emptied and refilled row by row with the column names quoted, all inside
        // one transaction. The block state changes only after the commit.
        m_db.exec(QStringLiteral("delete from %1").arg(img.table));
        QStringList quoted, marks;
        for (const QString& c : img.columns) {
            quoted << QStringLiteral("\"%1\"").arg(c);
            marks << QStringLiteral("?");
        }
        const QString sql =
            QStringLiteral("insert into %1 (%2) values (%3)").arg(img.table, quoted.join(','), marks.join(','));
        for (const QVariantList& row : img.rows)
            m_db.exec(sql, row);
    }
    t.commit();
    m_block = s.block;
}

void Session::edit(const std::function<void()>& body)
{
    // If body throws, the lines after it do not run, so no undo entry is pushed and redo is kept.
    // A successful edit clears redo, since those states branch off an older one.
    Snapshot before = snapshot();
    Transaction t(m_db);
    body();
    t.commit();
    m_undo.push_back(std::move(before));
    m_redo.clear();
}

void Session::undo()
{
    if (m_undo.empty())
        return;
    // The current state goes onto the redo stack, so undo followed by redo returns the same tables
    // and block state.
    Snapshot now = snapshot();
    restore(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(std::move(now));
}

void Session::redo()
{
    if (m_redo.empty())
        return;
    // Mirrors undo: the state being left goes back onto the undo stack.
    Snapshot now = snapshot();
    restore(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back(std::move(now));
}

} // namespace sarnelo::editor
