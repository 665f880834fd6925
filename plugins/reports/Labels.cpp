/*
 * Turns the cut pieces of a section into part labels and lays them out on A4 pages, three across
 * and eight down. selectLabels reads the pieces through selectPieces and maps each one through
 * partLabel, which works from the part's own orientation. layoutLabels then gives each label its
 * cell on a page, and placeLabel draws the texts and the Code 128 bars that code128::encode
 * returns.
 */
#include "Labels.h"

#include "Code128.h"
#include "common/Format.h"

#include <cmath>

namespace sarnelo::reports {
namespace {

constexpr double kLabelWidth = 70;
constexpr double kLabelHeight = 37;
constexpr int kColumns = 3;
constexpr int kRows = 8;
// The eight rows take 296 mm, so the labels start (297 - 296) / 2 = 0.5 mm down the page and sit
// centred on its height.
constexpr double kTop = (297 - kRows * kLabelHeight) / 2;
constexpr int kLeft = 0x0001 | 0x0080;
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;

// Takes millimetres and converts each coordinate with mm before building the text item; the
// alignment defaults to kLeft.
Item t(double x, double y, double w, double h, const QString& s, TextStyle st, int align = kLeft)
{
    return text(mm(x), mm(y), mm(w), mm(h), s, st, align);
}

// The label from the top: order and part number, the size, the material and
// the edges (long names wrap onto a second and third line, in a smaller font
// when they must), then the barcode and its text.
void placeLabel(Page& page, const PartLabel& l, double x0, double y0)
{
    const double inner = kLabelWidth - 6;
    const TextStyle wrapFirst{9, false, false, pages::Fit::Wrap};
    page.items << t(x0 + 3, y0 + 0.8, inner * 0.62, 6, QStringLiteral("Заказ ") + l.order, TextStyle{11, true, false});
    page.items << t(x0 + 3 + inner * 0.63, y0 + 0.8, inner * 0.37, 6, QStringLiteral("Деталь № ") + l.part,
                    TextStyle{11, true, false}, kRight);
    page.items << t(x0 + 3, y0 + 6.8, inner, 5, l.size, TextStyle{14, true, false});
    page.items << t(x0 + 3, y0 + 11.8, inner, 6.5, l.material, wrapFirst);
    page.items << t(x0 + 3, y0 + 18.3, inner, 6.5, l.edges, TextStyle{8, false, false, pages::Fit::Wrap});
    // A code with a character outside code set B gets no bars and no barcode text, but the texts
    // above are still placed.
    const std::optional<QVector<int>> bars = code128::encode(l.code);
    if (!bars)
        return;
    int modules = 0;
    for (const int w : *bars)
        modules += w;
    // Ten modules of quiet zone on each side, the bars centred.
    const double module = qMin(0.38, (kLabelWidth - 4) / (modules + 20));
    // Only the bars are centred. The quiet zone counts in the module divisor but not in this
    // offset, e.g. x0 + (70 - 30.02) / 2 = x0 + 19.99.
    double x = x0 + (kLabelWidth - modules * module) / 2;
    const double top = y0 + 25, height = 8;
    for (int i = 0; i < bars->size(); ++i) {
        const double w = (*bars)[i] * module;
        // Even indices are bars and get filled; odd ones are spaces, which only move x on.
        if (i % 2 == 0) {
            Item bar = frame(mm(x), mm(top), mm(w), mm(height));
            bar.kind = Item::Fill;
            page.items << bar;
        }
        x += w;
    }
    page.items << t(x0 + 3, top + height + 0.2, inner, 3.4, l.code, TextStyle{8}, kCenter);
}

} // namespace

QString labelCode(const Piece& p)
{
    // NUMD is rounded to the nearest whole number, so NBVDET 512 with NUMD 7.0 reads 512-7.
    return QString::number(p.nbvdet) + QLatin1Char('-') + QString::number(std::lround(p.numd));
}

PartLabel partLabel(const Piece& laid)
{
    // A part is known by its own size and sides, however it lay on the sheet.
    const Piece p = laid.own();
    PartLabel l;
    l.order = p.nz;
    // A block shows Б and its block number; a part shows NP with up to three decimals.
    l.part = p.block ? QStringLiteral("Б") + QString::number(p.nbbl) : fmt::number(p.np, QStringLiteral("0.###"));
    // The finished size is each dimension less its GP and GPK values, taken from the part's own
    // orientation, not the laid one.
    l.size = fmt::number(p.g1det - p.gp1 - p.gpk1, QStringLiteral("0.#")) + QStringLiteral(" x ") +
             fmt::number(p.g2det - p.gp2 - p.gpk2, QStringLiteral("0.#"));
    l.material = p.tmat + QLatin1Char(' ') + p.mat + QLatin1Char(' ') + fmt::thickness(p.g3lst);
    static const char* const sides[4] = {"B", "C", "D", "E"};
    QStringList edged;
    // Only sides with a non-blank edge name are listed, as letter and name; if there are none the
    // text is нет.
    for (int k = 0; k < 4; ++k)
        if (!p.edgeName[k].trimmed().isEmpty())
            edged << QString::fromLatin1(sides[k]) + QLatin1Char(' ') + p.edgeName[k].trimmed();
    l.edges = QStringLiteral("Кромка: ") + (edged.isEmpty() ? QStringLiteral("нет") : edged.join(QStringLiteral("; ")));
    l.code = labelCode(p);
    return l;
}

QVector<PartLabel> selectLabels(const Database& db, qint64 nbvrt)
{
    QVector<PartLabel> out;
    // Only pieces with NBDET not 0 that sit on a sheet (NUMLST above 0) are read. selectPieces
    // adds NBVDET as the last sort key.
    for (const Piece& p : selectPieces(db, QStringLiteral("(NBVRT = ?) and (NBDET <> 0) and (NUMLST > 0)"), {nbvrt},
                                       QStringLiteral("NUMLST, NUMD")))
        out << partLabel(p);
    return out;
}

Report layoutLabels(const QVector<PartLabel>& labels)
{
    Report r;
    r.title = QStringLiteral("Этикетки деталей");
    r.layout = pages::a4Portrait(0);
    // There are 24 labels a page, and a new page starts at every multiple of 24. Label 29 is cell
    // 5, which is column 2, row 1, so it sits at x 140 and y 0.5 + 37 = 37.5 mm.
    const int perPage = kColumns * kRows;
    for (int i = 0; i < labels.size(); ++i) {
        if (i % perPage == 0)
            r.pages << Page{};
        const int cell = i % perPage;
        placeLabel(r.pages.last(), labels[i], (cell % kColumns) * kLabelWidth, kTop + (cell / kColumns) * kLabelHeight);
    }
    return r;
}

} // namespace sarnelo::reports
