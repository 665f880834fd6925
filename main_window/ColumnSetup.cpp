/*
 * Reads and rewrites the RCOL rows that describe grid columns, and converts their stored colour
 * and keyboard-route values. loadGridLayout turns one grid's rows into GridColumnLayout values in
 * FieldN order. The two take-over functions write a grid's on-screen state back, each inside one
 * Transaction that is committed at the end. The colour helpers pack RGB with red in the low byte,
 * and columnColour maps negative values to palette roles. The route helpers translate between a
 * row's NbCol key and the entry shown in a choice list whose first entry means "no target".
 */
#include "ColumnSetup.h"

#include "common/Database.h"

#include <QPalette>

#include <algorithm>

namespace sarnelo {

QVector<GridColumnLayout> loadGridLayout(const Database& db, int numGrid)
{
    QVector<GridColumnLayout> out;
    // NbCol breaks ties between rows with the same FieldN, so the builders always get the rows in
    // the same order.
    RecordSet rs = db.select(QStringLiteral(" select  * FROM RCOL where NumGrid=? ORDER BY FieldN, NbCol"), {numGrid});
    for (rs.first(); !rs.eof(); rs.next()) {
        GridColumnLayout c;
        c.nbCol = rs.i(QStringLiteral("NbCol"));
        c.fieldN = rs.i(QStringLiteral("FieldN"));
        c.field = rs.str(QStringLiteral("FieldName"));
        c.title = rs.str(QStringLiteral("Title"));
        c.width = rs.i(QStringLiteral("W"));
        // Ch is the visibility flag here, not a row mark.
        c.shown = rs.b(QStringLiteral("Ch"));
        c.colour = rs.i(QStringLiteral("ClrCol"));
        out << c;
    }
    return out;
}

void takeOverPartsLayout(const Database& db, const QVector<GridColumnState>& shown)
{
    Transaction t(db);
    int counter = 0;
    for (const GridColumnState& c : shown) {
        // Rows are matched by field name within the parts grid; a shown column with no RCOL row is
        // skipped and does not use up a number.
        RecordSet rs = db.select(QStringLiteral(" select  * FROM RCOL where (NumGrid=2) and (FieldName=?)"), {c.field});
        if (rs.isEmpty())
            continue;
        rs.edit();
        rs.set(QStringLiteral("W"), c.width);
        // Visible columns take consecutive numbers in the order shown and hidden ones get -1 for
        // now. Example: A visible, B hidden, C visible gives A 0, C 1, B -1.
        rs.set(QStringLiteral("FieldN"), c.visible ? counter++ : -1);
        rs.post();
    }
    // Second pass: every row now at -1 is numbered after the visible ones, so in the example B
    // becomes 2. This select runs after the first pass, so it sees the -1 values just posted.
    RecordSet hidden = db.select(QStringLiteral(" select  * FROM RCOL where (NumGrid=2) and (FieldN=-1)"));
    for (hidden.first(); !hidden.eof(); hidden.next()) {
        hidden.edit();
        hidden.set(QStringLiteral("FieldN"), counter++);
        hidden.post();
    }
    t.commit();
}

void takeOverStockLayout(const Database& db, const QVector<GridColumnState>& shown)
{
    Transaction t(db);
    // Rows are found by position, not by name, so each row keeps its NbCol and Ch while taking on
    // the shown column's field, title, width and colour.
    RecordSet rs = db.select(QStringLiteral(" select  * FROM RCOL where NumGrid=1 ORDER BY FieldN"));
    for (int i = 0; i < shown.size(); ++i) {
        // A position with no row in RCOL is skipped, so shown columns beyond the stored rows
        // change nothing.
        if (!rs.locate({QStringLiteral("FieldN")}, {i}))
            continue;
        const GridColumnState& c = shown[i];
        rs.edit();
        rs.set(QStringLiteral("W"), c.width);
        rs.set(QStringLiteral("FieldName"), c.field);
        rs.set(QStringLiteral("Title"), c.title);
        rs.set(QStringLiteral("ClrCol"), c.colour);
        rs.post();
    }
    t.commit();
}

QColor valueToColour(int value)
{
    // Example: 0x0000FF gives pure red and 0xFF0000 gives pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colourToValue(const QColor& c)
{
    // The inverse of valueToColour. The result is never negative, so a chosen colour never selects
    // a system colour in columnColour.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QColor columnColour(int value, const QPalette& pal)
{
    // Positive values are plain RGB.
    if (value > 0)
        return valueToColour(value);
    // Zero means the column has no colour of its own. The invalid QColor returned here becomes "no
    // background" in the model.
    if (value == 0)
        return {};
    // The platform's system colours: the low byte is the colour's number.
    switch (value & 0xFF) {
    case 0: return pal.color(QPalette::Mid);                  // scroll bar
    case 1: return pal.color(QPalette::Dark);                 // desktop
    case 2: return pal.color(QPalette::Highlight);            // active caption
    case 3: return pal.color(QPalette::Mid);                  // inactive caption
    case 4: return pal.color(QPalette::Window);               // menu
    case 5: return pal.color(QPalette::Base);                 // window
    case 6: return pal.color(QPalette::Shadow);               // window frame
    case 7: return pal.color(QPalette::WindowText);           // menu text
    case 8: return pal.color(QPalette::Text);                 // window text
    case 9: return pal.color(QPalette::HighlightedText);      // caption text
    case 10:
    case 11: return pal.color(QPalette::Button);              // borders
    case 12: return pal.color(QPalette::Mid);                 // application workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);               // button face
    case 16: return pal.color(QPalette::Dark);                 // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);   // grey text
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::WindowText);           // inactive caption text
    case 20: return pal.color(QPalette::Light);                // button highlight
    case 21: return pal.color(QPalette::Shadow);               // 3D dark shadow
    case 22: return pal.color(QPalette::Midlight);             // 3D light
    case 23: return pal.color(QPalette::ToolTipText);          // info text
    case 24: return pal.color(QPalette::ToolTipBase);          // info background
    // Low bytes above 24 have no palette role and also give the grid's own background.
    default: return {};
    }
}

// ---------------------------------------------------------- keyboard route

QStringList routeChoices(const QVector<RouteRow>& rows)
{
    // Entry 0 stands for "no target", so each row's field sits one place after its position in
    // rows.
    QStringList out{QStringLiteral("Нет")};
    for (const RouteRow& r : rows)
        out << r.field;
    return out;
}

int routeChoiceIndex(const QVector<RouteRow>& rows, int targetNbCol)
{
    if (targetNbCol == 0)
        return 0;
    // A key of 0, and a key that no row has, both show entry 0.
    const auto target = std::find_if(rows.begin(), rows.end(), [&](const RouteRow& r) { return r.nbCol == targetNbCol; });
    if (target == rows.end())
        return 0;
    const QStringList choices = routeChoices(rows);
    // The search is by name rather than position, so with duplicate field names the last entry
    // with that name is shown. Example: fields A, B, C with the target on B give choices Нет, A,
    // B, C and index 2.
    return int(choices.lastIndexOf(target->field));
}

int routeKeyForChoice(const QVector<RouteRow>& rows, const QString& choice)
{
    // The first match wins, so with duplicate names the key stored belongs to the first such row,
    // which may not be the one routeChoiceIndex shows.
    for (const RouteRow& r : rows)
        if (r.field == choice)
            return r.nbCol;
    return 0;
}

void saveRoute(const Database& db, int nbCol, int colPrev, int colNext)
{
    // The row is looked up by NbCol alone, without NumGrid. Only the first row returned is edited,
    // and nothing happens when no row has that key.
    RecordSet rs = db.select(QStringLiteral("select * from RCOL where NbCol=?"), {nbCol});
    if (rs.isEmpty())
        return;
    rs.edit();
    rs.set(QStringLiteral("ColPrev"), colPrev);
    rs.set(QStringLiteral("ColNext"), colNext);
    rs.post();
}

} // namespace sarnelo
