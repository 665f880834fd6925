#pragma once
// The drawing of a sheet (or a block) with the pieces laid on it, to scale,
// with the origin at the bottom left: X to the right along the length, Y up
// along the width. Used by the variant browser's cutting map and by the block
// dialog of the part card.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class QPainter;

namespace sarnelo {

class RecordSet;

// Whole millimetres per pixel and the pixel rectangles of a drawing area.
class SheetGeometry {
public:
    // k = max(round(round(g1) / W), round(round(g2) / H)) + 1: the sheet always
    // fits, with at least one millimetre per pixel.
    SheetGeometry(double g1, double g2, QSize area);

    int k() const { return m_k; }
    QSize area() const { return m_area; }
    // The outline of the whole sheet.
    QRect sheetRect() const;
    // A piece at (x, y) of size w along X and h along Y, in millimetres; the
    // far sides are rounded once after adding the unrounded quotients.
    QRect pieceRect(double x, double y, double w, double h) const;
    // The millimetre position of a pixel (for hints under the mouse).
    QPointF toSheet(QPoint pixel) const;

    // Rounding to the nearest whole number, halves to the even neighbour.
    static int round(double v);

private:
    double m_g1 = 0, m_g2 = 0;
    int m_k = 1;
    QSize m_area;
};

// Fill and label colours of the three kinds of piece, from the settings row.
struct MapColours {
    QColor part, remnant, block;
    bool partWhite = false, remnantWhite = false, blockWhite = false;

    // ClrDet/ClrOst/ClrBlk (red in the low byte) and FntDet/FntOst/FntBlk.
    static MapColours fromSettings(const RecordSet& cnf);
    static QColor fromColourValue(int value);
};

struct MapPiece {
    double x = 0, y = 0, w = 0, h = 0;   // millimetres, in the sheet's frame
    bool remnant = false;
    bool block = false;
    QString label;
};

// Draws the sheet outline (black pen, fill given) and the pieces in order,
// later pieces over earlier ones, each with a white one-pixel pen and its
// label at two pixels inside its top-left corner. Returns the rectangle of
// the last piece drawn (empty when none).
QRect paintSheet(QPainter& p, const SheetGeometry& g, const QVector<MapPiece>& pieces, const MapColours& colours,
                 const QColor& sheetFill = Qt::white);

// Outlines a piece's rectangle (a closed line through its four corners).
void outlinePiece(QPainter& p, const QRect& r, const QColor& colour);

// The font of the labels: the platform's nearest to a 6-point serif.
QFont labelFont();

} // namespace sarnelo
