#pragma once
// How a piece of the cutting map is labelled: its finished size and, where it
// fits, its number, in text that follows the zoom. The decision needs no
// window: it gets the piece's pixel box and a way to measure text, and says
// what to write, how large, and whether to turn the text along a tall narrow
// piece. A label that cannot be read is left out rather than overflowing.

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace sarnelo {

struct LabelRules {
    double preferredPx = 12;   // the text size the zoom asks for (pixels)
    double minPx = 7;          // smaller than this is not written
    double padding = 2;        // kept free inside each side of the piece
    double lineHeight = 1.15;  // line pitch as a share of the text size
};

struct LabelLayout {
    enum class Content { None, SizeAndNumber, Size, Number };
    Content content = Content::None;
    bool turned = false;       // text running upwards along the piece
    double pixelSize = 0;      // the text size chosen
    QStringList lines;         // from the top of the label

    bool shown() const { return content != Content::None; }
};

// The width of a text written at a size of one pixel.
using TextWidth = std::function<double(const QString&)>;

// The label of a piece `box` pixels large. Tried in order: size and number,
// size alone, number alone; each written across or turned, whichever gives the
// larger text (across on a tie), at the preferred size or smaller down to the
// minimum. The number is added only when that keeps the size text at three
// quarters of the size it would have alone.
LabelLayout decideLabel(QSizeF box, const QString& sizeText, const QString& number, const LabelRules& rules,
                        const TextWidth& width);

// "600×400": the finished size of a piece (length along X first).
QString pieceSizeText(double length, double width);

// The text size the zoom asks for: a fixed height on the sheet, in pixels at
// `mmPerPixel`, kept between the rules' bounds.
double labelPixelSize(double mmPerPixel);

} // namespace sarnelo
