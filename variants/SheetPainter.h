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

    // The sheet as large as the area allows (any fraction of millimetres per
    // pixel), its origin still at the area's bottom left, with `top` pixels
    // kept free above it and `right` pixels beside it for its sizes.
    static SheetGeometry fitted(double g1, double g2, QSize area, int top = 0, int right = 0);

    // The same sheet magnified: `mmPerPixel` millimetres per pixel (any
    // positive value) with the sheet's origin at the pixel `origin`. The
    // natural drawing is mmPerPixel = k and origin (0, H).
    SheetGeometry zoomed(double mmPerPixel, QPoint origin) const;

    int k() const { return m_k; }                  // of the natural drawing
    double scale() const { return m_scale; }       // millimetres per pixel now
    double baseScale() const { return m_base; }    // millimetres per pixel unzoomed
    QPoint origin() const { return m_origin; }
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
    double m_scale = 1;
    double m_base = 1;
    QPoint m_origin;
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
    // What the workshop drawing adds: the finished size (0: the cut size),
    // the grain along the sheet's length, and the edge-banded sides B (right),
    // C (left), D (top), E (bottom).
    double finishedW = 0, finishedH = 0;
    bool grain = false;
    bool edges[4] = {false, false, false, false};
};

// How paintSheet labels and marks the pieces.
struct SheetStyle {
    // A magnified drawing larger than its area: labels move into the visible
    // part of their piece.
    QRect visible;
    // The workshop drawing: each piece labelled with its finished size and
    // number in text that follows the scale (turned along tall narrow pieces,
    // left out where it cannot be read), remnants hatched, grain and banded
    // edges marked, the sheet's sizes along its top and right edges. Without
    // it, the number alone in the small font at two pixels inside the piece.
    bool workshop = false;
    QString sheetLength, sheetWidth;
};

// Draws the sheet outline (black pen, fill given) and the pieces in order,
// later pieces over earlier ones, each with a white one-pixel pen and its
// label at two pixels inside its top-left corner. Returns the rectangle of
// the last piece drawn (empty when none). With `visible` given (a magnified
// drawing larger than its area), a label whose corner lies outside it moves
// into the visible part of its piece.
QRect paintSheet(QPainter& p, const SheetGeometry& g, const QVector<MapPiece>& pieces, const MapColours& colours,
                 const QColor& sheetFill = Qt::white, const QRect& visible = QRect());
QRect paintSheet(QPainter& p, const SheetGeometry& g, const QVector<MapPiece>& pieces, const MapColours& colours,
                 const QColor& sheetFill, const SheetStyle& style);

// The room the workshop drawing keeps above and beside the sheet for its sizes.
constexpr int kSheetSizeMargin = 18;

// Outlines a piece's rectangle (a closed line through its four corners).
void outlinePiece(QPainter& p, const QRect& r, const QColor& colour);

// The font of the labels: the platform's nearest to a 6-point serif.
QFont labelFont();

} // namespace sarnelo
