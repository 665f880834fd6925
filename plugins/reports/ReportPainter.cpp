// Paints the report pages onto any QPainter: the preview, the printer and
// PDF files get the same painting.

#include "ReportPages.h"

#include <QPainter>

namespace sarnelo::reports {

// Items are drawn in list order, so later items cover earlier ones. The painter's state is saved
// and restored, so the caller's pen, brush and hints are kept.
void paintReportPage(QPainter& p, const Page& page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Item& i : page.items) {
        switch (i.kind) {
        case Item::Frame:
            p.setPen(QPen(Qt::black, 0.8));
            p.setBrush(Qt::NoBrush);
            // A frame of zero width or height, such as the title rule, is drawn as a line.
            if (i.rect.height() == 0 || i.rect.width() == 0)
                p.drawLine(i.rect.topLeft(), i.rect.bottomRight());
            else
                p.drawRect(i.rect);
            break;
        case Item::Fill:
            p.fillRect(i.rect, Qt::black);
            break;
        case Item::Text: {
            p.setPen(Qt::black);
            // Items that already have lines are drawn at the size chosen when they were made.
            if (i.lines.isEmpty() && !i.text.isEmpty()) {
                // An item made by hand: fitted now.
                const pages::FittedText fitted = pages::fitText(fontOf(i.style), i.text, i.rect.size(), i.style.fit, i.style.minSize);
                pages::drawLines(p, pages::sized(fontOf(i.style), fitted.pixelSize), i.rect, fitted.lines, i.align);
            } else {
                pages::drawLines(p, i.font(), i.rect, i.lines, i.align);
            }
            break;
        }
        }
    }
    p.restore();
}

void ReportDocument::paintPage(QPainter& painter, int index) const
{
    // An out-of-range index paints nothing. pageCount reports 1 even for a report with no pages,
    // and that page paints blank.
    if (index >= 0 && index < m_report.pages.size())
        paintReportPage(painter, m_report.pages[index]);
}

} // namespace sarnelo::reports
