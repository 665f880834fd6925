/*
 * Computes the editor's geometry with free functions that share no state: the strips of a sheet,
 * where a dropped part lands in a remnant, the stacking of the store's tiles, and millimetre/pixel
 * conversions. Sheet millimetres have their origin at the lower left with Y growing upward, while
 * pixels start at the upper left with Y growing downward, so tileRect and freePosition flip Y
 * through the pixel height.
 */
#include "EditorGeometry.h"

#include <algorithm>
#include <cmath>

namespace sarnelo::editor {

// Example, along Y, with rows at 0 of length 300 and 500 and one at 510 of length 200, a sheet of
// 2000, trim 10 and kerf 4: the strips are (0, 500, 1) and (510, 200, 2), and the end 510 + 200 +
// 4 = 714 leaves (714, 1276, 3).
QVector<Strip> buildStrips(QVector<StripRow> rows, Direction dir, double sheetLength, double trim, double kerf)
{
    const bool cross = dir == Direction::Cross;
    struct Key {
        double start, length;
    };
    QVector<Key> keys;
    keys.reserve(rows.size());
    for (const StripRow& r : rows)
        keys.append(cross ? Key{std::round(r.x), std::round(r.w)} : Key{std::round(r.y), std::round(r.h)});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.start != b.start ? a.start < b.start : a.length < b.length;
    });
    QVector<Strip> strips;
    double current = 0;
    for (const Key& k : keys) {
        if (k.start > current || strips.isEmpty()) {
            strips.append(Strip{k.start, 0, int(strips.size()) + 1});
            current = k.start;
        }
        strips.last().width = k.length;
    }
    // An empty sheet no longer than two trims gives no strip at all.
    if (strips.isEmpty()) {
        if (sheetLength - 2 * trim > 0)
            strips.append(Strip{trim, sheetLength - 2 * trim, 1});
        return strips;
    }
    const double end = strips.last().start + strips.last().width + kerf;
    if (sheetLength - trim - end > 0)
        strips.append(Strip{end, sheetLength - trim - end, int(strips.size()) + 1});
    return strips;
}

QPointF cornerPosition(const RectMm& r, double a, double b, int corner)
{
    switch (corner) {
    case 1: return {r.x, r.y + r.h - b};
    case 3: return {r.x + r.w - a, r.y + r.h - b};
    case 4: return {r.x + r.w - a, r.y};
    // Corner 2 and any other number fall here, on the lower left, since sheet Y grows upward.
    default: return {r.x, r.y};
    }
}

int cornerUnderPointer(int px, int py, int wPx, int hPx)
{
    // A pointer exactly on the middle counts as right or lower: px 50 in 100 pixels gives a right
    // corner.
    const bool left = 2 * px < wPx;
    const bool upper = 2 * py < hPx;
    if (left)
        return upper ? 1 : 2;
    return upper ? 3 : 4;
}

QPoint freeOutline(int px, int py, int pw, int ph, int wPx, int hPx)
{
    // The halves round up, so pw 7 gives 4. At px 95 with pw 20 in 100 pixels the outline would
    // pass the right edge, so left becomes 80.
    const int halfW = (pw + 1) / 2, halfH = (ph + 1) / 2;
    int left = std::max(0, px - halfW);
    int top = std::max(0, py - halfH);
    if (px + halfW > wPx)
        left = wPx - pw;
    if (py + halfH > hPx)
        top = hPx - ph;
    return {left, top};
}

QPointF freePosition(const RectMm& r, double scale, QPoint outline, int hPx, int ph)
{
    // The outline's lower edge lies hPx - top - ph pixels above the bottom, scaled to millimetres.
    return {r.x + scale * outline.x(), r.y + scale * (hPx - outline.y() - ph)};
}

int toPixels(double mm, double scale)
{
    return int(std::lround(mm / scale));
}

QRect tileRect(double x, double y, double w, double h, double scale, int panelHeight)
{
    const int left = toPixels(x, scale);
    const int top = panelHeight - toPixels(y, scale) - toPixels(h, scale);
    return QRect(left, top, std::max(1, toPixels(w, scale)), std::max(1, toPixels(h, scale)));
}

QVector<QPoint> storeLayout(const QVector<QSize>& tiles, int storeWidth)
{
    QVector<QPoint> out;
    out.reserve(tiles.size());
    int rowBase = 0;      // top of the current row
    int rowBottom = 0;    // lowest edge reached in the current row
    for (int i = 0; i < tiles.size(); ++i) {
        const QSize s = tiles[i];
        QPoint p;
        if (i == 0) {
            p = {2, 2};
        } else {
            const QPoint prev = out.last();
            const QSize ps = tiles[i - 1];
            if (s.width() == ps.width())
                p = {prev.x() + 5, prev.y() + 5};
            else
                p = {prev.x() + ps.width(), rowBase};
            // Equal widths cascade 5 pixels right and down, and a different width starts beside
            // the previous tile at the row's top. For example, widths 50, 50 and 80 in 200 pixels
            // give (2, 2), (7, 7) and (57, 0).
            if (p.x() > storeWidth || (p.x() + s.width() > storeWidth && p.x() > 2 && s.width() != ps.width())) {
                // A new row below everything laid in this one.
                rowBase = rowBottom;
                p = {2, rowBase};
            }
        }
        out.append(p);
        rowBottom = std::max(rowBottom, p.y() + s.height());
    }
    return out;
}

} // namespace sarnelo::editor
