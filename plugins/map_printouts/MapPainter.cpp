#include "MapPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace sarnelo::maps {
namespace {

// The page's printable height in report units (A4 landscape, 10 mm margins).
constexpr int kOrdersTop = kHeaderHeight + kBandHeight + 20;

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
    const QFont f = fontFor(label.font);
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

void paintHeader(QPainter& p, const MapPage& page)
{
    p.setPen(Qt::black);
    drawText(p, FontRole::Header, QPointF(0, 2), page.title);
    if (page.archived) {
        const QFontMetricsF fm(fontFor(FontRole::Header));
        drawText(p, FontRole::HeaderSmall, QPointF(fm.horizontalAdvance(page.title) + 16, 4),
                 QStringLiteral("(вариант в архиве)"));
    }
    if (!page.pageText.isEmpty()) {
        const QFont f = fontFor(FontRole::HeaderSmall);
        const double w = QFontMetricsF(f).horizontalAdvance(page.pageText);
        drawText(p, FontRole::HeaderSmall, QPointF(kBandWidth - w, 4), page.pageText);
    }
    if (page.numberCaption.isEmpty())
        return;   // a printout without rows: the title alone
    const double y = 22;
    drawText(p, FontRole::Header, QPointF(0, y), page.numberCaption + page.number);
    drawText(p, FontRole::Header, QPointF(110, y), page.tmat);
    drawText(p, FontRole::Header, QPointF(250, y), page.mat);
    drawText(p, FontRole::Header, QPointF(560, y), QStringLiteral("Размер ") + page.size);
    if (!page.cell.isEmpty())
        drawText(p, FontRole::Header, QPointF(800, y), page.cell);
    if (!page.statistics.isEmpty())
        drawText(p, FontRole::HeaderSmall, QPointF(0, 42), page.statistics);
}

void paintList(QPainter& p, const SideList& list)
{
    if (list.first.isEmpty() && list.second.isEmpty() && list.heading.isEmpty())
        return;
    const QFont f = fontFor(FontRole::List);
    const QFontMetricsF fm(f);
    double top = 0;
    p.setPen(Qt::black);
    if (!list.heading.isEmpty()) {
        const QFont hf = fontFor(FontRole::ListHeading);
        const double w = QFontMetricsF(hf).horizontalAdvance(list.heading);
        drawText(p, FontRole::ListHeading, QPointF(kBandWidth - w, 0), list.heading);
        top = fm.height() + 2;
    }
    const int lines = int(qMax(list.first.size(), list.second.size()));
    // Up to 48 lines share the band's height.
    const double pitch = lines > 0 ? qMin(fm.height(), (kBandHeight - top) / qMax(lines, 1)) : fm.height();
    p.setFont(f);
    auto column = [&](const QStringList& lines, int left, int width) {
        for (int i = 0; i < lines.size(); ++i) {
            const QRectF box(left, top + i * pitch, width, pitch);
            p.drawText(box, (list.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip,
                       lines[i]);
        }
    };
    column(list.first, list.firstLeft, list.firstWidth);
    column(list.second, list.secondLeft, list.secondWidth);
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
    paintList(p, page.list);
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
    paintHeader(p, page);
    p.translate(0, kHeaderHeight);
    paintBand(p, page);
    p.restore();
    if (!page.ordersLine.isEmpty()) {
        p.setPen(Qt::black);
        drawText(p, FontRole::List, QPointF(0, kOrdersTop), page.ordersLine);
    }
}

void MapPageDocument::paintPage(QPainter& painter, int index) const
{
    if (index >= 0 && index < m_doc.pages.size())
        paintMapPage(painter, m_doc.pages[index]);
}

} // namespace sarnelo::maps
