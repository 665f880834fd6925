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
}

QRect SheetGeometry::sheetRect() const
{
    return pieceRect(0, 0, m_g1, m_g2);
}

QRect SheetGeometry::pieceRect(double x, double y, double w, double h) const
{
    const int H = m_area.height();
    const int left = round(x / m_k);
    const int bottom = H - round(y / m_k);
    const int right = round(x / m_k + w / m_k);
    const int top = H - round(y / m_k + h / m_k);
    // QRect's right and bottom are inclusive: the drawn rectangle spans the
    // pixels from left to right - 1, as a rectangle from (left, top) to
    // (right, bottom) does on a raster.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPointF SheetGeometry::toSheet(QPoint pixel) const
{
    return QPointF(double(pixel.x()) * m_k, double(m_area.height() - pixel.y()) * m_k);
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
                 const QColor& sheetFill)
{
    p.save();
    p.setFont(labelFont());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(sheetFill);
    p.drawRect(g.sheetRect());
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
        p.drawRect(r);
        p.setPen(white ? Qt::white : Qt::black);
        const QFontMetrics fm(p.font());
        p.drawText(QPoint(r.left() + 2, r.top() + 2 + fm.ascent()), piece.label);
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
