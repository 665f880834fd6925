/*
 * Decides what a piece's label on the cutting map says and how large it is drawn, and turns the
 * zoom into the preferred text size. decideLabel builds the candidate line sets in order. fitSize
 * gives each set the largest size that fits the padded box, once across and once with width and
 * height swapped. The first candidate that reaches the minimum wins. labelPixelSize supplies the
 * preferred size that the rules carry into that search.
 */
#include "MapLabels.h"

#include "common/Format.h"

#include <algorithm>

namespace sarnelo {
namespace {

// The label's height on the sheet, and the bounds of its size in pixels.
constexpr double kLabelMm = 60;
constexpr double kLargestPx = 24;
constexpr double kSmallestPx = 7;

// The largest text size at which `lines` fit into w x h pixels.
double fitSize(const QStringList& lines, double w, double h, const LabelRules& rules, const TextWidth& width)
{
    if (w <= 0 || h <= 0 || lines.isEmpty())
        return 0;
    double widest = 0;
    for (const QString& l : lines)
        widest = std::max(widest, width(l));
    // When every line measures zero width, width sets no limit and the preferred size stands in
    // for it.
    const double byWidth = widest > 0 ? w / widest : rules.preferredPx;
    // The lines stacked at their pitch must fit the height: h = 30 with two lines at 1.15 gives 30
    // / 2.3 ≈ 13.0 px.
    const double byHeight = h / (rules.lineHeight * double(lines.size()));
    return std::min({byWidth, byHeight, rules.preferredPx});
}

} // namespace

LabelLayout decideLabel(QSizeF box, const QString& sizeText, const QString& number, const LabelRules& rules,
                        const TextWidth& width)
{
    // A box no wider than twice the padding leaves w ≤ 0, so fitSize returns 0 and no label is
    // shown.
    const double w = box.width() - 2 * rules.padding;
    const double h = box.height() - 2 * rules.padding;
    struct Try {
        LabelLayout::Content content;
        QStringList lines;
    };
    QVector<Try> tries;
    if (!sizeText.isEmpty() && !number.isEmpty())
        tries.append({LabelLayout::Content::SizeAndNumber, {sizeText, number}});
    if (!sizeText.isEmpty())
        tries.append({LabelLayout::Content::Size, {sizeText}});
    if (!number.isEmpty())
        tries.append({LabelLayout::Content::Number, {number}});

    const auto best = [&](const QStringList& lines, bool* turned) {
        const double across = fitSize(lines, w, h, rules, width);
        // Swapping the sides measures the text turned to run upwards; it is turned only when
        // strictly larger, so a tie stays across.
        const double up = fitSize(lines, h, w, rules, width);
        *turned = up > across;
        return std::max(across, up);
    };
    bool sizeTurned = false;
    const double sizeAlone = sizeText.isEmpty() ? 0 : best({sizeText}, &sizeTurned);

    LabelLayout out;
    for (const Try& t : tries) {
        bool turned = false;
        const double px = best(t.lines, &turned);
        if (px < rules.minPx)
            continue;
        // For example, size alone fits at 12 px and with the number at 8 px: 8 < 9, so the size
        // alone is tried next.
        if (t.content == LabelLayout::Content::SizeAndNumber && px < 0.75 * sizeAlone)
            continue;
        out.content = t.content;
        out.turned = turned;
        out.pixelSize = px;
        out.lines = t.lines;
        return out;
    }
    // No candidate reached the minimum, so content stays None and shown() is false.
    return out;
}

QString pieceSizeText(double length, double width)
{
    return fmt::shortest(length) + QChar(0x00D7) + fmt::shortest(width);
}

double labelPixelSize(double mmPerPixel)
{
    // A zero or negative scale takes the largest size instead of dividing by it.
    if (mmPerPixel <= 0)
        return kLargestPx;
    // At 5 mm per pixel, 60 / 5 = 12 px; at 1 mm per pixel, 60 is clamped to 24; at 20 mm per
    // pixel, 3 is raised to 7.
    return std::clamp(kLabelMm / mmPerPixel, kSmallestPx, kLargestPx);
}

} // namespace sarnelo
