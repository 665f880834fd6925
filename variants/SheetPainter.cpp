/*
 * Draws a sheet and the pieces laid on it, to scale, in pixels. SheetGeometry maps millimetres to
 * pixels with Y flipped so the sheet's origin sits at a chosen bottom-left pixel. It offers a
 * whole-millimetre natural scale, a fitted scale, and a zoomed copy. paintSheet walks the pieces
 * in order and fills each one. Plain drawings get a small label at the corner. The workshop style
 * adds hatching, banded edges, a grain arrow, labels sized by decideLabel from the geometry's
 * scale, and the sheet's sizes around it.
 */
#include "SheetPainter.h"

#include "common/Database.h"
#include "variants/MapLabels.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace sarnelo {

int SheetGeometry::round(double v)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return int(std::nearbyint(v));
}

SheetGeometry::SheetGeometry(double g1, double g2, QSize area) : m_g1(g1), m_g2(g2), m_area(area)
{
    // An empty area counts as one pixel so the divisions below never divide by zero.
    const int w = std::max(1, area.width());
    const int h = std::max(1, area.height());
    // For a 2800 × 2070 sheet in 700 × 500 pixels: kx = round(4.0) = 4, ky = round(4.14) = 4, so k
    // = 5 and the sheet takes 560 × 414 pixels.
    const int kx = round(round(g1) / double(w));
    const int ky = round(round(g2) / double(h));
    m_k = std::max(kx, ky) + 1;
    m_scale = m_k;
    m_base = m_k;
    m_origin = QPoint(0, area.height());
}

SheetGeometry SheetGeometry::fitted(double g1, double g2, QSize area, int top, int right)
{
    SheetGeometry g(g1, g2, area);
    // The margins for the sheet's sizes are taken off the area, while the origin stays at the
    // area's bottom left set by the constructor.
    const double w = std::max(1, area.width() - right);
    const double h = std::max(1, area.height() - top);
    // The larger ratio makes both sides fit; the 1e-6 floor keeps the scale positive when both
    // sheet sizes are zero.
    const double s = std::max({g1 / w, g2 / h, 1e-6});
    g.m_scale = s;
    g.m_base = s;
    return g;
}

SheetGeometry SheetGeometry::zoomed(double mmPerPixel, QPoint origin) const
{
    SheetGeometry g = *this;
    // A zero or negative scale falls back to the natural k.
    g.m_scale = mmPerPixel > 0 ? mmPerPixel : m_k;
    g.m_origin = origin;
    return g;
}

QRect SheetGeometry::sheetRect() const
{
    return pieceRect(0, 0, m_g1, m_g2);
}

QRect SheetGeometry::pieceRect(double x, double y, double w, double h) const
{
    const double s = m_scale;
    const int left = m_origin.x() + round(x / s);
    const int bottom = m_origin.y() - round(y / s);
    // Rounding x/s + w/s once keeps a piece's right side on the same pixel as the left side of a
    // piece that starts there: at s = 3 with x = 10 and w = 10, right = round(6.67) = 7, where
    // adding round(3.33) to left 3 would give 6.
    const int right = m_origin.x() + round(x / s + w / s);
    const int top = m_origin.y() - round(y / s + h / s);
    // QRect's right and bottom are inclusive: the drawn rectangle spans the
    // pixels from left to right - 1, as a rectangle from (left, top) to
    // (right, bottom) does on a raster.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPointF SheetGeometry::toSheet(QPoint pixel) const
{
    // The inverse of pieceRect without rounding, with Y measured upwards from the origin.
    return QPointF(double(pixel.x() - m_origin.x()) * m_scale, double(m_origin.y() - pixel.y()) * m_scale);
}

QColor MapColours::fromColourValue(int value)
{
    // Red is taken from the low byte, green from the next, blue from the third.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

MapColours MapColours::fromSettings(const RecordSet& cnf)
{
    MapColours c;
    c.part = fromColourValue(cnf.i("ClrDet"));
    c.remnant = fromColourValue(cnf.i("ClrOst"));
    c.block = fromColourValue(cnf.i("ClrBlk"));
    // A positive font setting means white label text on that kind of piece.
    c.partWhite = cnf.i("FntDet") > 0;
    c.remnantWhite = cnf.i("FntOst") > 0;
    c.blockWhite = cnf.i("FntBlk") > 0;
    return c;
}

QFont labelFont()
{
    QFont f(QStringLiteral("Serif"));
    f.setStyleHint(QFont::Serif);
    f.setPointSize(6);
    return f;
}

QRect paintSheet(QPainter& p, const SheetGeometry& g, const QVector<MapPiece>& pieces, const MapColours& colours,
                 const QColor& sheetFill, const QRect& visible)
{
    SheetStyle style;
    style.visible = visible;
    // The plain drawing: a default style whose only setting is the visible rectangle.
    return paintSheet(p, g, pieces, colours, sheetFill, style);
}

namespace {

QFont workshopFont(double pixelSize)
{
    QFont f(QStringLiteral("Sans"));
    f.setStyleHint(QFont::SansSerif);
    // The pixel size is rounded and kept at least 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return f;
}

// Text widths at a size of one pixel, measured once at a large size.
class WidthAtOnePixel {
public:
    WidthAtOnePixel() : m_font(workshopFont(kRef)), m_fm(m_font) {}
    // Widths are measured once at 100 px and divided by 100, giving the width at one pixel that
    // decideLabel scales linearly.
    double operator()(const QString& s) const { return m_fm.horizontalAdvance(s) / kRef; }

private:
    static constexpr double kRef = 100;
    QFont m_font;
    QFontMetricsF m_fm;
};

void drawLabel(QPainter& p, const QRectF& area, const LabelLayout& l, const LabelRules& rules)
{
    const QFont f = workshopFont(l.pixelSize);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const double pitch = l.pixelSize * rules.lineHeight;
    const double total = pitch * double(l.lines.size());
    p.save();
    // The origin goes to the area's centre, so the turn below rotates the text about that centre.
    p.translate(area.center());
    if (l.turned)
        p.rotate(-90);
    double y = -total / 2;
    for (const QString& line : l.lines) {
        const double w = fm.horizontalAdvance(line);
        // Each line is centred horizontally, and its font height is centred vertically within its
        // pitch.
        p.drawText(QPointF(-w / 2, y + (pitch - fm.height()) / 2 + fm.ascent()), line);
        y += pitch;
    }
    p.restore();
}

// A double-headed arrow along X: the grain runs along the sheet's length.
void drawGrain(QPainter& p, const QRect& r, const QColor& colour)
{
    // Pieces under 24 × 14 pixels get no arrow.
    if (r.width() < 24 || r.height() < 14)
        return;
    // The arrow is 30% of the width, capped at 60 px, ending 6 px from the right side near the
    // bottom.
    const double len = std::min(r.width() * 0.3, 60.0);
    const double y = r.bottom() - std::min(8.0, r.height() * 0.2);
    const double x0 = r.right() - 6 - len, x1 = r.right() - 6;
    p.setPen(QPen(colour, 1));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
    p.drawLine(QPointF(x0, y), QPointF(x0 + 4, y - 3));
    p.drawLine(QPointF(x0, y), QPointF(x0 + 4, y + 3));
    p.drawLine(QPointF(x1, y), QPointF(x1 - 4, y - 3));
    p.drawLine(QPointF(x1, y), QPointF(x1 - 4, y + 3));
}

// A banded side: a thick line just inside the piece.
void drawEdges(QPainter& p, const QRect& r, const bool edges[4], const QColor& colour)
{
    if (r.width() < 6 || r.height() < 6)
        return;
    // The band is one twentieth of the shorter side, held between 2 and 3 pixels.
    const int t = std::clamp(std::min(r.width(), r.height()) / 20, 2, 3);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    // Index 0 is the right side, 1 the left, 2 the top and 3 the bottom, as MapPiece lists B, C,
    // D, E.
    if (edges[0])
        p.fillRect(QRect(inner.right() - t + 1, inner.top(), t, inner.height()), colour);
    if (edges[1])
        p.fillRect(QRect(inner.left(), inner.top(), t, inner.height()), colour);
    if (edges[2])
        p.fillRect(QRect(inner.left(), inner.top(), inner.width(), t), colour);
    if (edges[3])
        p.fillRect(QRect(inner.left(), inner.bottom() - t + 1, inner.width(), t), colour);
}

void drawSheetSizes(QPainter& p, const QRect& sheet, const SheetStyle& style)
{
    const QFont f = workshopFont(12);
    p.setFont(f);
    p.setPen(Qt::black);
    const QFontMetrics fm(f);
    if (!style.sheetLength.isEmpty()) {
        const int w = fm.horizontalAdvance(style.sheetLength);
        // The length is centred 4 px above the sheet's top edge.
        p.drawText(QPoint(sheet.center().x() - w / 2, sheet.top() - 4 - fm.descent()), style.sheetLength);
    }
    if (!style.sheetWidth.isEmpty()) {
        const int w = fm.horizontalAdvance(style.sheetWidth);
        p.save();
        p.translate(sheet.right() + 4 + fm.ascent(), sheet.center().y() + w / 2);
        p.rotate(-90);
        p.drawText(QPoint(0, 0), style.sheetWidth);
        p.restore();
    }
}

} // namespace

QRect paintSheet(QPainter& p, const SheetGeometry& g, const QVector<MapPiece>& pieces, const MapColours& colours,
                 const QColor& sheetFill, const SheetStyle& style)
{
    const QRect& visible = style.visible;
    p.save();
    p.setFont(labelFont());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(sheetFill);
    // A stroked QRect covers one pixel more than the rectangle on the right
    // and at the bottom; the drawing covers exactly the rectangle's pixels.
    const auto draw = [&p](const QRect& r) {
        // Empty rectangles are skipped, since shrinking them by one would draw a stray outline.
        if (r.width() > 0 && r.height() > 0)
            p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    draw(g.sheetRect());
    if (style.workshop)
        drawSheetSizes(p, g.sheetRect(), style);
    LabelRules rules;
    // The preferred label size follows the current millimetres per pixel.
    rules.preferredPx = labelPixelSize(g.scale());
    const WidthAtOnePixel widthAt1;
    const TextWidth width = [&widthAt1](const QString& s) { return widthAt1(s); };
    QRect last;
    for (const MapPiece& piece : pieces) {
        const QRect r = g.pieceRect(piece.x, piece.y, piece.w, piece.h);
        QColor fill = piece.remnant ? colours.remnant : colours.part;
        bool white = piece.remnant ? colours.remnantWhite : colours.partWhite;
        // A block takes the block colours whether or not it is also a remnant.
        if (piece.block) {
            fill = colours.block;
            white = colours.blockWhite;
        }
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(fill);
        draw(r);
        const QColor text = white ? Qt::white : Qt::black;
        if (style.workshop) {
            // In the workshop drawing a piece counts as last even when it is empty and skipped
            // below.
            last = r;
            if (r.width() <= 0 || r.height() <= 0)
                continue;
            if (piece.remnant && !piece.block) {
                // Remnants hatched over their colour, so parts stand out.
                QColor hatch = text;
                hatch.setAlpha(70);
                p.fillRect(r.adjusted(1, 1, -1, -1), QBrush(hatch, Qt::BDiagPattern));
            }
            QColor mark = text;
            mark.setAlpha(120);
            if (!piece.remnant)
                drawEdges(p, r, piece.edges, mark);
            if (piece.grain && !piece.remnant)
                drawGrain(p, r, mark);
            QRect area = r;
            // With a visible rectangle, the label is fitted to the part of the piece on screen.
            if (visible.isValid())
                area = r.intersected(visible);
            if (area.isEmpty())
                continue;
            // A finished size of 0 falls back to the cut size.
            const double fw = piece.finishedW > 0 ? piece.finishedW : piece.w;
            const double fh = piece.finishedH > 0 ? piece.finishedH : piece.h;
            const LabelLayout l =
                decideLabel(QSizeF(area.width(), area.height()), pieceSizeText(fw, fh),
                            piece.label.isEmpty() ? QString() : QStringLiteral("№ ") + piece.label, rules, width);
            if (l.shown()) {
                p.setPen(text);
                drawLabel(p, QRectF(area).adjusted(0, 0, 1, 1), l, rules);
            }
            continue;
        }
        p.setPen(text);
        const QFontMetrics fm(p.font());
        QPoint corner = r.topLeft();
        if (visible.isValid()) {
            corner.setX(std::max(corner.x(), visible.left()));
            corner.setY(std::max(corner.y(), visible.top()));
        }
        // Plain drawing: the label sits 2 px inside the top-left corner, which is pushed right and
        // down to stay inside the visible rectangle.
        p.drawText(QPoint(corner.x() + 2, corner.y() + 2 + fm.ascent()), piece.label);
        last = r;
    }
    p.restore();
    return last;
}

void outlinePiece(QPainter& p, const QRect& r, const QColor& colour)
{
    // A null rectangle draws nothing.
    if (r.isNull())
        return;
    p.save();
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    QPolygon poly;
    // Repeating the first corner closes the line; QRect's corners are inclusive, so the outline
    // runs on the piece's border pixels.
    poly << r.topLeft() << r.topRight() << r.bottomRight() << r.bottomLeft() << r.topLeft();
    p.drawPolyline(poly);
    p.restore();
}

} // namespace sarnelo
