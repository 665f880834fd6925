/*
 * Reads a DBF file of a laid-out variant into the database within one transaction: one variant
 * row, one section per kind (material type, material and formatted thickness), one sheet row per
 * sheet number of a section, one piece row per record with a nonzero NBVDET, and then the
 * components of block pieces. Columns are copied by name where the file has them. Sections and
 * sheets take their values from the first record that names them; each section's statistics are
 * computed last, before the commit.
 */
#include "VariantImport.h"

#include "VariantStorage.h"
#include "common/Database.h"
#include "common/Format.h"
#include "common/Schema.h"
#include "common/UsageFlags.h"
#include "common/dbf/DbfTable.h"

#include <QDateTime>
#include <QHash>
#include <QMultiHash>

#include <cmath>
#include <vector>

namespace sarnelo {

namespace {

// Columns a piece copies from the file under the same name.
const QStringList& pieceColumns()
{
    // The order here fixes the order of the writer's columns and of the values appended to each
    // row.
    static const QStringList cols = {
        "NUMLST", "G1LST", "G2LST", "G3LST", "TMAT", "MAT", "CNT", "NLS", "NUMD", "NZ", "NP", "G1DET", "G2DET",
        "GP1", "GP2", "GPK1", "GPK2", "XDET", "YDET", "PRIM", "PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD",
        "PFE", "PRE", "KB", "KC", "KD", "KE", "KNB", "KNC", "KND", "KNE", "UTK", "KODAK", "ORN", "UPD", "NPD",
        "UROV", "RROV", "CHBL", "NBDET",
    };
    return cols;
}

// The same for a block's component: the columns the component table has.
const QStringList& componentColumns()
{
    // Built once: the piece columns that the RVBDET table also defines, so a component row never
    // names a column the table lacks.
    static const QStringList cols = [] {
        const TableDef* t = schema::table(QStringLiteral("RVBDET"));
        QStringList c;
        for (const QString& name : pieceColumns())
            if (t->column(name))
                c << name;
        return c;
    }();
    return cols;
}

// The columns of the file among `wanted`, with their field index.
struct Copied {
    QString column;
    QString field;
};

QVector<Copied> presentIn(const dbf::DbfTable& file, const QStringList& wanted)
{
    QVector<Copied> out;
    for (const QString& c : wanted)
        if (file.hasField(c))
            out.append({c, c});
    return out;
}

double num(const dbf::DbfTable& f, int rec, const char* field)
{
    const QString name = QString::fromLatin1(field);
    // A missing field reads as 0, so a file without NBVDET yields no pieces and one without NUMLST
    // stores no sheets.
    return f.hasField(name) ? f.value(rec, name).toDouble() : 0.0;
}

QString text(const dbf::DbfTable& f, int rec, const char* field)
{
    const QString name = QString::fromLatin1(field);
    return f.hasField(name) ? f.value(rec, name).toString() : QString();
}

QString kindKey(const QString& tmat, const QString& mat, double g3)
{
    // The fields are joined by the 0x1F unit separator so that one name's text cannot run into the
    // next; thicknesses that format alike share one key.
    return tmat + QChar(0x1F) + mat + QChar(0x1F) + fmt::thickness(g3);
}

// A block piece written now: the file's key of the block row, its new key and section.
struct RememberedBlock {
    qint64 fileNbvdet = 0;
    qint64 nbvdet = 0;
    qint64 nbvrt = 0;
};

} // namespace

int importRecordCount(const dbf::DbfTable& file)
{
    int n = 0;
    for (int r = 0; r < file.recordCount(); ++r)
        if (!file.isDeleted(r))
            ++n;
    return n;
}

QString importVariantName(const dbf::DbfTable& file)
{
    // The name of the first record not deleted; empty when every record is deleted or the file is
    // empty.
    for (int r = 0; r < file.recordCount(); ++r)
        if (!file.isDeleted(r))
            return text(file, r, "VRT");
    return {};
}

ImportedVariant ImportVariant(const Database& db, const dbf::DbfTable& file)
{
    ImportedVariant result;
    // Every row below is written under this transaction; commit is the last step.
    Transaction t(db);
    const QDateTime now = QDateTime::currentDateTime();

    {
        RowWriter variant(db, QStringLiteral("RVR"), {"VNAME", "OV"});
        // The variant's key is needed by every section, sheet and piece row written after it.
        result.nbvr = variant.insert({importVariantName(file), 0});
    }

    RowWriter sectionWriter(db, QStringLiteral("RVRT"),
                            {"VNAME", "RDATE", "RTIME", "MAT", "TMAT", "G3", "ISPLST", "OSTLST", "OSTDET", "MTD",
                             "LKR", "LREZ", "OV", "NBVR"});
    RowWriter sheetWriter(db, QStringLiteral("RVLST"),
                          {"NUM", "NLS", "G1", "G2", "MAT", "TMAT", "G3", "CNT", "PRIM", "SDET", "SREZ", "SKR", "SOST",
                           "PLDET", "PRDET", "KIM", "NBLST", "NBVR", "NBVRT"});

    const QVector<Copied> pieceCopy = presentIn(file, pieceColumns());
    // NUMPP is written as 0 and the variant and section keys come first, matching the three
    // leading values of each piece row.
    QStringList pieceWriterColumns = {"NUMPP", "NBVR", "NBVRT"};
    for (const Copied& c : pieceCopy)
        pieceWriterColumns << c.column;
    RowWriter pieceWriter(db, QStringLiteral("RVDET"), pieceWriterColumns);

    struct SectionInfo {
        qint64 nbvrt = 0;
        QString tmat, mat;
        double g3 = 0;
    };
    QHash<QString, int> sectionByKind;          // kind -> index in sections
    std::vector<SectionInfo> sections;
    QHash<QString, bool> sheetsStored;          // nbvrt + NUM
    QHash<QString, bool> kindsRegistered;
    std::vector<RememberedBlock> blocks;        // any number of blocks

    for (int rec = 0; rec < file.recordCount(); ++rec) {
        if (file.isDeleted(rec))
            continue;
        // Records with a zero NBVDET are not written as pieces; they may still be read as block
        // components in the second pass.
        const qint64 fileNbvdet = qRound64(num(file, rec, "NBVDET"));
        if (fileNbvdet == 0)
            continue;
        const QString tmat = text(file, rec, "TMAT");
        const QString mat = text(file, rec, "MAT");
        const double g3 = num(file, rec, "G3LST");
        const QString key = kindKey(tmat, mat, g3);

        // The section of the kind, created at its first piece.
        auto it = sectionByKind.constFind(key);
        if (it == sectionByKind.constEnd()) {
            SectionInfo s{0, tmat, mat, g3};
            // The section takes its name, method, edge trim and kerf from the first record of its
            // kind; later records of the kind do not change them.
            s.nbvrt = sectionWriter.insert({text(file, rec, "VRT"), now.date(), now.time(), mat, tmat, g3, 0, 0, 0,
                                            qRound(num(file, rec, "MTD")), num(file, rec, "LKR"),
                                            num(file, rec, "LREZ"), 0, result.nbvr});
            sections.push_back(s);
            it = sectionByKind.insert(key, int(sections.size()) - 1);
        }
        const qint64 nbvrt = sections[size_t(*it)].nbvrt;

        // The sheet the piece lies on, created at its first piece.
        const double numlst = num(file, rec, "NUMLST");
        if (numlst > 0) {
            const int sheetNum = int(std::lround(numlst));
            // Keyed by section and sheet number, since one sheet number may occur in several
            // sections.
            const QString sheetKey = QString::number(nbvrt) + QLatin1Char(':') + QString::number(sheetNum);
            if (!sheetsStored.contains(sheetKey)) {
                const QString nls = text(file, rec, "NLS");
                RecordSet stock = db.select(QStringLiteral("select NBLST, NLS from RLST where OV = 0 and TMAT = ? and "
                                                           "MAT = ? and ") +
                                                thicknessEquals(QStringLiteral("G3")) +
                                                QStringLiteral(" order by NBLST"),
                                            {tmat, mat, g3});
                // Without any stock row of the kind the sheet points to stock key 1; otherwise to
                // the lowest key, or to the row whose NLS equals the file's when there is one.
                qint64 nblst = 1;
                if (!stock.isEmpty()) {
                    stock.first();
                    nblst = stock.i64("NBLST");
                    if (stock.locate({QStringLiteral("NLS")}, {nls}))
                        nblst = stock.i64("NBLST");
                }
                // The sheet's size, count and note come from the first piece on it; the seven
                // columns from SDET to KIM are written as 0.
                sheetWriter.insert({sheetNum, nls, num(file, rec, "G1LST"), num(file, rec, "G2LST"), mat, tmat, g3,
                                    qRound(num(file, rec, "CNT")), text(file, rec, "PRIM"), 0, 0, 0, 0, 0, 0, 0, nblst,
                                    result.nbvr, nbvrt});
                sheetsStored.insert(sheetKey, true);
                ++result.sheets;
            }
        }

        QVariantList values = {0, result.nbvr, nbvrt};
        for (const Copied& c : pieceCopy)
            values << file.value(rec, c.field);
        const qint64 nbvdet = pieceWriter.insert(values);
        ++result.pieces;

        if (!kindsRegistered.contains(key)) {
            // AddGrpUsed runs once per kind, at its first piece.
            AddGrpUsed(db, tmat, mat, g3);
            kindsRegistered.insert(key, true);
        }

        if (file.hasField(QStringLiteral("CHBL")) && file.value(rec, QStringLiteral("CHBL")).toBool()) {
            // The file's key is kept to find the components, the new key to link them.
            blocks.push_back({fileNbvdet, nbvdet, nbvrt});
            ++result.blocks;
        }
    }

    // The components of every block, found by the block row's key in the file.
    if (!blocks.empty() && file.hasField(QStringLiteral("NBVBDET"))) {
        QMultiHash<qint64, int> componentsOf;
        // Walking backwards and inserting means values() lists a block's components in file order.
        for (int rec = file.recordCount() - 1; rec >= 0; --rec) {
            if (file.isDeleted(rec))
                continue;
            const qint64 owner = qRound64(num(file, rec, "NBVBDET"));
            if (owner != 0)
                componentsOf.insert(owner, rec);   // values() returns the last inserted first
        }
        const QVector<Copied> compCopy = presentIn(file, componentColumns());
        QStringList compColumns = {"NUMPP", "NBVDET", "NBVR", "NBVRT"};
        for (const Copied& c : compCopy)
            compColumns << c.column;
        RowWriter compWriter(db, QStringLiteral("RVBDET"), compColumns);
        for (const RememberedBlock& b : blocks) {
            // A block with no component records in the file gets none.
            const QList<int> recs = componentsOf.values(b.fileNbvdet);
            for (int rec : recs) {
                // Each component links to the block's new piece key, not to the file's.
                QVariantList values = {0, b.nbvdet, result.nbvr, b.nbvrt};
                for (const Copied& c : compCopy)
                    values << file.value(rec, c.field);
                compWriter.insert(values);
                ++result.components;
            }
        }
    }

    for (const SectionInfo& info : sections) {
        Section s;
        s.db = db;
        s.nbvr = result.nbvr;
        s.nbvrt = info.nbvrt;
        s.tmat = info.tmat;
        s.mat = info.mat;
        s.g3 = info.g3;
        // The kind's stock total over RLST rows with OV 0; coalesce gives 0 when there are none.
        const int total = db.scalar(QStringLiteral("select coalesce(sum(CNT), 0) from RLST where OV = 0 and TMAT = ? "
                                                   "and MAT = ? and ") +
                                        thicknessEquals(QStringLiteral("G3")),
                                    {info.tmat, info.mat, info.g3})
                              .toInt();
        SectionStatistics(s, total);
    }
    result.sections = int(sections.size());
    t.commit();
    return result;
}

} // namespace sarnelo
