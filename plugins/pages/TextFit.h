#pragma once
// Fitting a text into its box on a page: a long value wraps onto more lines
// or is set in a smaller font, never cut. The pages decide the fit when they
// are laid out, so that what a page shows can be checked without painting,
// and the painters draw the lines as decided.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace sarnelo::pages {

// The smallest pixel size (report units) a text is shrunk to: about 4.5 pt,
// still read on a printed page.
inline constexpr int kMinTextSize = 6;

struct FittedText {
    int pixelSize = 0;
    QStringList lines;
    double lineHeight = 0;
    bool fits = false;         // false: even the smallest size overflows the box
    double height() const { return lines.size() * lineHeight; }
};

// How a text may give way to its box.
enum class Fit {
    Shrink,        // one line, a smaller font down to the minimum, then wrapped
    Wrap,          // wrapped at its own size, then a smaller font
};

// The font at another pixel size.
QFont sized(const QFont& font, int pixelSize);
double textWidth(const QFont& font, const QString& text);
double lineHeight(const QFont& font);

// The lines of `text` no wider than `width` in `font`: broken after blanks
// and after ";" and "," where it can, between characters of a word longer
// than a line. Blanks at the breaks are dropped; nothing else is.
QStringList wrapLines(const QFont& font, const QString& text, double width);

// The largest size from the font's own down to minSize at which the text fits
// the box (on one line first with Fit::Shrink; wrapped at every size tried
// with Fit::Wrap). When nothing fits, the text wrapped at minSize.
FittedText fitText(const QFont& font, const QString& text, const QSizeF& box, Fit fit = Fit::Shrink,
                   int minSize = kMinTextSize);

// True when the lines hold the whole text: the same characters in the same
// order, blanks aside.
bool holdsWhole(const QStringList& lines, const QString& text);

// Draws fitted lines in the box with Qt alignment flags (horizontal per line,
// vertical for the block of lines), never clipped.
void drawLines(QPainter& painter, const QFont& font, const QRectF& box, const QStringList& lines, int align);

} // namespace sarnelo::pages
