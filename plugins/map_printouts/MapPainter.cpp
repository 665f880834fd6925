#include "MapPainter.h"

#include "plugins/pages/TextFit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace sarnelo::maps {
namespace {

QString family(FontRole role)
{
    // Copied texts, not literals: Qt's font cache keeps them.
    return QString::fromLatin1(role == FontRole::Number ? "DejaVu Serif" : "DejaVu Sans");
}

// The box a label takes: sized to its text.
QSizeF textBox(const QFontMetricsF& fm, const QString& text)
{
    return QSizeF(fm.horizontalAdvance(text) + 2, fm.height());
}

void drawLabel(QPainter& p, const Label& label, const QColor& text, const QColor& background)
{
    QFont f = fontFor(label.font);
    if (label.pixelSize > 0)
        f.setPixelSize(label.pixelSize);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QSizeF box = textBox(fm, label.text);
    p.save();
    if (label.rotated) {
        // The text runs upwards; the box stands on its end.
        p.translate(label.at.x(), label.at.y() + box.width());
        p.rotate(-90);
    } else {
        p.translate(label.at);
    }
    if (background.isValid())
        p.fillRect(QRectF(QPointF(0, 0), box), background);
    p.setPen(text);
    p.drawText(QPointF(1, fm.ascent()), label.text);
    p.restore();
}

// A thin double arrow along X near the bottom left of the piece, clear of
// the side C mark: the direction of the texture on the part as it is cut
// from the sheet.
void drawGrain(QPainter& p, const DrawnPiece& d)
{
    const QRect& r = d.rect;
    if (r.width() < 80 || r.height() < 16)
        return;
    const double len = qMin(40.0, r.width() / 4.0);
    const double y = r.bottom() + 1 - 6;
    const double x0 = r.left() + 30;
    const double x1 = x0 + len;
    QPen pen(d.text, 1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(x0, y);
    path.lineTo(x1, y);
    path.moveTo(x0 + 4, y - 3);
    path.lineTo(x0, y);
    path.lineTo(x0 + 4, y + 3);
    path.moveTo(x1 - 4, y - 3);
    path.lineTo(x1, y);
    path.lineTo(x1 - 4, y + 3);
    p.drawPath(path);
}

void drawText(QPainter& p, FontRole role, const QPointF& topLeft, const QString& text)
{
    const QFont f = fontFor(role);
    p.setFont(f);
    p.drawText(topLeft + QPointF(0, QFontMetricsF(f).ascent()), text);
}

// The header, the side lists and the orders line: placed and fitted with the
// page (placeTexts), drawn as decided.
void paintTexts(QPainter& p, const MapPage& page)
{
    p.setPen(Qt::black);
    for (const MapText& t : page.texts)
        pages::drawLines(p, pages::sized(fontFor(t.font), t.pixelSize), t.box, t.lines, t.align);
}

void paintBand(QPainter& p, const MapPage& page)
{
    if (page.hasOutline) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(page.outlineFill);
        p.drawRect(page.outline);
        // The sheet's length under it and its width beside it: on its right
        // before the side list, or in the page margin on its left when the
        // sheet leaves no room there.
        p.setPen(Qt::black);
        const QFont f = fontFor(FontRole::Dimension);
        const QFontMetricsF fm(f);
        const double lw = fm.horizontalAdvance(page.lengthText);
        drawText(p, FontRole::Dimension, QPointF(page.outline.center().x() - lw / 2, kBandHeight + 2),
                 page.lengthText);
        const double ww = fm.horizontalAdvance(page.widthText);
        const int textHeight = int(fm.height()) + 1;
        const int room = qMax(page.mapWidth, page.list.firstLeft - 2);   // up to the side list
        const int x = page.outline.right() + 4 + textHeight <= room ? page.outline.right() + 4 : -textHeight - 3;
        Label width{page.widthText, QPoint(x, int(page.outline.center().y() - ww / 2)), FontRole::Dimension, true};
        drawLabel(p, width, Qt::black, QColor());
    }
    for (const DrawnPiece& d : page.pieces) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(d.fill);
        p.drawRect(d.rect);
    }
    for (const DrawnPiece& d : page.pieces) {
        if (d.grain)
            drawGrain(p, d);
        for (const Label& l : d.labels)
            drawLabel(p, l, d.text, d.background);
        for (const Mark& m : d.marks)
            drawLabel(p, Label{m.text, m.at, FontRole::Mark}, d.text, d.background);
    }
    // Labels sized to their text may reach over an outline: outlines stay on top.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    for (const DrawnPiece& d : page.pieces)
        p.drawRect(d.rect);
}

} // namespace

QFont fontFor(FontRole role)
{
    QFont f(family(role));
    f.setStyleStrategy(QFont::PreferAntialias);
    switch (role) {
    case FontRole::Header:
        f.setPixelSize(13);
        f.setBold(true);
        break;
    case FontRole::Mark:
        f.setPixelSize(13);
        f.setBold(true);
        break;
    case FontRole::Number:
        f.setPixelSize(8);
        break;
    case FontRole::ListHeading:
        f.setPixelSize(11);
        f.setBold(true);
        break;
    default:
        f.setPixelSize(11);
        break;
    }
    return f;
}

void paintMapPage(QPainter& p, const MapPage& page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(0, kHeaderHeight);
    paintBand(p, page);
    p.restore();
    p.save();
    paintTexts(p, page);
    p.restore();
}

void MapPageDocument::paintPage(QPainter& painter, int index) const
{
    if (index >= 0 && index < m_doc.pages.size())
        paintMapPage(painter, m_doc.pages[index]);
}

} // namespace sarnelo::maps
