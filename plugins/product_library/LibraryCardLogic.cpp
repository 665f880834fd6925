/*
 * Translates between a stored library part and the part card's input texts, both ways.
 * partToInputs formats each value of a part into its text. inputsToPart reads the texts back
 * through readPartDraft and copies them only when every field reads. The allowance helpers rewrite
 * one pair of allowance texts and recompute the blank size with blankSize.
 */
#include "LibraryCardLogic.h"

#include "common/Format.h"

namespace sarnelo::library {

namespace {
QString size(double v) { return fmt::number(v, QStringLiteral("#.00")); }
} // namespace

QStringList orientationTexts()
{
    return {QStringLiteral("Длина вдоль волокон     [ В ]"), QStringLiteral("Длина против волокон   [ П ]"),
            QStringLiteral("Не имеет значения         [ = ]")};
}

QString partNumberText(double np) { return fmt::number(np, QStringLiteral("0.0")); }

void newPartInputs(PartInputs& in, PartCardExtras& ex)
{
    LibraryPart blank;
    blank.g3 = 0;
    blank.cnt = 1;
    blank.np = 1;
    partToInputs(blank, in, ex);
    // The thickness text that partToInputs made from 0 is replaced with a plain "0".
    in.g3 = QStringLiteral("0");
}

void partToInputs(const LibraryPart& p, PartInputs& in, PartCardExtras& ex)
{
    // A library part has no order, so the order text is left empty.
    in.order.clear();
    in.number = partNumberText(p.np);
    in.gd1 = size(p.gd1);
    in.gd2 = size(p.gd2);
    in.gp1 = size(p.gp1);
    in.gp2 = size(p.gp2);
    in.gpk1 = size(p.gpk1);
    in.gpk2 = size(p.gpk2);
    in.g1 = size(p.g1);
    in.g2 = size(p.g2);
    in.tmat = p.tmat;
    in.mat = p.mat;
    in.g3 = fmt::thickness(p.g3);
    in.count = QString::number(p.cnt);
    // CUSTID is clamped to 0..2 so it can index the three orientation texts: a stored 5 shows as
    // 2, and -1 as 0.
    in.orientation = qBound(0, p.custId, 2);
    in.prim = p.prim;
    in.kodak = p.kodak;
    in.utk = p.utk.isEmpty() ? QStringLiteral("0000000") : p.utk;
    for (int i = 0; i < kSideCount; ++i) {
        in.grooveA[i] = p.grooveA[i];
        in.grooveF[i] = p.grooveF[i];
        in.edgeName[i] = p.edgeName[i];
        in.edge[i] = size(p.edge[i]);
    }
    // The extras are reset and their UTK is split afresh from the UTK text, so nothing of an
    // earlier part remains.
    ex = PartCardExtras{};
    ex.utk = splitUtk(in.utk);
    in.filled = true;
}

std::optional<FieldProblem> inputsToPart(const PartInputs& in, const PartCardExtras& ex, LibraryPart* p)
{
    PartDraft d;
    if (auto problem = readPartDraft(in, ex, &d))
        return problem;
    p->np = d.np;
    p->gd1 = d.gd1;
    p->gd2 = d.gd2;
    p->gp1 = d.gp1;
    p->gp2 = d.gp2;
    p->gpk1 = d.gpk1;
    p->gpk2 = d.gpk2;
    p->g1 = d.g1;
    p->g2 = d.g2;
    p->tmat = d.tmat;
    p->mat = d.mat;
    p->g3 = d.g3;
    p->cnt = d.cnt;
    p->custId = d.custId;
    p->prim = d.prim;
    p->kodak = d.kodak;
    p->utk = d.utk;
    for (int i = 0; i < kSideCount; ++i) {
        p->grooveA[i] = d.grooveA[i];
        p->grooveF[i] = d.grooveF[i];
        p->edgeName[i] = d.edgeName[i];
        p->edge[i] = d.edge[i];
    }
    return std::nullopt;
}

void putAllowances(PartInputs& in, const CardSettings& s, bool curved)
{
    if (curved) {
        in.gpk1 = size(s.deltaKG1);
        in.gpk2 = size(s.deltaKG2);
    } else {
        in.gp1 = size(s.deltaG1);
        in.gp2 = size(s.deltaG2);
    }
    // g1 and g2 are recomputed from the new allowance texts; the other pair of allowances stays as
    // it was.
    blankSize(in, &in.g1, &in.g2);
}

void clearAllowances(PartInputs& in, bool curved)
{
    (curved ? in.gpk1 : in.gp1) = size(0);
    (curved ? in.gpk2 : in.gp2) = size(0);
    blankSize(in, &in.g1, &in.g2);
}

} // namespace sarnelo::library
