/*
 * Imports the design program's exchange DBF of parts into RDET. Every non-deleted row is first
 * checked with cadRowProblem against the allowances from RCNF, so a bad row stops the import
 * before anything is asked or written. If parts for the order already exist, the user is asked
 * whether to replace them. Then, in one transaction, the old parts are deleted, each row is
 * appended by appendPart, and linkBlocks joins block members to their blocks. Finally the file is
 * deleted. CadRow reads columns by name and yields empty or zero for missing ones, so version-2
 * files without the version-3 columns load through the same code.
 */
#include "CadImport.h"

#include "common/Database.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/UsageFlags.h"
#include "common/dbf/DbfTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <cmath>
#include <utility>
#include <optional>

namespace sarnelo {

namespace {

// Grain 0 gives "В" and 1 gives "П". Any other value, which is 2 as cadGrain returns it, gives
// "=".
QString orientationText(int grain)
{
    return grain == 0 ? QStringLiteral("В") : grain == 1 ? QStringLiteral("П") : QStringLiteral("=");
}

// The note of a linear part: the ends' treatment read from the first
// characters of PAB and PAC and the offset in DBX.
QString linearNote(const QString& pab, const QString& pac, double dbx)
{
    // For example, PAB "2", PAC "3" and DBX 0 give "Обработка EC2-EB3-". An empty PAB compares
    // unequal to "0", so it adds "EC-".
    QString note = QStringLiteral("Обработка ");
    const QString b = pab.left(1);
    const QString c = pac.left(1);
    if (b != QLatin1String("0"))
        note += QStringLiteral("EC") + b + QLatin1Char('-');
    if (c != QLatin1String("0"))
        note += QStringLiteral("EB") + c + QLatin1Char('-');
    if (dbx != 0)
        note += QLatin1Char('E') + fmt::number(dbx, QStringLiteral("0.#"));
    return note;
}

// These groove columns are copied from the file for panels and blanked for linear parts.
const char* const kGrooves[] = {"PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE"};
const char* const kSides[] = {"B", "C", "D", "E"};

// The part number: "." only, as the design program writes it.
std::optional<double> partNumber(const CadRow& row)
{
    bool ok = false;
    const double np = row.text("NP").trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(np))
        return std::nullopt;
    return np;
}

// Appends the part of one exchange row (checked by cadRowProblem); returns its key.
int appendPart(const Database& db, RecordSet& rs, const CadRow& row, const CadAllowances& allow, int* blockNumber)
{
    // Rows reach here only after cadRowProblem has accepted their NP, so the fallback 0 is not
    // used on the import path.
    const double np = partNumber(row).value_or(0);

    const int grain = cadGrain(row.text("CUSTID"));
    // A CODEIZD that rounds to 3 marks a linear part. It is stored as CODEIZD 1, and every other
    // value is stored as 0.
    const bool linear = CadRow::roundWhole(row.number("CODEIZD")) == 3;
    const QString utk = row.text("UTK");
    // A UTK starting with "1" marks a curved part. It stores PK "Ф" instead of "П" and lets the
    // curved allowances apply in cadPartSizes.
    const bool curved = utk.left(1) == QLatin1String("1");
    const int g3 = row.whole("G3");
    const QString tmat = row.text("TMAT");
    const QString mat = row.text("MAT");
    const CadSizes sz = cadPartSizes(row, curved, allow);
    const double gd1 = sz.gd1, gd2 = sz.gd2, g1 = sz.g1, g2 = sz.g2, gp1 = sz.gp1, gp2 = sz.gp2,
                 gpk1 = sz.gpk1, gpk2 = sz.gpk2;

    rs.append();
    rs.set(QStringLiteral("CUSTID"), grain);
    rs.set(QStringLiteral("ORN"), orientationText(grain));
    rs.set(QStringLiteral("CUSTNUM"), row.text("CUSTNUM"));
    rs.set(QStringLiteral("CODEIZD"), linear ? 1 : 0);
    rs.set(QStringLiteral("NP"), np);
    rs.set(QStringLiteral("GD1"), gd1);
    rs.set(QStringLiteral("GD2"), gd2);
    rs.set(QStringLiteral("G1"), g1);
    rs.set(QStringLiteral("G2"), g2);
    rs.set(QStringLiteral("GP1"), gp1);
    rs.set(QStringLiteral("GP2"), gp2);
    rs.set(QStringLiteral("GPK1"), gpk1);
    rs.set(QStringLiteral("GPK2"), gpk2);
    rs.set(QStringLiteral("MAT"), mat);
    rs.set(QStringLiteral("TMAT"), tmat);
    rs.set(QStringLiteral("MATID"), row.whole("MATID"));
    rs.set(QStringLiteral("TMATID"), row.whole("TMATID"));
    rs.set(QStringLiteral("G3"), g3);
    rs.set(QStringLiteral("CNT"), row.whole("COUNT"));
    rs.set(QStringLiteral("PRE"), row.text("PRE"));
    // For each side B..E, the edge thickness K<side> and edge name KN<side> are copied.
    for (const char* s : kSides) {
        rs.set(QStringLiteral("K") + QLatin1String(s), row.number((QByteArray("K") + s).constData()));
        rs.set(QStringLiteral("KN") + QLatin1String(s), row.text((QByteArray("KN") + s).constData()));
    }
    rs.set(QStringLiteral("UTK"), utk);
    rs.set(QStringLiteral("PK"), curved ? QStringLiteral("Ф") : QStringLiteral("П"));
    rs.set(QStringLiteral("DBY"), row.number("DBY"));
    for (const char* c : {"UPD", "NPD", "UROV", "RROV"})
        rs.set(QString::fromLatin1(c), row.whole(c));
    rs.set(QStringLiteral("KODAK"), row.text("KODAK"));
    rs.set(QStringLiteral("OV"), 0);
    // A nonzero NBL makes the part a block head, with CHBL true and the name "Блок № n". NDB goes
    // into NBBL as the file's block number, and linkBlocks replaces it with the block's key.
    const int nbl = row.whole("NBL");
    rs.set(QStringLiteral("NBL"), nbl);
    rs.set(QStringLiteral("NBBL"), row.whole("NDB"));
    rs.set(QStringLiteral("CHBL"), nbl != 0);
    rs.set(QStringLiteral("NAMEVID"),
           nbl != 0 ? QStringLiteral("Блок № ") + QString::number(nbl) : QStringLiteral("Деталь"));
    // For a linear part, the note is built from PAB, PAC and DBX. The grooves and PRE are then
    // cleared, and DBX is stored as 0 because its value now lives in the note.
    if (linear) {
        rs.set(QStringLiteral("PRIM"), linearNote(row.text("PAB"), row.text("PAC"), row.number("DBX")));
        rs.set(QStringLiteral("NAMEVID"), QStringLiteral("Длинномер"));
        for (const char* g : kGrooves)
            rs.set(QString::fromLatin1(g), QString());
        rs.set(QStringLiteral("PRE"), QString());
        rs.set(QStringLiteral("DBX"), 0);
    } else {
        rs.set(QStringLiteral("PRIM"), row.text("PRIM"));
        for (const char* g : kGrooves)
            rs.set(QString::fromLatin1(g), row.text(g));
        rs.set(QStringLiteral("DBX"), row.number("DBX"));
    }
    rs.post();
    *blockNumber = nbl;

    AddGrpUsed(db, tmat, mat, g3, linear);
    for (const char* s : kSides)
        AddKrom(db, row.text((QByteArray("KN") + s).constData()), row.number((QByteArray("K") + s).constData()));
    // The returned key is NBDET as the record set holds it after post.
    return rs.i(QStringLiteral("NBDET"));
}

// Members name their block by its number in the file; linked after all rows,
// so a member may come before its block. The first block of a number wins.
void linkBlocks(const Database& db, const QVector<QPair<int, int>>& blocks, const QVector<int>& imported)
{
    // Only parts with a nonzero NBBL are members. Each member takes the first block with the same
    // file number: a member with NBBL 4 and a block of number 4 whose key is 120 ends with NBL 4
    // and NBBL 120. A member with no matching block keeps its file number in NBBL.
    if (blocks.isEmpty())
        return;
    for (int key : imported) {
        RecordSet part = db.select(QStringLiteral("select * from RDET where NBDET=? and NBBL<>0"), {key});
        if (part.isEmpty())
            continue;
        const int number = part.i(QStringLiteral("NBBL"));
        for (const auto& [blockNumber, blockKey] : blocks) {
            if (blockNumber != number)
                continue;
            part.edit();
            part.set(QStringLiteral("NBL"), blockNumber);
            part.set(QStringLiteral("NBBL"), blockKey);
            part.set(QStringLiteral("NAMEVID"),
                     QStringLiteral("Блок № ") + QString::number(blockNumber) + QStringLiteral(" Деталь блока"));
            part.post();
            break;
        }
    }
}

} // namespace

// A column absent from the table reads as an empty string, as in a version-2 file without RROV.
QString CadRow::text(const char* column) const
{
    const QString name = QString::fromLatin1(column);
    if (!m_table.hasField(name))
        return {};
    return m_table.value(m_record, name).toString();
}

// A column absent from the table reads as 0.
double CadRow::number(const char* column) const
{
    const QString name = QString::fromLatin1(column);
    if (!m_table.hasField(name))
        return 0;
    return m_table.value(m_record, name).toDouble();
}

// std::lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int CadRow::roundWhole(double v) { return int(std::lround(v)); }

// Surrounding spaces are ignored, so " 1 " gives 1. Empty text or anything other than "0" or "1"
// gives 2.
int cadGrain(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("0"))
        return 0;
    if (t == QLatin1String("1"))
        return 1;
    return 2;
}

// Only the first RCNF row is read. With no row, the allowances keep their defaults.
CadAllowances readCadAllowances(const Database& db)
{
    CadAllowances a;
    RecordSet cnf = db.select(QStringLiteral("select * from RCNF"));
    if (cnf.isEmpty())
        return a;
    a.delta = cnf.b(QStringLiteral("ChDelta"));
    a.deltaK = cnf.b(QStringLiteral("ChDeltaK"));
    a.g1 = cnf.d(QStringLiteral("DeltaG1"));
    a.g2 = cnf.d(QStringLiteral("DeltaG2"));
    a.k1 = cnf.d(QStringLiteral("DeltaKG1"));
    a.k2 = cnf.d(QStringLiteral("DeltaKG2"));
    return a;
}

// Net sizes are the file sizes minus the edges: G1 720 with KB 2 and KC 2 gives gd1 716. With
// DeltaG1 5 enabled, g1 becomes 721. For a curved part with ChDeltaK set, DeltaKG1 is added on
// top. The gp and gpk fields are filled only when their allowance applies.
CadSizes cadPartSizes(const CadRow& row, bool curved, const CadAllowances& allow)
{
    CadSizes s;
    s.gd1 = row.number("G1") - row.number("KC") - row.number("KB");
    s.gd2 = row.number("G2") - row.number("KD") - row.number("KE");
    s.g1 = s.gd1;
    s.g2 = s.gd2;
    if (allow.delta) {
        s.gp1 = allow.g1;
        s.gp2 = allow.g2;
        s.g1 += s.gp1;
        s.g2 += s.gp2;
    }
    if (allow.deltaK && curved) {
        s.gpk1 = allow.k1;
        s.gpk2 = allow.k2;
        s.g1 += s.gpk1;
        s.g2 += s.gpk2;
    }
    return s;
}

// Only the first problem is returned; an empty string means the row is acceptable. The checks run
// in this order: part number, value rules, integer fit, net size, then blank size.
QString cadRowProblem(const CadRow& row, const CadAllowances& allow)
{
    if (!partNumber(row))
        return QStringLiteral("номер детали \"%1\" не является числом").arg(excerpt(row.text("NP").trimmed()));
    // The file's COUNT is the part's CNT; its sizes include the edges.
    for (const auto& [column, rule] : {std::pair{"G1", "G1"}, std::pair{"G2", "G2"}, std::pair{"G3", "G3"},
                                       std::pair{"KB", "KB"}, std::pair{"KC", "KC"}, std::pair{"KD", "KD"},
                                       std::pair{"KE", "KE"}, std::pair{"COUNT", "CNT"}}) {
        // COUNT is checked under CNT's rule, and the message's "поля CNT" is rewritten to "поля
        // COUNT" so it names the file's column.
        const QString problem = importedValueProblem(QString::fromLatin1(rule), row.number(column));
        if (!problem.isEmpty())
            return QString(problem).replace(QStringLiteral("поля ") + QLatin1String(rule),
                                            QStringLiteral("поля ") + QLatin1String(column));
    }
    for (const char* column : {"CODEIZD", "MATID", "TMATID", "NBL", "NDB", "UPD", "NPD", "UROV", "RROV"})
        if (!roundsToInt(row.number(column)))
            return QStringLiteral("значение %1 поля %2 не помещается в целое число")
                .arg(fmt::shortest(row.number(column)), QLatin1String(column));
    const bool curved = row.text("UTK").left(1) == QLatin1String("1");
    const CadSizes sz = cadPartSizes(row, curved, allow);
    // The sizes are computed exactly as appendPart will compute them, so an accepted row cannot
    // store a net size that fails sizeAllowed.
    if (!sizeAllowed(sz.gd1) || !sizeAllowed(sz.gd2))
        return QStringLiteral("размер детали без кромок %1 × %2 мм (G1 − KB − KC, G2 − KD − KE) должен быть больше 0")
            .arg(fmt::shortest(sz.gd1), fmt::shortest(sz.gd2));
    if (!sizeAllowed(sz.g1) || !sizeAllowed(sz.g2))
        return QStringLiteral("заготовка детали с припусками %1 × %2 мм длиннее %3 мм")
            .arg(fmt::shortest(sz.g1), fmt::shortest(sz.g2), fmt::shortest(kMaxLength));
    return {};
}

// These are the columns passed to requireFields before any row is read.
QStringList cadRequiredFields()
{
    return {"CUSTNUM", "NP", "G1", "G2", "G3", "COUNT", "MAT", "TMAT"};
}

QString cadReplaceQuestion(const QString& order)
{
    return QStringLiteral("В програме Сарнело уже имеется набор деталей по заказу № ") + order +
           QStringLiteral(" заменить набор деталей на новый ?");
}

// The file name is looked up without regard to case. The result is empty unless a regular file is
// found.
QString findCadFile(const QString& progDir)
{
    const QString path = files::findNoCase(progDir, QString::fromLatin1(kCadFileName));
    return QFileInfo(path).isFile() ? path : QString();
}

CadImportResult importCadFile(const Database& db, const QString& path, ProgressSink& progress,
                              const std::function<void(const QString&)>& status)
{
    // The status callback is optional, and each message is sent only when one is given.
    const auto show = [&](const char* text) {
        if (status)
            status(QString::fromUtf8(text));
    };
    CadImportResult result;
    {
        dbf::DbfTable table = dbf::DbfTable::openToImport(path);
        table.requireFields(cadRequiredFields(), QStringLiteral("обмена TRELMRAS"));
        // A file counts as version 3 when it has an RROV column.
        result.version3 = table.hasField(QStringLiteral("RROV"));
        show(result.version3 ? kCadVersion3 : kCadVersion2);

        // Rows marked deleted are no parts. Every other row is checked before
        // anything is asked or written: the file is imported whole or not at all.
        const CadAllowances allow = readCadAllowances(db);
        QVector<int> records;
        for (int r = 0; r < table.recordCount(); ++r) {
            if (table.isDeleted(r))
                continue;
            if (const QString problem = cadRowProblem(CadRow(table, r), allow); !problem.isEmpty()) {
                result.outcome = CadImportResult::Outcome::Stopped;
                result.error = QStringLiteral("Ошибка в файле TRELMRAS.DBF, строка %1: %2. Файл не загружен, "
                                              "он оставлен для исправления.")
                                   .arg(r + 1)
                                   .arg(problem);
                // The early return comes before any question or write, and it skips the removal at
                // the end, so the file stays in place.
                return result;   // the caller tells why; the file stays for the corrected hand-over
            }
            records << r;
        }

        // When no row remains, the outcome is Empty, nothing is written, and the file is still
        // removed below.
        if (records.isEmpty()) {
            result.outcome = CadImportResult::Outcome::Empty;
        } else {
            // The order is taken from the first kept row's CUSTNUM. That value alone decides the
            // existing-parts check and the deletion.
            result.order = CadRow(table, records.first()).text("CUSTNUM");
            // The question is asked before the transaction begins, so that no
            // lock is held while the user thinks.
            bool import = true;
            bool replace = false;
            // If parts for the order exist, "Yes" means both replace and import, and any other
            // answer means neither. If none exist, the import goes ahead without a question.
            if (db.scalar(QStringLiteral("select count(*) from RDET where CUSTNUM=?"), {result.order}).toInt() > 0) {
                replace = DialogService::current().question(cadReplaceQuestion(result.order)) == Answer::Yes;
                import = replace;
            }
            Transaction t(db);
            // Existing parts are selected again inside the transaction. If any are found while
            // replace is false, the outcome is Declined and nothing is imported.
            RecordSet existing =
                db.select(QStringLiteral("select NBDET from RDET where CUSTNUM=?"), {result.order});
            if (!existing.isEmpty()) {
                if (replace) {
                    progress.begin(QString::fromUtf8(kCadDeleteCaption), ProgressSink::Animation::CopyFile,
                                   existing.count());
                    for (existing.first(); !existing.eof(); existing.next()) {
                        db.exec(QStringLiteral("delete from RDET where NBDET=?"), {existing.value("NBDET")});
                        progress.step();
                    }
                    result.replaced = existing.count();
                } else {
                    import = false;
                    result.outcome = CadImportResult::Outcome::Declined;
                }
            }
            // This is called on every path that reaches the transaction, including a declined
            // import.
            AddCustUsed(db, result.order);

            if (import) {
                progress.begin(QString::fromUtf8(kCadImportCaption), ProgressSink::Animation::CopyFile,
                               int(records.size()));
                // The query is meant to match no row, so the record set serves only to append new
                // parts.
                RecordSet rs = db.select(QStringLiteral("select * from RDET where NBDET=-1"));
                QVector<QPair<int, int>> blocks;   // block number in the file, its part's key
                QVector<int> imported;
                for (const int r : records) {
                    int blockNumber = 0;
                    const int key = appendPart(db, rs, CadRow(table, r), allow, &blockNumber);
                    imported << key;
                    if (blockNumber != 0)
                        blocks.append({blockNumber, key});
                    progress.step();
                }
                result.imported = imported.size();
                result.blocks = blocks.size();
                // Blocks are linked after every row is stored, so a member listed before its block
                // still finds the block's key.
                linkBlocks(db, blocks, imported);
                progress.end();
            }
            // The deletions, inserts and block links become visible together only at this commit.
            t.commit();
        }
    }
    show(kCadDone);
    // The inner block has already ended the table's lifetime. The result of the removal is not
    // checked.
    QFile::remove(path);   // a file that cannot be deleted is left as it is
    return result;
}

} // namespace sarnelo
