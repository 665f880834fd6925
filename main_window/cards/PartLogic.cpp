/*
 * Holds the part card's rules apart from its window. Opening fills or resets the shared PartInputs
 * and the card's own PartCardExtras, either from defaults, from the DialogDet switches for a new
 * part, or from an RDET row through loadPart. Editing works on those same texts. Saving runs
 * readPartDraft to turn them into numbers, validatePart to check the draft against the database,
 * and savePart to write it in one transaction. The UTK text is packed and unpacked by buildUtk and
 * splitUtk, so UtkSwitches is the form the card edits and UTK the form the row stores.
 */
#include "PartLogic.h"

#include "common/Format.h"
#include "common/UsageFlags.h"
#include "database/Parameters.h"
#include "database/Records.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace sarnelo {

namespace {

// One letter per side, indexed by the Side values, so kSideLetters[SideC] is "C".
const char* const kSideLetters[kSides] = {"B", "C", "D", "E"};

// Builds a per-side RDET column name, for example col("KN", SideC) gives "KNC" and col("PA",
// SideE) gives "PAE".
QString col(const char* prefix, int side)
{
    return QString::fromLatin1(prefix) + QLatin1String(kSideLetters[side]);
}

// The card's size format with two decimals; loadPart, blankSize and applyEdgeChoice all write
// sizes through it so the inputs look alike.
QString size(double v) { return fmt::number(v, QStringLiteral("#.00")); }

// Turning a part exchanges side B with E and C with D.
template <typename T>
void swapSides(std::array<T, kSides>& a)
{
    std::swap(a[SideB], a[SideE]);
    std::swap(a[SideC], a[SideD]);
}

} // namespace

QString sideLetter(int side) { return QLatin1String(kSideLetters[side]); }

// Gives the caption that readPartDraft puts into its "not a number" message; a value outside the
// switch gives an empty caption.
QString partFieldCaption(PartField field)
{
    switch (field) {
    case PartField::Order: return QStringLiteral("Заказ №");
    case PartField::Number: return QStringLiteral("Деталь №");
    case PartField::FinishedLength: return QStringLiteral("Длина");
    case PartField::FinishedWidth: return QStringLiteral("Ширина");
    case PartField::AllowanceLength: return QStringLiteral("Припуск по длине");
    case PartField::AllowanceWidth: return QStringLiteral("Припуск по ширине");
    case PartField::CurveLength: return QStringLiteral("Припуск крив. по длине");
    case PartField::CurveWidth: return QStringLiteral("Припуск крив. по ширине");
    case PartField::Type: return QStringLiteral("Тип");
    case PartField::Material: return QStringLiteral("Материал");
    case PartField::Thickness: return QStringLiteral("Толщина");
    case PartField::Count: return QStringLiteral("Количество");
    case PartField::EdgeB: return QStringLiteral("Толщина кромки B");
    case PartField::EdgeC: return QStringLiteral("Толщина кромки C");
    case PartField::EdgeD: return QStringLiteral("Толщина кромки D");
    case PartField::EdgeE: return QStringLiteral("Толщина кромки E");
    }
    return {};
}

// ------------------------------------------------------ technology code

void UtkSwitches::clearFlags()
{
    curvilinear = false;
    edgeDrill = {};
    faceA = false;
    faceF = false;
}

// Writes seven flag characters (curvilinear, four edge drills in B, C, D, E order, face A, face F)
// and then the fastening text, cut to 23 and the whole to 30. For example, curvilinear and drill B
// on with fastening "X" gives "1100000X".
QString buildUtk(const UtkSwitches& s)
{
    QString utk;
    const auto flag = [&](bool on) { utk += on ? QLatin1Char('1') : QLatin1Char('0'); };
    flag(s.curvilinear);
    for (bool d : s.edgeDrill)
        flag(d);
    flag(s.faceA);
    flag(s.faceF);
    return (utk + s.fastening.left(kFasteningLength)).left(kUtkLength);
}

UtkSwitches splitUtk(const QString& utk)
{
    // An index past the end reads as off, so a short or empty UTK gives all switches off rather
    // than failing.
    const auto on = [&](int i) { return i < utk.size() && utk[i] == QLatin1Char('1'); };
    UtkSwitches s;
    s.curvilinear = on(0);
    for (int i = 0; i < kSides; ++i)
        s.edgeDrill[i] = on(1 + i);
    s.faceA = on(5);
    s.faceF = on(6);
    // Whatever follows the seventh character becomes the fastening text, so buildUtk followed by
    // splitUtk returns the same switches.
    s.fastening = utk.mid(7);
    return s;
}

// The kind line is chosen in this order: a part with an owner block first, then a block, then a
// plain part. Linear material then overrides the line and hides the button whatever the block
// state was.
BlockPresentation blockPresentation(const BlockState& block, bool linear)
{
    BlockPresentation p;
    // A block member offers no button and no editable sizes; its sizes are not edited from this
    // card.
    if (block.owner > 0) {
        p.kindLine = QStringLiteral("Деталь блока");
        p.numberText = QStringLiteral("№ ") + QString::number(block.number);
        p.buttonVisible = false;
        p.sizesEnabled = false;
    } else if (block.isBlock) {
        p.kindLine = QStringLiteral("Блок");
        p.numberText = QStringLiteral("№ ") + QString::number(block.number);
        p.buttonText = QStringLiteral("Состав блока");
        p.sizesEnabled = false;
    } else {
        p.kindLine = QStringLiteral("Деталь");
        p.buttonText = QStringLiteral("Создать блок");
    }
    // Applied after the block branches, so a linear block member shows "Длинномер" while keeping
    // its number text and its disabled sizes.
    if (linear) {
        p.kindLine = QStringLiteral("Длинномер");
        p.buttonVisible = false;
    }
    return p;
}

// ------------------------------------------------------------ opening

void fillFirstOpeningDefaults(PartInputs& in, PartCardExtras& ex)
{
    const QString zero = QStringLiteral("0");
    in.order.clear();
    in.number = zero;
    // The sizes start at "0" rather than empty so that blankSize and readPartDraft read numbers
    // from the first keystroke.
    in.g1 = in.g2 = in.gd1 = in.gd2 = in.gp1 = in.gp2 = in.gpk1 = in.gpk2 = zero;
    in.tmat.clear();
    in.mat.clear();
    in.count = QStringLiteral("1");
    in.prim.clear();
    in.kodak.clear();
    for (int i = 0; i < kSides; ++i) {
        in.edgeName[i].clear();
        in.edge[i] = zero;
        in.grooveA[i].clear();
        in.grooveF[i].clear();
    }
    ex.utk.fastening.clear();
    // Marks the inputs as holding values, so the caller can tell a first opening from a later one.
    in.filled = true;
}

void resetAtOpening(PartInputs& in, PartCardExtras& ex)
{
    // An empty thickness becomes "0"; a thickness left from the last part is kept.
    if (in.g3.trimmed().isEmpty())
        in.g3 = QStringLiteral("0");
    in.orientation = 0;
    ex.utk.clearFlags();
    // Seven zeros are the seven switch characters, all off, with no fastening text.
    in.utk = QStringLiteral("0000000");
}

// Mode '0' returns the text untouched before any number check, so a non-numeric number survives
// when counting is off. For other modes a non-number gives an empty text.
QString countedPartNumber(const QString& text, QChar mode)
{
    if (mode == QLatin1Char('0'))
        return text;
    if (IsNotNumber(text))
        return {};
    double step = 0;
    if (mode == QLatin1Char('1'))
        step = 1;
    else if (mode == QLatin1Char('2'))
        step = 0.1;
    else if (mode == QLatin1Char('3'))
        step = 0.01;
    else
        return text;
    double v = 0;
    if (!fmt::parseNumber(text, &v))
        return {};
    // The sum in decimal: 0.1 + 0.2 reads 0.3, not its binary neighbour.
    const double sum = std::round((v + step) * 1e9) / 1e9;
    // Rounding to nine decimals drops the binary noise of the sum: "12" with mode '2' gives 12.1
    // and then "12.1", not 12.0999999.
    return fmt::shortest(sum);
}

// Clears what changes from part to part and keeps order, number, material, thickness and type.
// Edge thickness, edge name and drawing survive only where their repeat tick is set.
void clearAllButRepeats(PartInputs& in, PartCardExtras& ex)
{
    const QString zero = QStringLiteral("0");
    in.gd1 = in.gd2 = in.gp1 = in.gp2 = in.gpk1 = in.gpk2 = in.g1 = in.g2 = zero;
    in.count = QStringLiteral("1");
    in.orientation = 0;
    in.prim.clear();
    if (!ex.repeatDrawing)
        in.kodak.clear();
    for (int i = 0; i < kSides; ++i) {
        if (!ex.repeatThickness[i])
            in.edge[i] = zero;
        if (!ex.repeatName[i])
            in.edgeName[i].clear();
        // Grooves have no repeat tick, so they are always cleared.
        in.grooveA[i].clear();
        in.grooveF[i].clear();
    }
    ex.utk.clearFlags();
    // Unlike clearFlags alone, the fastening text is cleared here too.
    ex.utk.fastening.clear();
}

// Starts the list over: the number restarts at "1" and every repeat tick is dropped, so the next
// clearing keeps nothing.
void clearForEmptyList(PartInputs& in, PartCardExtras& ex)
{
    in.order.clear();
    in.orderList.clear();
    in.number = QStringLiteral("1");
    in.tmat.clear();
    in.mat.clear();
    in.g3 = QStringLiteral("0");
    in.kodak.clear();
    for (int i = 0; i < kSides; ++i) {
        in.edge[i] = QStringLiteral("0");
        in.edgeName[i].clear();
    }
    ex.repeatName = {};
    ex.repeatThickness = {};
    ex.repeatDrawing = false;
}

// Counting runs before the clearings. With the list empty and position 6 on, clearForEmptyList
// then overwrites the counted number with "1".
void prepareNewPart(PartInputs& in, PartCardExtras& ex, const QString& dialogDet, bool partsListEmpty)
{
    const QChar counting = dialogSwitch(dialogDet, 5);
    // Counting uses the switch character of position 5 directly as the countedPartNumber mode.
    if (counting != QLatin1Char('0'))
        in.number = countedPartNumber(in.number, counting);
    if (dialogSwitchOn(dialogDet, 1))
        clearAllButRepeats(in, ex);
    if (partsListEmpty && dialogSwitchOn(dialogDet, 6))
        clearForEmptyList(in, ex);
}

// Fills every input from one RDET row in the card's formats: the number as "0.###", sizes "#.00",
// edge thicknesses "0.00", and the thickness through fmt::thickness.
void loadPart(const RecordSet& row, PartInputs& in, PartCardExtras& ex, BlockState& block)
{
    // Shorthands for reading a text column and a size column by a Latin-1 column name.
    const auto s = [&](const char* c) { return row.str(QString::fromLatin1(c)); };
    const auto sz = [&](const char* c) { return size(row.d(QString::fromLatin1(c))); };
    in.order = s("CUSTNUM");
    in.number = fmt::number(row.d(QStringLiteral("NP")), QStringLiteral("0.###"));
    in.gd1 = sz("GD1");
    in.gd2 = sz("GD2");
    in.gp1 = sz("GP1");
    in.gp2 = sz("GP2");
    in.gpk1 = sz("GPK1");
    in.gpk2 = sz("GPK2");
    in.g1 = sz("G1");
    in.g2 = sz("G2");
    in.tmat = s("TMAT");
    in.mat = s("MAT");
    in.g3 = fmt::thickness(row.d(QStringLiteral("G3")));
    in.count = QString::number(row.i(QStringLiteral("CNT")));
    // CUSTID is clamped to the three orientation values 0 to 2, so a stray stored value still
    // selects a valid orientation.
    in.orientation = qBound(0, row.i(QStringLiteral("CUSTID")), 2);
    in.prim = s("PRIM");
    in.kodak = s("KODAK");
    for (int i = 0; i < kSides; ++i) {
        in.grooveA[i] = row.str(col("PA", i));
        in.grooveF[i] = row.str(col("PF", i));
        in.edge[i] = fmt::number(row.d(col("K", i)), QStringLiteral("0.00"));
        in.edgeName[i] = row.str(col("KN", i));
    }
    in.utk = s("UTK");
    // The switches are rebuilt from the stored UTK, so the card edits them and buildUtk packs them
    // again on save.
    ex.utk = splitUtk(in.utk);
    block.isBlock = row.b(QStringLiteral("CHBL"));
    block.number = row.i(QStringLiteral("NBL"));
    block.owner = row.i(QStringLiteral("NBBL"));
    in.filled = true;
}

// ------------------------------------------------------------ editing

bool blankSize(const PartInputs& in, QString* g1, QString* g2)
{
    // All six inputs are read even after one fails, since only the presence of a problem matters
    // here and its message is not shown.
    std::optional<FieldProblem> problem;
    const double gd1 = readDecimal(in.gd1, 0, {}, problem);
    const double gp1 = readDecimal(in.gp1, 0, {}, problem);
    const double gpk1 = readDecimal(in.gpk1, 0, {}, problem);
    const double gd2 = readDecimal(in.gd2, 0, {}, problem);
    const double gp2 = readDecimal(in.gp2, 0, {}, problem);
    const double gpk2 = readDecimal(in.gpk2, 0, {}, problem);
    // Leaves both outputs untouched when any input is not a number.
    if (problem)
        return false;
    *g1 = size(gd1 + gp1 + gpk1);
    *g2 = size(gd2 + gp2 + gpk2);
    return true;
}

// Orientation 2 on either side means no swap. Otherwise a swap happens only when the value
// changes, so going 0 to 1 swaps and 1 to 0 swaps back, which restores the original because each
// swap undoes itself.
bool applyOrientation(PartInputs& in, PartCardExtras& ex, int applied, int chosen)
{
    if (applied == 2 || chosen == 2 || applied == chosen)
        return false;
    std::swap(in.g1, in.g2);
    std::swap(in.gp1, in.gp2);
    std::swap(in.gpk1, in.gpk2);
    std::swap(in.gd1, in.gd2);
    // Grooves, edges, edge names and edge drilling all move with the sides. UTK's face flags and
    // curvilinear flag do not depend on a side and stay put.
    swapSides(in.grooveA);
    swapSides(in.grooveF);
    swapSides(in.edge);
    swapSides(in.edgeName);
    swapSides(ex.utk.edgeDrill);
    return true;
}

// Sets every side to no edge: name empty and thickness "0"; grooves stay.
void removeEdges(PartInputs& in)
{
    for (int i = 0; i < kSides; ++i) {
        in.edgeName[i].clear();
        in.edge[i] = QStringLiteral("0");
    }
}

// Only ticked sides change; untick all and nothing happens.
void applyEdgeChoice(PartInputs& in, const std::array<bool, kSides>& sides, const QString& name, double g3)
{
    for (int i = 0; i < kSides; ++i) {
        if (!sides[i])
            continue;
        in.edgeName[i] = name;
        in.edge[i] = size(g3);
    }
}

// ------------------------------------------------- material kind values

KindValues lookupKindValues(const Database& db, const CardSettings& settings, const QString& tmat,
                            const QString& mat, const QString& g3Text)
{
    // The trim and kerf start from the card settings and are replaced only when a kind is found
    // and its CHGN flag is set.
    KindValues v;
    v.trim = settings.lkr;
    v.kerf = settings.lrez;
    const RecordSet kind = findKind(db, tmat, mat, g3Text);
    if (!kind.isEmpty()) {
        v.found = true;
        v.nbgrp = kind.i(QStringLiteral("NBGRP"));
        if (kind.b(QStringLiteral("CHGN"))) {
            v.trim = kind.d(QStringLiteral("LKR"));
            v.kerf = kind.d(QStringLiteral("LREZ"));
        }
        // UID 1 marks the kind as linear, the same test SheetCard uses for its unit choice.
        v.linear = kind.i(QStringLiteral("UID")) == 1;
        v.picFile = kind.str(QStringLiteral("PICFILE"));
    }
    // The kerf counted inside the edge trim.
    if (dialogSwitchOn(settings.dialogDet, 25))
        v.kerf = 0;
    return v;
}

// Needs both a name and a numeric thickness. The stored G3 is compared with the thickness after
// storage::roundMoney, so "0.4" matches a row storing 0.40.
QString edgePicturePath(const CardEnvironment& env, const QString& name, const QString& thicknessText)
{
    const QString placeholder = texturePath(env, QString());
    double g3 = 0;
    if (name.isEmpty() || !fmt::parseNumber(thicknessText, &g3))
        return placeholder;
    QString path = placeholder;
    RecordSet rs = env.db.select(QStringLiteral("select * from RKRM where KrmName = ?"), {name});
    for (rs.first(); !rs.eof(); rs.next()) {
        if (std::fabs(rs.d(QStringLiteral("G3")) - storage::roundMoney(g3)) > 1e-9)
            continue;
        const QString candidate = texturePath(env, rs.str(QStringLiteral("PicFile")));
        // Among the matching rows the last one whose picture resolves to something other than the
        // placeholder wins; rows without a usable picture never replace an earlier hit.
        if (candidate != placeholder)
            path = candidate;
    }
    return path;
}

// ------------------------------------------------------------ saving

std::optional<FieldProblem> readPartDraft(const PartInputs& in, const PartCardExtras& ex, PartDraft* d)
{
    // Every numeric input is read against this one problem holder, so the checks all run and the
    // holder decides what is reported.
    std::optional<FieldProblem> problem;
    const auto dec = [&](const QString& text, PartField f) {
        return readDecimal(text, int(f), partFieldCaption(f), problem);
    };
    // Keeps the trimmed number text as well as its value, because validatePart tests emptiness on
    // the text; an empty number may still read as a value.
    d->order = in.order.trimmed();
    d->numberText = in.number.trimmed();
    d->np = dec(in.number, PartField::Number);
    d->gd1 = dec(in.gd1, PartField::FinishedLength);
    d->gd2 = dec(in.gd2, PartField::FinishedWidth);
    d->gp1 = dec(in.gp1, PartField::AllowanceLength);
    d->gp2 = dec(in.gp2, PartField::AllowanceWidth);
    d->gpk1 = dec(in.gpk1, PartField::CurveLength);
    d->gpk2 = dec(in.gpk2, PartField::CurveWidth);
    d->g3 = dec(in.g3, PartField::Thickness);
    d->cnt = readCardCount(in.count, int(PartField::Count), partFieldCaption(PartField::Count), problem);
    const PartField edgeFields[kSides] = {PartField::EdgeB, PartField::EdgeC, PartField::EdgeD, PartField::EdgeE};
    for (int i = 0; i < kSides; ++i)
        d->edge[i] = dec(in.edge[i], edgeFields[i]);
    // On failure the draft is left part-filled: the numbers are read, but the blank size, texts
    // and UTK are not set, so the draft must not be saved.
    if (problem)
        return problem;
    // The blank size is finished plus allowance plus curve allowance, for example 600 + 4 + 0
    // gives 604.
    d->g1 = d->gd1 + d->gp1 + d->gpk1;
    d->g2 = d->gd2 + d->gp2 + d->gpk2;
    d->tmat = in.tmat.trimmed();
    d->mat = in.mat.trimmed();
    // Clamped to 0 to 2 as loadPart does, so CUSTID and the ORN letter always see a known
    // orientation.
    d->custId = qBound(0, in.orientation, 2);
    d->prim = in.prim;
    d->kodak = in.kodak;
    d->utk = buildUtk(ex.utk);
    d->curvilinear = ex.utk.curvilinear;
    for (int i = 0; i < kSides; ++i) {
        d->grooveA[i] = in.grooveA[i];
        d->grooveF[i] = in.grooveF[i];
        // A name without a thickness is no edge.
        d->edgeName[i] = d->edge[i] == 0 ? QString() : in.edgeName[i].trimmed();
    }
    return std::nullopt;
}

namespace {

const char* const kDuplicateNumber = "Запись детали невозможна. Деталь с указанным номером уже существует в списке";
const char* const kNoNumber = "Запись детали невозможна. Не указан номер детали";
const char* const kNoMaterial = "Запись детали невозможна. Не указан материал детали";
const char* const kNoOrder = "Запись детали невозможна. Не указан номер заказа детали";
const char* const kNoLength = "Запись детали невозможна. Не введена длина детали";
const char* const kNoWidth = "Запись детали невозможна. Не введена ширина детали";
const char* const kTooLong =
    "Запись детали невозможна. Деталь с указанной длиной не может быть раскроена при текущем наличии материала";
const char* const kTooWide =
    "Запись детали невозможна, деталь с указанной шириной не может быть раскроена при текущем наличии материала";

// Returns the largest stock length or width of sheets with the draft's type, material and
// thickness, or 0 when there are none.
double largestStock(const Database& db, const char* column, const PartDraft& d)
{
    return db.scalar(QStringLiteral("select coalesce(max(%1), 0) from RLST where TMAT = ? and MAT = ? and ")
                             .arg(QLatin1String(column)) +
                         thicknessEquals(QStringLiteral("G3")),
                     {d.tmat, d.mat, d.g3})
        .toDouble();
}

} // namespace

std::optional<ValidationFailure> validatePart(const Database& db, const PartDraft& d, int nbdet,
                                              const QString& dialogDet, double trim, double kerf)
{
    // Each check runs only when its DialogDet position is on. The order below decides which
    // message the user sees first.
    const auto on = [&](int position) { return dialogSwitchOn(dialogDet, position); };
    const auto fail = [](int position, PartField focus, const char* text) {
        return ValidationFailure{position, focus, QString::fromUtf8(text)};
    };
    // The duplicate test is skipped for an empty number and excludes the part's own row through
    // NBDET. A new part passes 0 here.
    if (on(8) && !d.numberText.isEmpty()) {
        // Both sides are rounded to six places so that 1.1 stored and 1.1 typed compare equal
        // despite binary noise.
        QString sql = QStringLiteral("select count(*) from RDET where round(NP, 6) = round(?, 6) and NBDET <> ?");
        QVariantList params{d.np, nbdet};
        // With an order given, only parts of that order count as duplicates. Without one, a match
        // in any order is a duplicate.
        if (!d.order.isEmpty()) {
            sql += QStringLiteral(" and CUSTNUM = ?");
            params << d.order;
        }
        if (db.scalar(sql, params).toInt() > 0)
            return fail(8, PartField::Number, kDuplicateNumber);
    }
    if (on(9) && d.numberText.isEmpty())
        return fail(9, PartField::Number, kNoNumber);
    // Material needs type, material and a positive thickness; a thickness of 0 or a negative one
    // fails.
    if (on(10) && (d.tmat.isEmpty() || d.mat.isEmpty() || !(d.g3 > 0)))
        return fail(10, PartField::Material, kNoMaterial);
    if (on(11) && d.order.isEmpty())
        return fail(11, PartField::Order, kNoOrder);
    if (on(12) && d.g1 == 0)
        return fail(12, PartField::FinishedLength, kNoLength);
    if (on(13) && d.g2 == 0)
        return fail(13, PartField::FinishedWidth, kNoWidth);
    constexpr double tolerance = 1e-6;
    // The usable length is the largest stock minus the trim on both ends minus one kerf. For stock
    // 2800, trim 10 and kerf 4, the limit is 2776: 2776 passes within the tolerance and 2777
    // fails. With no stock the limit falls below zero, so any positive length fails.
    if (on(14) && d.g1 > largestStock(db, "G1", d) - 2 * trim - kerf + tolerance)
        return fail(14, PartField::FinishedLength, kTooLong);
    if (on(15) && d.g2 > largestStock(db, "G2", d) - 2 * trim - kerf + tolerance)
        return fail(15, PartField::FinishedWidth, kTooWide);
    return std::nullopt;
}

// Linear comes first, then a plain part with no block number, then a numbered block. The other
// combinations, such as a block member, return empty so savePart leaves NAMEVID as it is.
QString storedKindName(const BlockState& block, bool linear)
{
    if (linear)
        return QStringLiteral("Длинномер");
    if (block.number == 0 && !block.isBlock)
        return QStringLiteral("Деталь");
    if (block.number != 0 && block.isBlock)
        return QStringLiteral("Блок № ") + QString::number(block.number);
    return {};
}

int savePart(const Database& db, const PartSaveRequest& r)
{
    const PartDraft& d = r.draft;
    // Everything up to commit runs inside this transaction, including the bookkeeping and the
    // NBGRP update. An exception on the way never reaches commit.
    Transaction t(db);
    RecordSet rs;
    QString oldOrder, oldTmat, oldMat;
    double oldG3 = 0;
    const bool isNew = r.nbdet == 0;
    if (isNew) {
        // Selecting NBDET -1 gives an empty set with the table's columns, to which append adds the
        // new row.
        rs = db.select(QStringLiteral(" select  * FROM RDET where NBDET=-1"));
        rs.append();
    } else {
        // The row the card read is reused only when it holds exactly one record; otherwise the
        // part is read again by its key.
        rs = r.asRead && r.asRead->count() == 1 ? *r.asRead
                                                : db.select(QStringLiteral(" select  * FROM RDET where NBDET=?"), {r.nbdet});
        if (rs.isEmpty())
            throw DbError(QStringLiteral("Запись детали невозможна. Деталь удалена из списка"));
        // The old order, type, material and thickness are kept before editing, so the bookkeeping
        // below can tell what changed and release the old values.
        oldOrder = rs.str(QStringLiteral("CUSTNUM"));
        oldTmat = rs.str(QStringLiteral("TMAT"));
        oldMat = rs.str(QStringLiteral("MAT"));
        oldG3 = rs.d(QStringLiteral("G3"));
        rs.edit();
    }
    // Thicknesses are compared in their display format, so 18 and 18.0 do not count as a change of
    // kind.
    const bool kindChanged = !isNew && (oldMat != d.mat || oldTmat != d.tmat ||
                                        fmt::thickness(oldG3) != fmt::thickness(d.g3));
    const bool orderChanged = !isNew && oldOrder != d.order;

    const auto put = [&](const char* column, const QVariant& v) { rs.set(QString::fromLatin1(column), v); };
    put("CUSTNUM", d.order);
    put("NP", d.np);
    put("G1", d.g1);
    put("G2", d.g2);
    put("GP1", d.gp1);
    put("GP2", d.gp2);
    put("GPK1", d.gpk1);
    put("GPK2", d.gpk2);
    put("GD1", d.gd1);
    put("GD2", d.gd2);
    put("MAT", d.mat);
    put("TMAT", d.tmat);
    put("G3", d.g3);
    put("CNT", d.cnt);
    put("CUSTID", d.custId);
    put("ORN", textureLetter(d.custId));
    put("PRIM", d.prim);
    for (int i = 0; i < kSides; ++i) {
        rs.set(col("PA", i), d.grooveA[i]);
        rs.set(col("PF", i), d.grooveF[i]);
        rs.set(col("K", i), d.edge[i]);
        rs.set(col("KN", i), d.edgeName[i]);
    }
    put("UTK", d.utk);
    put("KODAK", d.kodak);
    put("PK", d.curvilinear ? QStringLiteral("Ф") : QStringLiteral("П"));
    put("CODEIZD", r.linear ? 1 : 0);
    put("NBL", r.block.number);
    put("NBBL", r.block.owner);
    const QString kindName = storedKindName(r.block, r.linear);
    if (!kindName.isEmpty())
        put("NAMEVID", kindName);
    // MATID, TMATID and OV are written only for a new part, and CHBL only when editing an existing
    // one.
    if (isNew) {
        put("MATID", 0);
        put("TMATID", 0);
        put("OV", r.list);
    } else {
        put("CHBL", r.block.isBlock);
    }
    rs.post();
    // The key is read after post, so a new part gets the key the insert produced.
    const int key = rs.i(QStringLiteral("NBDET"));

    ListChanged& changed = listChanged();
    // The new order and kind are registered before the old ones are checked. The final NBGRP
    // update relies on AddGrpUsed having created the kind row.
    if (isNew) {
        changed.orders = true;
        AddCustUsed(db, d.order);
        for (int i = 0; i < kSides; ++i)
            AddKrom(db, d.edgeName[i], d.edge[i]);
        AddGrpUsed(db, d.tmat, d.mat, d.g3, r.linear);
    } else {
        if (orderChanged) {
            AddCustUsed(db, d.order);
            changed.orders = true;
        }
        if (kindChanged) {
            AddGrpUsed(db, d.tmat, d.mat, d.g3, r.linear);
            changed.otherList = true;
        }
        // Edge bands are registered on every edit, since the per-side edge data is not compared
        // with the old row.
        for (int i = 0; i < kSides; ++i)
            AddKrom(db, d.edgeName[i], d.edge[i]);
        if (orderChanged)
            CheckCustUsed(db, oldOrder);
        if (kindChanged)
            CheckGrpUsed(db, oldTmat, oldMat, oldG3);
    }
    // The link to the kind row, which the bookkeeping has made sure exists.
    db.exec(QStringLiteral("update RDET set NBGRP = coalesce((select NBGRP from RGRP where RGRP.TMAT = RDET.TMAT "
                           "and RGRP.MAT = RDET.MAT and round(RGRP.G3, 2) = round(RDET.G3, 2)), 0) where NBDET = ?"),
            {key});
    t.commit();
    // Returns the saved part's NBDET, the same key for an edit and the new one for an insert.
    return key;
}

int blockMemberCount(const Database& db, int blockKey)
{
    // A key of zero or below is no block, so the query is skipped.
    if (blockKey <= 0)
        return 0;
    return db.scalar(QStringLiteral("select count(*) from RDET where NBBL = ?"), {blockKey}).toInt();
}

// ------------------------------------------------------- keyboard route

QHash<int, CardRouteStep> loadCardRoute(const Database& db)
{
    QHash<int, CardRouteStep> route;
    RecordSet rs = db.select(QStringLiteral(" select  * FROM RCOL where NumGrid=2"));
    // Rows are keyed by NbCol; a repeated NbCol is replaced by the later row, since QHash::insert
    // overwrites.
    for (rs.first(); !rs.eof(); rs.next())
        route.insert(rs.i(QStringLiteral("NbCol")),
                     {rs.i(QStringLiteral("ColPrev")), rs.i(QStringLiteral("ColNext")), rs.str(QStringLiteral("FieldName"))});
    return route;
}

Substitution substitutionFor(const QString& fieldName)
{
    // The field name is trimmed and upper-cased before matching, so " kb" and "KB" mean the same
    // field.
    const QString f = fieldName.trimmed().toUpper();
    if (f == QLatin1String("KB") || f == QLatin1String("KC") || f == QLatin1String("KD") || f == QLatin1String("KE"))
        return Substitution::EdgeThickness;
    if (f == QLatin1String("PF") || f == QLatin1String("PK"))
        return Substitution::Curvilinear;
    return Substitution::None;
}

} // namespace sarnelo
