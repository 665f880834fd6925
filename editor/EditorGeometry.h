#pragma once
// Pure geometry of the editor: strips of a sheet, the corner and free drop
// positions of a part in a remnant, the stacking of the store's tiles, and
// millimetre/pixel conversions. No database, no windows.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

namespace sarnelo::editor {

enum class Direction {
    Cross,   // "POP", "Поперечный": strips across the sheet, along X
    Along,   // "PRO", "Продольный": strips along the sheet, along Y
};

struct RectMm {
    double x = 0, y = 0, w = 0, h = 0;
};

struct Strip {
    double start = 0;   // KDRX
    double width = 0;   // N1
    int number = 0;     // N2, from 1
};

// A laid piece as the strip rule reads it (millimetres).
struct StripRow {
    double x = 0, y = 0, w = 0, h = 0;
};

// The strips of a sheet: every distinct start (rounded to whole millimetres)
// along the direction opens a strip whose width is the length of the last
// row read at that start (rows ordered by start, then length); rows at 0
// form a first strip at 0. What is left of the sheet less its trim after the
// last strip and a kerf becomes one more strip; an empty sheet is one strip
// between the trims.
QVector<Strip> buildStrips(QVector<StripRow> rows, Direction dir, double sheetLength, double trim, double kerf);

// Corners, as seen on the screen: 1 upper left, 2 lower left, 3 upper right,
// 4 lower right. The part (a along X, b along Y) lies in that corner of the
// remnant.
QPointF cornerPosition(const RectMm& remnant, double a, double b, int corner);

// The corner under a pointer at (px, py) pixels from the upper left corner
// of a remnant rectangle of wPx by hPx pixels.
int cornerUnderPointer(int px, int py, int wPx, int hPx);

// Free mode: the outline of pw by ph pixels centred on the pointer and kept
// inside the rectangle (left, top from its upper left corner).
QPoint freeOutline(int px, int py, int pw, int ph, int wPx, int hPx);

// The sheet position of a part dropped in free mode with that outline.
QPointF freePosition(const RectMm& remnant, double scale, QPoint outline, int hPx, int ph);

// Whole pixels of a length in millimetres at the scale.
int toPixels(double mm, double scale);

// The tile of a piece in a panel of the given pixel height, origin of the
// sheet at the lower left.
QRect tileRect(double x, double y, double w, double h, double scale, int panelHeight);

// The positions of the store's tiles, in order, for tiles of the given pixel
// sizes in a store of storeWidth pixels: cascades of equal widths, stacks of
// other widths side by side, a new row when a stack would start beyond the
// right edge.
QVector<QPoint> storeLayout(const QVector<QSize>& tiles, int storeWidth);

} // namespace sarnelo::editor
