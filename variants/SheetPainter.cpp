#include "SheetPainter.h"

#include "common/Database.h"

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
    const int w = std::max(1, area.width());
    const int h = std::max(1, area.height());
    const int kx = round(round(g1) / double(w));
    const int ky = round(round(g2) / double(h));
    m_k = std::max(kx, ky) + 1;
    m_scale = m_k;
    m_origin = QPoint(0, area.height());
}

SheetGeometry SheetGeometry::zoomed(double mmPerPixel, QPoint origin) const
{
    SheetGeometry g = *this;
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
    const int right = m_origin.x() + round(x / s + w / s);
    const int top = m_origin.y() - round(y / s + h / s);
    // QRect's right and bottom are inclusive: the drawn rectangle spans the
    // pixels from left to right - 1, as a rectangle from (left, top) to
    // (right, bottom) does on a raster.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPointF SheetGeometry::toSheet(QPoint pixel) const
{
    return QPointF(double(pixel.x() - m_origin.x()) * m_scale, double(m_origin.y() - pixel.y()) * m_scale);
}

QColor MapColours::fromColourValue(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

MapColours MapColours::fromSettings(const RecordSet& cnf)
{
    MapColours c;
    c.part = fromColourValue(cnf.i("ClrDet"));
    c.remnant = fromColourValue(cnf.i("ClrOst"));
    c.block = fromColourValue(cnf.i("ClrBlk"));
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
    p.save();
    p.setFont(labelFont());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(sheetFill);
    // A stroked QRect covers one pixel more than the rectangle on the right
    // and at the bottom; the drawing covers exactly the rectangle's pixels.
    const auto draw = [&p](const QRect& r) {
        if (r.width() > 0 && r.height() > 0)
            p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    draw(g.sheetRect());
    QRect last;
    for (const MapPiece& piece : pieces) {
        const QRect r = g.pieceRect(piece.x, piece.y, piece.w, piece.h);
        QColor fill = piece.remnant ? colours.remnant : colours.part;
        bool white = piece.remnant ? colours.remnantWhite : colours.partWhite;
        if (piece.block) {
            fill = colours.block;
            white = colours.blockWhite;
        }
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(fill);
        draw(r);
        p.setPen(white ? Qt::white : Qt::black);
        const QFontMetrics fm(p.font());
        QPoint corner = r.topLeft();
        if (visible.isValid()) {
            corner.setX(std::max(corner.x(), visible.left()));
            corner.setY(std::max(corner.y(), visible.top()));
        }
        p.drawText(QPoint(corner.x() + 2, corner.y() + 2 + fm.ascent()), piece.label);
        last = r;
    }
    p.restore();
    return last;
}

void outlinePiece(QPainter& p, const QRect& r, const QColor& colour)
{
    if (r.isNull())
        return;
    p.save();
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    QPolygon poly;
    poly << r.topLeft() << r.topRight() << r.bottomRight() << r.bottomLeft() << r.topLeft();
    p.drawPolyline(poly);
    p.restore();
}

} // namespace sarnelo
