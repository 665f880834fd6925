// Paints the report pages onto any QPainter: the preview, the printer and
// PDF files get the same painting.

#include "ReportPages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace sarnelo::reports {

void paintReportPage(QPainter& p, const Page& page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Item& i : page.items) {
        switch (i.kind) {
        case Item::Frame:
            p.setPen(QPen(Qt::black, 0.8));
            p.setBrush(Qt::NoBrush);
            if (i.rect.height() == 0 || i.rect.width() == 0)
                p.drawLine(i.rect.topLeft(), i.rect.bottomRight());
            else
                p.drawRect(i.rect);
            break;
        case Item::Fill:
            p.fillRect(i.rect, Qt::black);
            break;
        case Item::Text: {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(i.style.size);
            f.setBold(i.style.bold);
            f.setItalic(i.style.italic);
            if (i.style.shrinkToFit) {
                while (f.pixelSize() > 7 && QFontMetricsF(f).horizontalAdvance(i.text) > i.rect.width())
                    f.setPixelSize(f.pixelSize() - 1);
            }
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(i.rect, i.align, i.text);
            break;
        }
        }
    }
    p.restore();
}

void ReportDocument::paintPage(QPainter& painter, int index) const
{
    if (index >= 0 && index < m_report.pages.size())
        paintReportPage(painter, m_report.pages[index]);
}

} // namespace sarnelo::reports
