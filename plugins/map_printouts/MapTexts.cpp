// Where the texts of a cutting-map page stand and in which size: the header
// fields, the lists beside the map and the orders line under it. Every value
// gets a box of its own; a long one wraps or takes a smaller font and is never
// cut or drawn over its neighbour. What does not fit even so goes where the
// printout points to: the side lists to their appendix, the orders to a page
// of their own after the map.

#include "MapPages.h"
#include "MapPainter.h"
#include "plugins/pages/TextFit.h"

namespace sarnelo::maps {
namespace {

constexpr int kLeftTop = Qt::AlignLeft | Qt::AlignTop;
constexpr int kRightTop = Qt::AlignRight | Qt::AlignTop;

// The header's second row (number, kind, size, cell) reaches down to the
// statistics line in the numbered printouts, to the band otherwise.
constexpr double kFieldsTop = 20;
constexpr double kStatisticsTop = 42;
// The orders line stands under the sheet's length.
constexpr double kOrdersTop = kHeaderHeight + kBandHeight + 17;
// Side lists end a little above the band's bottom, clear of the length text.
constexpr double kListBottom = kHeaderHeight + kBandHeight;

MapText fitted(const QRectF& box, const QString& text, FontRole role, pages::Fit fit, int align)
{
    const pages::FittedText f = pages::fitText(fontFor(role), text, box.size(), fit);
    return MapText{box, text, role, f.pixelSize, f.lines, align};
}

void placeHeader(MapPage& page)
{
    const QFont small = fontFor(FontRole::HeaderSmall);
    double right = kBandWidth;
    if (!page.pageText.isEmpty()) {
        const double w = pages::textWidth(small, page.pageText) + 2;
        page.texts << fitted(QRectF(kBandWidth - w, 4, w, 16), page.pageText, FontRole::HeaderSmall,
                             pages::Fit::Shrink, kRightTop);
        right -= w + 12;
    }
    if (page.archived) {
        const QString note = QStringLiteral("(вариант в архиве)");
        const double w = pages::textWidth(small, note) + 2;
        page.texts << fitted(QRectF(right - w, 4, w, 16), note, FontRole::HeaderSmall, pages::Fit::Shrink, kLeftTop);
        right -= w + 12;
    }
    page.texts << fitted(QRectF(0, 0, right, kFieldsTop), page.title, FontRole::Header, pages::Fit::Shrink, kLeftTop);
    if (page.numberCaption.isEmpty())
        return;   // a printout without rows: the title alone

    const double bottom = page.statistics.isEmpty() ? kHeaderHeight - 1 : kStatisticsTop - 1;
    const struct {
        double left, width;
        QString text;
    } fields[] = {
        {0, 105, page.numberCaption + page.number},
        {110, 135, page.tmat},
        {250, 305, page.mat},
        {560, 235, QStringLiteral("Размер ") + page.size},
        {800, kBandWidth - 800, page.cell},
    };
    for (const auto& f : fields)
        if (!f.text.isEmpty())
            page.texts << fitted(QRectF(f.left, kFieldsTop, f.width, bottom - kFieldsTop), f.text, FontRole::Header,
                                 pages::Fit::Wrap, kLeftTop);
    if (!page.statistics.isEmpty())
        page.texts << fitted(QRectF(0, kStatisticsTop, kBandWidth, kHeaderHeight - kStatisticsTop), page.statistics,
                             FontRole::HeaderSmall, pages::Fit::Shrink, kLeftTop);
}

// A list column (or two in parallel) beside the map: one font for all its
// lines, as large as lets every entry stand whole in the band's height.
struct ListColumn {
    double left = 0, width = 0;
    int align = kLeftTop;
};

// Lines of the entries in rows (one entry per column) at one size; the rows'
// heights.
QVector<double> rowHeights(const QVector<QStringList>& rows, const QVector<ListColumn>& columns, const QFont& font)
{
    const double lh = pages::lineHeight(font);
    QVector<double> out;
    for (const QStringList& row : rows) {
        int lines = 1;
        for (int c = 0; c < row.size() && c < columns.size(); ++c)
            lines = qMax(lines, int(pages::wrapLines(font, row[c], columns[c].width).size()));
        out << lines * lh;
    }
    return out;
}

double sum(const QVector<double>& v)
{
    double s = 0;
    for (const double x : v)
        s += x;
    return s;
}

void placeRows(MapPage& page, QVector<QStringList> rows, const QVector<ListColumn>& columns, double top,
               const QStringList& pointer)
{
    if (rows.isEmpty())
        return;
    const QFont base = fontFor(FontRole::List);
    const double room = kListBottom - top;
    int px = base.pixelSize();
    QVector<double> heights;
    for (; px >= pages::kMinTextSize; --px) {
        heights = rowHeights(rows, columns, pages::sized(base, px));
        if (sum(heights) <= room)
            break;
    }
    if (px < pages::kMinTextSize) {
        // Even the smallest font does not hold them all: the last rows give
        // way to the pointer to the full list.
        px = pages::kMinTextSize;
        const QFont font = pages::sized(base, px);
        const double pointerHeight = rowHeights({pointer}, columns, font).value(0);
        heights = rowHeights(rows, columns, font);
        while (!rows.isEmpty() && sum(heights) + pointerHeight > room) {
            rows.removeLast();
            heights.removeLast();
        }
        if (!rows.isEmpty() && rows.last() == pointer) {
            rows.removeLast();
            heights.removeLast();
        }
        rows << pointer;
        heights << pointerHeight;
    }
    double y = top;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size() && c < columns.size(); ++c) {
            const QFont font = pages::sized(base, px);
            const QRectF box(columns[c].left, y, columns[c].width, heights[r]);
            page.texts << MapText{box, rows[r][c], FontRole::List, px,
                                  pages::wrapLines(font, rows[r][c], columns[c].width), columns[c].align};
        }
        y += heights[r];
    }
}

QVector<QStringList> single(const QStringList& lines)
{
    QVector<QStringList> rows;
    for (const QString& l : lines)
        rows << QStringList{l};
    return rows;
}

void placeLists(MapPage& page)
{
    const SideList& list = page.list;
    double top = kHeaderHeight;
    if (!list.heading.isEmpty()) {
        const double h = pages::lineHeight(fontFor(FontRole::ListHeading));
        page.texts << fitted(QRectF(list.firstLeft, top, kBandWidth - list.firstLeft, h), list.heading,
                             FontRole::ListHeading, pages::Fit::Shrink, kRightTop);
        top += h + 2;
    }
    const int align = list.rightAligned ? kRightTop : kLeftTop;
    const ListColumn first{double(list.firstLeft), double(list.firstWidth), align};
    const ListColumn second{double(list.secondLeft), double(list.secondWidth), align};
    switch (page.printout) {
    case Printout::Kr1:
    case Printout::Kr3:
        placeRows(page, single(list.first), {first}, top, {QStringLiteral("... см. Приложение № 1")});
        break;
    case Printout::Kr2:
        placeRows(page, single(list.first), {first}, top, {QStringLiteral("см. Прил. №1")});
        placeRows(page, single(list.second), {second}, top, {QStringLiteral("см. Прил. №1")});
        break;
    case Printout::Kr5:
    case Printout::Kr7: {
        // Each entry beside its count.
        QVector<QStringList> rows;
        for (int i = 0; i < list.first.size(); ++i)
            rows << QStringList{list.first[i], list.second.value(i)};
        placeRows(page, rows, {first, second}, top, {QStringLiteral("см. Производ"), QStringLiteral("Задание")});
        break;
    }
    }
}

QString ordersText(const QStringList& orders, int count)
{
    QString line = QStringLiteral("Заказы № :");
    for (int i = 0; i < count; ++i)
        line += orders[i] + QLatin1Char(';');
    return line;
}

void placeOrders(MapPage& page)
{
    if (page.ordersLine.isEmpty())
        return;
    const QStringList& orders = page.orders;
    const QRectF box = page.continuation ? QRectF(0, kHeaderHeight, kPageWidth, kPageHeight - kHeaderHeight)
                                         : QRectF(0, kOrdersTop, kPageWidth, kPageHeight - kOrdersTop);
    const QString all = ordersText(orders, int(orders.size()));
    const pages::FittedText whole = pages::fitText(fontFor(FontRole::List), all, box.size(), pages::Fit::Wrap);
    if (whole.fits || orders.size() <= 1) {
        page.texts << MapText{box, all, FontRole::List, whole.pixelSize, whole.lines, kLeftTop};
        return;
    }
    // As many whole orders as the smallest font holds, and a word that the
    // rest follows on the next page.
    const QString more = QStringLiteral(" ... см. следующую страницу");
    int count = int(orders.size()) - 1;
    for (; count > 1; --count)
        if (pages::fitText(fontFor(FontRole::List), ordersText(orders, count) + more, box.size(), pages::Fit::Wrap)
                .fits)
            break;
    page.texts << fitted(box, ordersText(orders, count) + more, FontRole::List, pages::Fit::Wrap, kLeftTop);
    page.ordersLeft = orders.mid(count);
}

} // namespace

void placeTexts(MapPage& page)
{
    page.texts.clear();
    page.ordersLeft.clear();
    placeHeader(page);
    if (!page.continuation)
        placeLists(page);
    placeOrders(page);
}

void fitLabelsToPiece(DrawnPiece& piece)
{
    for (Label& label : piece.labels) {
        if (label.rotated)
            continue;
        const double room = piece.rect.right() + 1 - label.at.x() - 2;
        const QFont base = fontFor(label.font);
        int px = base.pixelSize();
        while (px > pages::kMinTextSize && pages::textWidth(pages::sized(base, px), label.text) + 2 > room)
            --px;
        if (px != base.pixelSize())
            label.pixelSize = px;
    }
}

QVector<MapPage> continuationPages(const MapPage& page)
{
    QVector<MapPage> out;
    const MapPage* from = &page;
    while (!from->ordersLeft.isEmpty()) {
        MapPage next;
        next.printout = from->printout;
        next.title = from->title;
        next.numberCaption = from->numberCaption;
        next.number = from->number;
        next.tmat = from->tmat;
        next.mat = from->mat;
        next.size = from->size;
        next.cell = from->cell;
        next.archived = from->archived;
        next.pageText = page.pageText.isEmpty() ? QString() : page.pageText + QStringLiteral(" (продолжение)");
        next.mapWidth = from->mapWidth;
        next.continuation = true;
        next.orders = from->ordersLeft;
        next.ordersLine = ordersText(next.orders, int(next.orders.size()));
        placeTexts(next);
        out << next;
        from = &out.last();
        if (out.size() > 1000)
            break;   // a guard; one page holds thousands of orders
    }
    return out;
}

} // namespace sarnelo::maps
