/*
 * Holds the process-wide part and sheet card fields and moves rows between them and the database.
 * copyPart and copySheet turn the current RecordSet row into text fields; pastePart and pasteSheet
 * read those texts back and append one row to RDET or RLST. Every field goes through a
 * NumberReader, which only notes the first bad number or count while reading goes on. Only after
 * all fields are read does failed() report one message and stop the paste, so a bad field means
 * nothing is written. appendRow does the write in a transaction and returns the key the new row
 * received.
 */
#include "CardInputs.h"

#include "common/Database.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/InputRules.h"

namespace sarnelo {

PartInputs& partCardInputs()
{
    // A function-local static: one instance per process, built on the first call, so the fields
    // outlive each opening of the card.
    static PartInputs inputs;
    return inputs;
}

SheetInputs& sheetCardInputs()
{
    static SheetInputs inputs;
    return inputs;
}

namespace {

// Side index 0..3 maps to the column suffix, so col("K", 2) gives "KD" and col("PA", 0) gives
// "PAB".
const char* const kSideLetters[kSides] = {"B", "C", "D", "E"};

QString col(const char* prefix, int side)
{
    return QString::fromLatin1(prefix) + QLatin1String(kSideLetters[side]);
}

// Formats the column's number with the given picture of fmt::number; pictures "#.00" and "0.###"
// are passed by the copies below.
QString num(const RecordSet& r, const QString& column, const char* picture)
{
    return fmt::number(r.d(column), QString::fromLatin1(picture));
}

// Number fields are read as the cards read them; an empty field counts as 0.
struct NumberReader {
    QString badField;
    // Blank or whitespace-only text reads as 0 with no error; on a parse failure only the first
    // failing caption is kept, and reading continues so later fields are still evaluated.
    double operator()(const QString& text, const char* caption)
    {
        if (text.trimmed().isEmpty())
            return 0;
        double v = 0;
        if (!fmt::parseNumber(text, &v) && badField.isEmpty())
            badField = QString::fromUtf8(caption);
        return v;
    }
    // A count follows the count rule of every entry (whole, 0 to the limit).
    int count(const QString& text, const char* caption)
    {
        int n = 0;
        QString message;
        // A count message is kept only when no earlier count problem and no bad number field was
        // noted, so just one problem survives.
        if (!readCount(text, QString::fromUtf8(caption), &n, &message) && problem.isEmpty() && badField.isEmpty())
            problem = message;
        return n;
    }
    bool failed() const
    {
        // A bad number field is reported before a count problem, and only one dialog is shown per
        // paste.
        if (!badField.isEmpty()) {
            DialogService::current().error(QStringLiteral("Значение поля «%1» не является числом").arg(badField));
            return true;
        }
        if (!problem.isEmpty()) {
            DialogService::current().error(problem);
            return true;
        }
        return false;
    }
    QString problem;
};

int appendRow(const Database& db, const QString& table, const QString& key, const QVariantList& pairs)
{
    Transaction t(db);
    // The select only serves to get a record set of the table to append the new row to.
    RecordSet rs = db.select(QStringLiteral("select * from %1 where %2 = -1").arg(table, key));
    rs.append();
    // pairs alternates column name and value; the i + 1 bound drops a trailing name without a
    // value.
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        rs.set(pairs[i].toString(), pairs[i + 1]);
    rs.post();
    // The key is read after post, so it is the value stored for the new row, and the transaction
    // commits only after that.
    const int id = rs.i(key);
    t.commit();
    return id;
}

} // namespace

void copyPart(const RecordSet& p, PartInputs& in)
{
    const auto s = [&](const char* c) { return p.str(QString::fromLatin1(c)); };
    const auto size = [&](const char* c) { return num(p, QString::fromLatin1(c), "#.00"); };
    in.order = s("CUSTNUM");
    // The card's own picture of part numbers, so that 12.05 stays 12.05.
    in.number = num(p, QStringLiteral("NP"), "0.###");
    in.g1 = size("G1");
    in.g2 = size("G2");
    in.gp1 = size("GP1");
    in.gp2 = size("GP2");
    in.gpk1 = size("GPK1");
    in.gpk2 = size("GPK2");
    in.gd1 = size("GD1");
    in.gd2 = size("GD2");
    in.g3 = size("G3");
    in.tmat = s("TMAT");
    in.mat = s("MAT");
    in.count = QString::number(p.i(QStringLiteral("CNT")));
    // Clamps a stored CUSTID into the card's three orientations: 5 becomes 2, -1 becomes 0.
    in.orientation = qBound(0, p.i(QStringLiteral("CUSTID")), 2);
    in.prim = s("PRIM");
    for (int i = 0; i < kSides; ++i) {
        in.grooveA[i] = p.str(col("PA", i));
        in.grooveF[i] = p.str(col("PF", i));
        in.edge[i] = num(p, col("K", i), "0.00");
        in.edgeName[i] = p.str(col("KN", i));
    }
    // Cut to the 50 characters the card holds.
    in.utk = s("UTK").left(50);
    in.kodak = s("KODAK");
    in.filled = true;
}

int pastePart(const Database& db, const PartInputs& in, int list)
{
    // Nothing was ever copied: returns 0 without a dialog.
    if (!in.filled)
        return 0;
    NumberReader n;
    // All values are built first; a bad field only marks the reader, and the check comes after the
    // edge loop so edge thicknesses are included.
    QVariantList v = {
        QStringLiteral("CUSTNUM"), in.order,
        QStringLiteral("NP"), n(in.number, "Номер детали"),
        QStringLiteral("G1"), n(in.g1, "Длина заготовки"),
        QStringLiteral("G2"), n(in.g2, "Ширина заготовки"),
        QStringLiteral("GP1"), n(in.gp1, "Припуск по длине"),
        QStringLiteral("GP2"), n(in.gp2, "Припуск по ширине"),
        QStringLiteral("GPK1"), n(in.gpk1, "Припуск крив. по длине"),
        QStringLiteral("GPK2"), n(in.gpk2, "Припуск крив. по ширине"),
        QStringLiteral("GD1"), n(in.gd1, "Длина детали"),
        QStringLiteral("GD2"), n(in.gd2, "Ширина детали"),
        QStringLiteral("G3"), n(in.g3, "Толщина"),
        QStringLiteral("TMAT"), in.tmat,
        QStringLiteral("MAT"), in.mat,
        QStringLiteral("CNT"), n.count(in.count, "Количество"),
        QStringLiteral("CUSTID"), in.orientation,
        QStringLiteral("PRIM"), in.prim,
        QStringLiteral("UTK"), in.utk,
        QStringLiteral("KODAK"), in.kodak,
        QStringLiteral("CODEIZD"), 0,
        QStringLiteral("MATID"), 0,
        QStringLiteral("TMATID"), 0,
        QStringLiteral("OV"), list,
    };
    for (int i = 0; i < kSides; ++i) {
        v << col("PA", i) << in.grooveA[i] << col("PF", i) << in.grooveF[i];
        v << col("K", i) << n(in.edge[i], "Толщина кромки") << col("KN", i) << in.edgeName[i];
    }
    // Any bad field stops here, before the transaction, so no partial row is written.
    if (n.failed())
        return 0;
    return appendRow(db, QStringLiteral("RDET"), QStringLiteral("NBDET"), v);
}

void copySheet(const RecordSet& s, SheetInputs& in)
{
    in.nls = s.str(QStringLiteral("NLS"));
    in.g1 = num(s, QStringLiteral("G1"), "#.00");
    in.g2 = num(s, QStringLiteral("G2"), "#.00");
    in.tmat = s.str(QStringLiteral("TMAT"));
    in.mat = s.str(QStringLiteral("MAT"));
    in.g3 = num(s, QStringLiteral("G3"), "#.00");
    in.count = QString::number(s.i(QStringLiteral("CNT")));
    in.prim = s.str(QStringLiteral("PRIM"));
    // VID 2 becomes status 1 and any other VID becomes 0; paste writes status + 1, so a copied VID
    // 3 pastes back as VID 1.
    in.status = s.i(QStringLiteral("VID")) == 2 ? 1 : 0;
    // The caption is cleared and the paste writes an empty NUMCELL, so a pasted sheet has no
    // storage cell.
    in.cellCaption.clear();
    in.filled = true;
}

int pasteSheet(const Database& db, const SheetInputs& in, int list)
{
    if (!in.filled)
        return 0;
    NumberReader n;
    const QVariantList v = {
        QStringLiteral("NUMCELL"), QString(),
        QStringLiteral("NLS"), in.nls,
        QStringLiteral("G1"), n(in.g1, "Длина мм."),
        QStringLiteral("G2"), n(in.g2, "Ширина мм."),
        QStringLiteral("MAT"), in.mat,
        QStringLiteral("TMAT"), in.tmat,
        QStringLiteral("G3"), n(in.g3, "Толщина мм."),
        QStringLiteral("CNT"), n.count(in.count, "Количество шт."),
        QStringLiteral("PRIM"), in.prim,
        QStringLiteral("OV"), list,
        QStringLiteral("VID"), in.status + 1,
        // The status text follows the status, as the sheet card writes it:
        // a pasted sheet must not show an empty status column.
        QStringLiteral("LO"), in.status == 1 ? QStringLiteral("Остаток") : QStringLiteral("Лист"),
    };
    if (n.failed())
        return 0;
    return appendRow(db, QStringLiteral("RLST"), QStringLiteral("NBLST"), v);
}

} // namespace sarnelo
