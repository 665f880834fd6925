/*
 * Builds the SQL selections and display strings for browsing stored cutting variants, and performs
 * their deletes and remnant recomputation. Each query builder returns a Selection, which is SQL
 * text plus positional parameters in the order of its placeholders, for the caller to open on a
 * Database. loadMapPieces opens piecesQuery for one sheet and converts each row through
 * mapPieceFrom. pieceKind and pieceCellColours classify and colour the same piece rows. The delete
 * and recompute functions each do all their writes inside one Transaction that is committed only
 * after the last step.
 */
#include "VariantQueries.h"

#include "common/Files.h"
#include "common/Format.h"
#include "common/Turning.h"
#include "common/UsageFlags.h"
#include "cutting/Remnants.h"
#include "cutting/RunReporter.h"

#include <QFileInfo>

namespace sarnelo {

QStringList variantListItems()
{
    return {QStringLiteral("Текущие"), QStringLiteral("Архивные")};
}

QStringList pieceFilterItems()
{
    return {QStringLiteral("Все"), QStringLiteral("Детали"), QStringLiteral("Блоки"), QStringLiteral("Остатки"),
            QStringLiteral("НРД")};
}

Selection variantsQuery(int list)
{
    return {QStringLiteral("select * from RVR where OV = ? order by NBVR"), {list}};
}

Selection sectionsQuery(int list, qint64 nbvr)
{
    Selection s{QStringLiteral("select * from RVRT where OV = ?"), {list}};
    // A zero or negative nbvr adds no variant condition, so every section of the list is selected;
    // the parameter is appended only together with its placeholder.
    if (nbvr > 0) {
        s.sql += QStringLiteral(" and NBVR = ?");
        s.params << nbvr;
    }
    s.sql += QStringLiteral(" order by VNAME, TMAT, ISPLST desc, OSTDET, NBVRT");
    return s;
}

Selection sheetsQuery(qint64 nbvrt)
{
    return {QStringLiteral("select * from RVLST where NBVRT = ? order by NUM, NBVLST"), {nbvrt}};
}

Selection piecesQuery(qint64 nbvrt, std::optional<int> sheetNum, PieceFilter filter)
{
    // Each optional condition below is ANDed after NBVRT, and params grow only when a '?' is
    // added, so the list stays aligned with the placeholders.
    Selection s{QStringLiteral("select * from ") + piecesWithPartsSource() + QStringLiteral(" where NBVRT = ?"), {nbvrt}};
    if (sheetNum) {
        s.sql += QStringLiteral(" and NUMLST = ?");
        s.params << *sheetNum;
    }
    switch (filter) {
    case PieceFilter::All:
        break;
    // The filters can overlap: NBDET <> 0 still includes block rows and rows with NUMLST = -1.
    case PieceFilter::Parts:
        s.sql += QStringLiteral(" and NBDET <> 0");
        break;
    case PieceFilter::Blocks:
        s.sql += QStringLiteral(" and CHBL <> 0");
        break;
    case PieceFilter::Remnants:
        s.sql += QStringLiteral(" and NBDET = 0");
        break;
    case PieceFilter::Unplaced:
        // -1 is the same sheet value that pieceKind treats as Unplaced.
        s.sql += QStringLiteral(" and NUMLST = -1");
        break;
    }
    s.sql += QStringLiteral(" order by NUMD, NBVDET");
    return s;
}

Selection blockPartsQuery(qint64 nbvrt, qint64 nbvdet)
{
    return {QStringLiteral("select * from RVBDET where NBVRT = ? and NBVDET = ? order by NBVBDET"), {nbvrt, nbvdet}};
}

QString variantName(const Database& db, qint64 nbvr)
{
    return db.scalar(QStringLiteral("select VNAME from RVR where NBVR = ?"), {nbvr}).toString();
}

QString methodHint(int mtd)
{
    // An unknown method yields an empty string, so sectionHint then starts directly with the
    // edge-trim bracket.
    switch (mtd) {
    case 0:
        return QStringLiteral("Метод раскроя: [ Поперечный ]");
    case 1:
        return QStringLiteral("Метод раскроя: [ Продольный ]");
    case 2:
        return QStringLiteral("Метод раскроя: [ Смешанный  ]");
    case 3:
        return QStringLiteral("Метод раскроя: [ Погонажный ]");
    case 4:
        return QStringLiteral("Метод раскроя: [ Наилучший раскрой ]");
    default:
        return {};
    }
}

QString sectionHint(int mtd, double lkr, double lrez)
{
    return methodHint(mtd) + QStringLiteral("[ Обход по краю =") + fmt::number(lkr, QStringLiteral("0.00")) +
           QStringLiteral(" мм. ]") + QStringLiteral("[ Ширина реза =") + fmt::number(lrez, QStringLiteral("0.00")) +
           QStringLiteral(" мм. ]");
}

double ownLength(const RecordSet& piece)
{
    // liesTurned picks the column: for a turned piece the length is read from G2DET, and ownWidth
    // mirrors this with G1DET.
    return piece.d(liesTurned(piece) ? QStringLiteral("G2DET") : QStringLiteral("G1DET"));
}

double ownWidth(const RecordSet& piece)
{
    return piece.d(liesTurned(piece) ? QStringLiteral("G1DET") : QStringLiteral("G2DET"));
}

PieceKind pieceKind(const RecordSet& piece)
{
    // The order of the checks decides overlaps: a row with CHBL set and NBDET 0 is a Block, and a
    // remnant with NUMLST -1 is still a Remnant.
    if (piece.b("CHBL"))
        return PieceKind::Block;
    if (piece.i64("NBDET") == 0)
        return PieceKind::Remnant;
    if (piece.d("NUMLST") == -1)
        return PieceKind::Unplaced;
    return PieceKind::Part;
}

CellColours pieceCellColours(PieceKind kind, const MapColours& c)
{
    // The palette flags choose only between white and black label text; unplaced pieces ignore the
    // palette.
    const auto label = [](bool white) { return white ? QColor(Qt::white) : QColor(Qt::black); };
    switch (kind) {
    case PieceKind::Block:
        return {c.block, label(c.blockWhite)};
    case PieceKind::Remnant:
        return {c.remnant, label(c.remnantWhite)};
    case PieceKind::Unplaced:
        return {QColor(Qt::red), QColor(Qt::white)};
    case PieceKind::Part:
        return {c.part, label(c.partWhite)};
    }
    // Reached only for a value outside the enum.
    return {QColor(Qt::white), QColor(Qt::black)};
}

QString sheetLine(int num, int sheets, double g1, double g2, double yield, int parts, int remnants)
{
    QString line = QStringLiteral("Лист %1 из %2   ").arg(num).arg(sheets) + fmt::shortest(g1) + QStringLiteral(" × ") +
                   fmt::shortest(g2) + QStringLiteral(" мм   выход ") + fmt::number(yield, QStringLiteral("0.0")) +
                   QStringLiteral(" %   деталей %1").arg(parts);
    // A zero or negative remnant count leaves the suffix off.
    if (remnants > 0)
        line += QStringLiteral(", остатков %1").arg(remnants);
    return line;
}

QString unplacedWarning(int count)
{
    return QStringLiteral("Не размещено деталей: %1").arg(count);
}

MapPieceRow mapPieceFrom(const RecordSet& rs)
{
    MapPieceRow row;
    row.piece.x = rs.d("XDET");
    row.piece.y = rs.d("YDET");
    row.piece.w = rs.d("G1DET");
    row.piece.h = rs.d("G2DET");
    row.piece.remnant = rs.i64("NBDET") == 0;
    row.piece.block = rs.b("CHBL");
    row.numd = rs.d("NUMD");
    row.piece.label = fmt::shortest(row.numd);
    row.nbvdet = rs.i64("NBVDET");
    // The size the workshop checks: the cut size less the allowances.
    if (rs.hasColumn(QStringLiteral("GP1"))) {
        // Example: w 600, GP1 2, GPK1 1 gives finishedW 597. This block runs only when GP1 is
        // present, and it also reads GP2, GPK1 and GPK2.
        row.piece.finishedW = row.piece.w - rs.d("GP1") - rs.d("GPK1");
        row.piece.finishedH = row.piece.h - rs.d("GP2") - rs.d("GPK2");
    }
    // Texture code 0 or 1: the part is laid with the grain along the sheet.
    if (rs.hasColumn(QStringLiteral("ORN")))
        row.piece.grain = !row.piece.remnant && (rs.i("ORN") == 0 || rs.i("ORN") == 1);
    // edges[0..3] follow sides B, C, D, E. A side is edged when its K value is nonzero or its KN
    // text is non-blank; a missing K column leaves that edge at its default.
    static const char* const kSides[4] = {"B", "C", "D", "E"};
    for (int i = 0; i < 4; ++i) {
        const QString side = QLatin1String(kSides[i]);
        if (rs.hasColumn(QStringLiteral("K") + side))
            row.piece.edges[i] = rs.d(QStringLiteral("K") + side) != 0 ||
                                 !rs.str(QStringLiteral("KN") + side).trimmed().isEmpty();
    }
    return row;
}

QVector<MapPieceRow> loadMapPieces(const Database& db, qint64 nbvrt, int sheetNum)
{
    QVector<MapPieceRow> out;
    // The sheet number is always given here, so the selection is one sheet with no kind filter,
    // ordered by NUMD.
    RecordSet rs = piecesQuery(nbvrt, sheetNum, PieceFilter::All).open(db);
    out.reserve(rs.count());
    for (rs.first(); !rs.eof(); rs.next())
        out.append(mapPieceFrom(rs));
    return out;
}

QString kindPicturePath(const Database& db, const QString& libDir, const QString& tmat, const QString& mat, double g3)
{
    // thicknessEquals supplies the G3 condition bound to g3. Rows are ordered by NBGRP, and the
    // name is trimmed before it is tested.
    const QString file = db.scalar(QStringLiteral("select PICFILE from RGRP where TMAT = ? and MAT = ? and ") +
                                       thicknessEquals(QStringLiteral("G3")) + QStringLiteral(" order by NBGRP"),
                                   {tmat, mat, g3})
                             .toString()
                             .trimmed();
    if (file.isEmpty())
        return {};
    const QString upper = file.toUpper();
    // contains rather than an extension match, so the marker may appear anywhere in the
    // upper-cased name.
    if (!upper.contains(QLatin1String(".WMF")) && !upper.contains(QLatin1String(".JPG")))
        return {};
    const QString path = files::findNoCase(files::withSeparator(libDir), file);
    // The resolved path is returned only when QFileInfo reports a regular file.
    return QFileInfo(path).isFile() ? path : QString();
}

namespace {

// Child tables of a variant, each deleted by NBVR before the RVR row itself.
const char* const kVariantTables[] = {"RVDET", "RVBDET", "RVLST", "RVRT"};

} // namespace

bool deleteVariant(const Database& db, qint64 nbvr)
{
    Transaction t(db);
    // A missing variant returns false before anything is deleted and without a commit.
    if (db.scalar(QStringLiteral("select count(*) from RVR where NBVR = ?"), {nbvr}).toInt() == 0)
        return false;
    for (const char* table : kVariantTables)
        db.exec(QStringLiteral("delete from %1 where NBVR = ?").arg(QLatin1String(table)), {nbvr});
    db.exec(QStringLiteral("delete from RVR where NBVR = ?"), {nbvr});
    t.commit();
    return true;
}

int deleteAllVariants(const Database& db, int list, RunReporter* progress)
{
    Transaction t(db);
    // The count is read before the deletes, so the return value is the number of variants removed.
    // RVR must go last, because the child deletes find their NBVRs through a subselect on RVR.
    const int count = db.scalar(QStringLiteral("select count(*) from RVR where OV = ?"), {list}).toInt();
    int step = 0;
    for (const char* table : kVariantTables) {
        db.exec(QStringLiteral("delete from %1 where NBVR in (select NBVR from RVR where OV = ?)")
                    .arg(QLatin1String(table)),
                {list});
        if (progress) {
            // The step runs 1 through 4, one per child table.
            progress->gauge2(++step, 4);
            progress->processEvents();
        }
    }
    db.exec(QStringLiteral("delete from RVR where OV = ?"), {list});
    t.commit();
    return count;
}

int recomputeRemnants(const Database& db, qint64 nbvrt, std::optional<int> sheetNum, RemnantDirection direction,
                      RunReporter* progress)
{
    // The sheets are read before the transaction opens, so a section without sheets returns 0
    // without one.
    RecordSet sheets = sheetsQuery(nbvrt).open(db);
    if (sheets.isEmpty())
        return 0;
    const RemnantCut cut = direction == RemnantDirection::Across ? RemnantCut::Across : RemnantCut::Along;
    Transaction t(db);
    int done = 0;
    // The given sheet number is not checked against the loaded sheets; the call counts as one
    // sheet done.
    if (sheetNum) {
        if (progress)
            progress->gauge2(1, 2);
        ExtractRemnants(db, nbvrt, *sheetNum, cut);
        done = 1;
        if (progress)
            progress->gauge2(2, 2);
    } else {
        const int total = sheets.count();
        for (sheets.first(); !sheets.eof(); sheets.next()) {
            // Each sheet is recomputed by its NUM, in the NUM order of sheetsQuery.
            ExtractRemnants(db, nbvrt, sheets.i("NUM"), cut);
            ++done;
            if (progress) {
                progress->gauge2(done, total);
                progress->processEvents();
            }
        }
    }
    t.commit();
    return done;
}

int removeRemnants(const Database& db, qint64 nbvrt, std::optional<int> sheetNum)
{
    // Remnant rows are those with NBDET = 0; the count returned is whatever exec reports.
    if (sheetNum)
        return db.exec(QStringLiteral("delete from RVDET where NBVRT = ? and NBDET = 0 and NUMLST = ?"),
                       {nbvrt, *sheetNum});
    return db.exec(QStringLiteral("delete from RVDET where NBVRT = ? and NBDET = 0"), {nbvrt});
}

} // namespace sarnelo
