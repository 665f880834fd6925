#pragma once
// The column layout of the main window's grids, kept in RCOL (one row per
// column; NumGrid 1 the materials grid, 2 the parts grid): reading it for
// the grid builders, taking a grid's current layout over into RCOL for the
// two column editors, the column colours, and the part card's keyboard
// route carried by the parts rows.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

class QPalette;

namespace sarnelo {

class Database;

inline constexpr int kStockGrid = 1;
inline constexpr int kPartsGrid = 2;

// One RCOL row as the grid builders use it.
struct GridColumnLayout {
    int nbCol = 0;
    int fieldN = 0;
    QString field;
    QString title;
    int width = 80;
    bool shown = true;
    int colour = 0;        // ClrCol
};

// The rows of one grid in FieldN order (LoadListCol1 / LoadListCol2 build
// one column per row; hidden columns keep their places).
QVector<GridColumnLayout> loadGridLayout(const Database& db, int numGrid);

// A column of a grid as the user has left it, in the order shown.
struct GridColumnState {
    QString field;
    QString title;
    int width = 0;
    bool visible = true;
    int colour = 0;
};

// The parts editor's take-over: each column is followed by its field name;
// visible columns are numbered 0, 1, 2 ... in the order shown and get their
// width, hidden ones are numbered after all visible ones.
void takeOverPartsLayout(const Database& db, const QVector<GridColumnState>& shown);

// The materials editor's take-over: the rows keep their positions (and
// their visibility and keys); the row at position i gets the field name,
// title, width and colour of the column shown at position i.
void takeOverStockLayout(const Database& db, const QVector<GridColumnState>& shown);

// The colour of a grid column: values above 0 are RGB with red in the low
// byte; negative values are the platform's system colours (their low byte
// names the colour); 0 and unknown ones give an invalid colour (the grid's
// own background).
QColor columnColour(int value, const QPalette& palette);
// The stored value of a chosen colour.
int colourToValue(const QColor& colour);
// The colour of a stored RGB value (red in the low byte).
QColor valueToColour(int value);

// ---------------------------------------------------------- keyboard route

struct RouteRow {
    int nbCol = 0;
    QString field;
    QString title;
    int colPrev = 0;
    int colNext = 0;
};

// "Нет" followed by the field name of every row, in the editor's order.
QStringList routeChoices(const QVector<RouteRow>& rows);
// The entry to show for a target key: the last entry equal to the field
// name of the row whose NbCol is the key; 0 ("Нет") when there is none.
int routeChoiceIndex(const QVector<RouteRow>& rows, int targetNbCol);
// The key stored for a chosen entry: NbCol of the first row with that field
// name, 0 for "Нет" or none.
int routeKeyForChoice(const QVector<RouteRow>& rows, const QString& choice);
// Writes ColPrev and ColNext of one row.
void saveRoute(const Database& db, int nbCol, int colPrev, int colNext);

} // namespace sarnelo
