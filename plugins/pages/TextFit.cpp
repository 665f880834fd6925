/*
 * Measures, wraps, shrinks and draws page texts in report units. pieces cuts a text where a line
 * may end, wrapLines packs the pieces into lines no wider than a width, and fitText tries pixel
 * sizes from the font's own downwards until the text fits a box, wrapping the text on each wrapped
 * attempt. holdsWhole checks that a wrap lost nothing but blanks, and drawLines paints the chosen
 * lines with the same font metrics, so what was measured is what gets drawn.
 */
#include "TextFit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

namespace sarnelo::pages {
namespace {

bool breaksAfter(QChar c)
{
    return c == QLatin1Char(';') || c == QLatin1Char(',');
}

// The text cut into pieces that a line may end after: each piece carries the
// blanks that follow it.
QStringList pieces(const QString& text)
{
    QStringList out;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        current += c;
        // True for the last blank of a run, so "a   b" gives "a   " and "b": the blanks stay with
        // the word before them.
        const bool lastOfRun = i + 1 >= text.size() || !text[i + 1].isSpace();
        // A ";" or "," ends a piece only when no blank follows it; otherwise the blank run ends
        // the piece, so "a; b" gives "a; " and "b" and "a;b" gives "a;" and "b".
        if ((c.isSpace() && lastOfRun) || (breaksAfter(c) && (i + 1 >= text.size() || !text[i + 1].isSpace()))) {
            out << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

} // namespace

QFont sized(const QFont& font, int pixelSize)
{
    QFont f(font);
    f.setPixelSize(pixelSize);
    return f;
}

double textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

QStringList wrapLines(const QFont& font, const QString& text, double width)
{
    const QFontMetricsF fm(font);
    // Widths are measured trimmed, so the blanks a piece carries never push a line over the width.
    const auto fitsLine = [&](const QString& s) { return fm.horizontalAdvance(s.trimmed()) <= width; };
    QStringList lines;
    QString line;
    for (const QString& piece : pieces(text)) {
        if (fitsLine(line + piece)) {
            line += piece;
            continue;
        }
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
        line.clear();
        if (fitsLine(piece)) {
            line = piece;
            continue;
        }
        // A word longer than a line: broken between its characters.
        for (const QChar c : piece) {
            // The first character always goes onto an empty line, even one wider than the width,
            // so each pass makes progress and the loop ends.
            if (!line.isEmpty() && !fitsLine(line + c)) {
                lines << line.trimmed();
                line.clear();
            }
            line += c;
        }
    }
    // An empty or all-blank text still gives one empty line, so callers never get an empty list.
    if (!line.trimmed().isEmpty() || lines.isEmpty())
        lines << line.trimmed();
    return lines;
}

FittedText fitText(const QFont& font, const QString& text, const QSizeF& box, Fit fit, int minSize)
{
    // A font sized in points reports a pixel size of -1, and the search then starts at minSize.
    const int start = qMax(font.pixelSize(), minSize);
    const auto tryAt = [&](int px, bool wrap) {
        const QFont f = sized(font, px);
        FittedText t;
        t.pixelSize = px;
        t.lineHeight = lineHeight(f);
        t.lines = wrap ? wrapLines(f, text, box.width()) : QStringList{text};
        // The 0.01 slack lets a text that fills the box exactly pass despite rounding in the
        // measured sizes; unwrapped, the height is one line.
        t.fits = t.height() <= box.height() + 0.01 &&
                 (wrap || textWidth(f, text) <= box.width() + 0.01);
        return t;
    };
    // With start 12 and minSize 6, Shrink tries one line at 12 down to 6 and only then wrapped
    // lines from 12 down to 6; Wrap runs only the second loop.
    if (fit == Fit::Shrink) {
        for (int px = start; px >= minSize; --px) {
            const FittedText t = tryAt(px, false);
            if (t.fits)
                return t;
        }
    }
    for (int px = start; px >= minSize; --px) {
        const FittedText t = tryAt(px, true);
        if (t.fits)
            return t;
    }
    // Nothing fit, so this returns the wrapped minimum size with fits false, and the caller can
    // see the overflow.
    return tryAt(minSize, true);
}

bool holdsWhole(const QStringList& lines, const QString& text)
{
    const auto bare = [](QString s) {
        s.remove(QRegularExpression(QStringLiteral("\\s")));
        return s;
    };
    // Whitespace is stripped from both sides because wrapLines drops blanks at breaks; any other
    // lost character makes the strings differ.
    return bare(lines.join(QString())) == bare(text);
}

void drawLines(QPainter& painter, const QFont& font, const QRectF& box, const QStringList& lines, int align)
{
    painter.setFont(font);
    const QFontMetricsF fm(font);
    const double lh = fm.height();
    const double total = lh * lines.size();
    double y = box.top();
    // The block starts at the top, and centring or bottom alignment shifts it by the free height.
    // That height is negative for a block taller than the box, so its lines then start above the
    // box.
    if (align & Qt::AlignVCenter)
        y += (box.height() - total) / 2;
    else if (align & Qt::AlignBottom)
        y += box.height() - total;
    for (const QString& line : lines) {
        const double w = fm.horizontalAdvance(line);
        double x = box.left();
        if (align & Qt::AlignRight)
            x = box.right() - w;
        else if (align & Qt::AlignHCenter)
            x = box.left() + (box.width() - w) / 2;
        // drawText takes a baseline, so each line is placed one ascent below its top.
        painter.drawText(QPointF(x, y + fm.ascent()), line);
        y += lh;
    }
}

} // namespace sarnelo::pages
