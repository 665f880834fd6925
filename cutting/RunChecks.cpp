#include "RunChecks.h"

#include "VariantStorage.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/Schema.h"
#include "database/Parameters.h"

#include <QHash>

#include <cmath>

namespace sarnelo {

namespace {

// Sizes compared after kerf and trim are added: a piece that fills a sheet
// exactly still fits.
constexpr double kFitEps = 1e-7;

// Unplaced rows told one by one in the log of a kind; the rest are counted
// (each row's note still names its reason).
constexpr int kMostReasonLines = 50;

// A stored value as the log quotes it: the shortest text for an ordinary
// number, the exponent form for a huge one ("1e+308"), "inf" and "nan" as
// they are.
QString valueText(double v)
{
    if (std::isfinite(v) && std::abs(v) < 1e15)
        return fmt::shortest(v);
    return QString::number(v, 'g', 6);
}

QString lengthRule()
{
    return QStringLiteral("допустимо больше 0 и не больше %1 мм").arg(fmt::shortest(kMaxLength));
}

// The checks of a part row and a stock row are one: sizes G1, G2 and the
// count CNT.
bool rowRefused(const RecordSet& row, const char* keyColumn, RefusedRow* refused)
{
    RefusedRow r;
    r.key = row.i64(QString::fromLatin1(keyColumn));
    // The count as stored: the layer reads an int column as a 64-bit value,
    // so 2^31 is seen as it is and not wrapped.
    const qint64 count = row.i64(QStringLiteral("CNT"));
    if (!countAllowed(double(count))) {
        r.reason = UnplacedReason::InvalidCount;
        r.problem = QStringLiteral("количество %1: допустимо целое число от 0 до %2").arg(count).arg(kMaxCount);
        r.pieces = 1;
        *refused = r;
        return true;
    }
    if (count == 0)
        return false;      // kept for later: nothing to lay out, nothing wrong to tell
    const double g1 = row.d(QStringLiteral("G1")), g2 = row.d(QStringLiteral("G2"));
    if (!sizeAllowed(g1) || !sizeAllowed(g2)) {
        r.reason = UnplacedReason::InvalidSize;
        r.problem = QStringLiteral("размер %1 x %2 мм: %3").arg(valueText(g1), valueText(g2), lengthRule());
        r.pieces = int(count);
        *refused = r;
        return true;
    }
    return false;
}

bool fits(double a, double b, const StockRow& s, const FitRule& r)
{
    switch (r.method) {
    case 0:
    case 1: {
        // The strip engine: every piece grown by the kerf, the sheet shrunk by
        // the trim on both sides (and grown by a kerf when the kerf at the
        // edge is counted in the trim).
        const double extra = r.kerfInTrim == 1 ? r.lrez : 0;
        return a + r.lrez <= s.g1 - 2 * r.lkr + extra + kFitEps && b + r.lrez <= s.g2 - 2 * r.lkr + extra + kFitEps;
    }
    case 3:
        // Bars: only the length carries kerf and trim.
        return a + r.lrez <= s.g1 - 2 * r.lkr + kFitEps && b <= s.g2 + kFitEps;
    default:
        // The engine library and the best-yield engine: the piece within the
        // sheet less the trim.
        return a <= s.g1 - 2 * r.lkr + kFitEps && b <= s.g2 - 2 * r.lkr + kFitEps;
    }
}

bool methodTurns(int method)
{
    return method == 2 || method == 4;
}

} // namespace

QString unplacedReasonText(UnplacedReason reason)
{
    switch (reason) {
    case UnplacedReason::InvalidSize:
        return QStringLiteral("недопустимый размер");
    case UnplacedReason::InvalidCount:
        return QStringLiteral("недопустимое количество");
    case UnplacedReason::NoStock:
        return QStringLiteral("нет листов этого вида материала");
    case UnplacedReason::LargerThanSheets:
        return QStringLiteral("больше любого листа этого вида материала");
    case UnplacedReason::GrainForbidsTurning:
        return QStringLiteral("помещается на лист только повернутой, а текстура не позволяет повернуть");
    case UnplacedReason::MethodDoesNotTurn:
        return QStringLiteral("помещается на лист только повернутой, а этот метод раскроя детали не поворачивает");
    case UnplacedReason::StockUsedUp:
        return QStringLiteral("листов не хватило");
    case UnplacedReason::NoPlaceFound:
        return QStringLiteral("метод раскроя не нашел ей места");
    }
    return QString();
}

QString unplacedReasonNote(UnplacedReason reason)
{
    switch (reason) {
    case UnplacedReason::InvalidSize:
        return QStringLiteral("размер");
    case UnplacedReason::InvalidCount:
        return QStringLiteral("кол-во");
    case UnplacedReason::NoStock:
        return QStringLiteral("нет листов");
    case UnplacedReason::LargerThanSheets:
        return QStringLiteral("не входит");
    case UnplacedReason::GrainForbidsTurning:
        return QStringLiteral("текстура");
    case UnplacedReason::MethodDoesNotTurn:
        return QStringLiteral("поворот");
    case UnplacedReason::StockUsedUp:
        return QStringLiteral("мало листов");
    case UnplacedReason::NoPlaceFound:
        return QStringLiteral("нет места");
    }
    return QString();
}

bool partRowRefused(const RecordSet& row, RefusedRow* refused)
{
    return rowRefused(row, "NBDET", refused);
}

bool stockRowRefused(const RecordSet& row, RefusedRow* refused)
{
    return rowRefused(row, "NBLST", refused);
}

QString cuttingSettingsProblem(double lrez, double lkr, bool ownSettings)
{
    const struct {
        NumericField field;
        double value;
    } used[] = {{NumericField::Lrez, lrez}, {NumericField::Lkr, lkr}};
    for (const auto& u : used) {
        const SettingRange* range = settingRange(numericFieldColumn(u.field));
        if (!range || (u.value >= range->low && u.value <= range->high))
            continue;
        return QStringLiteral("недопустимая настройка %1: %2 (записано %3)")
            .arg(ownSettings ? QStringLiteral("вида материала") : QStringLiteral("раскроя"),
                 settingRangeMessage(numericFieldCaption(u.field), *range), valueText(u.value));
    }
    return QString();
}

QString bestTimeProblem(double seconds)
{
    const SettingRange* range = settingRange(numericFieldColumn(NumericField::BestTime));
    if (!range || (seconds >= range->low && seconds <= range->high))
        return QString();
    return QStringLiteral("недопустимая настройка раскроя: %1 (записано %2)")
        .arg(settingRangeMessage(numericFieldCaption(NumericField::BestTime), *range), valueText(seconds));
}

QString bookSheetsProblem(double sheets)
{
    const SettingRange* range = settingRange(numericFieldColumn(NumericField::BookSheets));
    if (!range || (sheets >= range->low && sheets <= range->high && sheets == std::floor(sheets)))
        return QString();
    return QStringLiteral("недопустимая настройка раскроя: %1 (записано %2)")
        .arg(settingRangeMessage(numericFieldCaption(NumericField::BookSheets), *range), valueText(sheets));
}

UnplacedReason unplacedReason(double g1, double g2, bool mayTurn, const std::vector<StockRow>& stock,
                              const QHash<qint64, int>& usedOfRow, const FitRule& rule)
{
    bool anyStock = false, asLaid = false, turned = false;
    for (const StockRow& s : stock) {
        if (s.count <= 0)
            continue;
        anyStock = true;
        asLaid = asLaid || fits(g1, g2, s, rule);
        turned = turned || fits(g2, g1, s, rule);
    }
    if (!anyStock)
        return UnplacedReason::NoStock;
    const bool turns = methodTurns(rule.method) && mayTurn;
    if (!asLaid && !(turned && turns)) {
        if (!turned)
            return UnplacedReason::LargerThanSheets;
        return mayTurn ? UnplacedReason::MethodDoesNotTurn : UnplacedReason::GrainForbidsTurning;
    }
    for (const StockRow& s : stock)
        if (s.count > usedOfRow.value(s.key) && (fits(g1, g2, s, rule) || (turns && fits(g2, g1, s, rule))))
            return UnplacedReason::NoPlaceFound;
    return UnplacedReason::StockUsedUp;
}

QString refusedStockLine(const RefusedRow& row)
{
    return QStringLiteral("Лист %1 не используется: %2").arg(QString::number(row.key), row.problem);
}

QStringList NameUnplacedReasons(Section& s, const std::vector<StockRow>& stock, const FitRule& rule,
                                const std::vector<RefusedRow>& refusedParts)
{
    QHash<qint64, const RefusedRow*> refused;
    for (const RefusedRow& r : refusedParts)
        refused.insert(r.key, &r);

    QHash<qint64, int> usedOfRow;
    s.db.forEachRow(QStringLiteral("select NBLST, count(*) from RVLST where NBVRT = ? group by NBLST"), {s.nbvrt},
                    [&](const QVariantList& row) { usedOfRow.insert(row.value(0).toLongLong(), row.value(1).toInt()); });

    struct Part {
        double g1, g2;
        bool mayTurn;
        QString note;
    };
    QHash<qint64, Part> parts;
    RecordSet partRows = s.db.select(QStringLiteral("select * from RDET where NBDET in (select NBDET from RVDET "
                                                    "where NBVRT = ? and NUMLST = -1)"),
                                     {s.nbvrt});
    for (partRows.first(); !partRows.eof(); partRows.next())
        parts.insert(partRows.i64("NBDET"),
                     {partRows.d("G1"), partRows.d("G2"), partRows.i("CUSTID") == 2, partRows.str("PRIM")});
    // The note keeps its column's length; the part's own note gives way to
    // the mark and the reason, which are what the unplaced list is read for.
    const int noteLength = schema::table(QStringLiteral("RVDET"))->column(QStringLiteral("PRIM"))->length;

    QStringList lines;
    int untold = 0;
    RecordSet unplaced = s.db.select(QStringLiteral("select * from RVDET where NBVRT = ? and NUMLST = -1 "
                                                    "order by NUMD, NBVDET"),
                                     {s.nbvrt});
    for (unplaced.first(); !unplaced.eof(); unplaced.next()) {
        const qint64 key = unplaced.i64("NBDET");
        const auto part = parts.constFind(key);
        if (part == parts.constEnd())
            continue;
        UnplacedReason reason;
        QString told;
        if (const RefusedRow* r = refused.value(key)) {
            reason = r->reason;
            told = r->problem;
        } else {
            reason = unplacedReason(part->g1, part->g2, part->mayTurn, stock, usedOfRow, rule);
            told = unplacedReasonText(reason);
        }
        const QString mark = QStringLiteral(" (НРД) ") + unplacedReasonNote(reason);
        unplaced.set("PRIM", part->note.left(qMax(0, noteLength - int(mark.size()))) + mark);
        unplaced.post();
        if (lines.size() < kMostReasonLines)
            lines << QStringLiteral("Не размещена деталь %1 (%2 шт.): %3").arg(QString::number(key), QString::number(unplaced.i("CNT")), told);
        else
            ++untold;
    }
    if (untold > 0)
        lines << QStringLiteral("Не размещены еще строки деталей: %1 (причина - в примечании строки)").arg(untold);
    return lines;
}

} // namespace sarnelo
