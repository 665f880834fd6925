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
        {0, 105, page.numberCaption + page.number + (page.book.isEmpty() ? QString() : QStringLiteral("  ") + page.book)},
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

// An entry of a list at the list's size: on one line, in a slightly smaller
// font where that keeps it on one line, wrapped otherwise.
pages::FittedText entryAt(const QFont& base, int px, const QString& text, double width)
{
    for (int size = px; size >= qMax(pages::kMinTextSize, px - 3); --size) {
        const QFont f = pages::sized(base, size);
        if (pages::textWidth(f, text) <= width)
            return {size, {text}, pages::lineHeight(f), true};
    }
    const QFont f = pages::sized(base, px);
    return {px, pages::wrapLines(f, text, width), pages::lineHeight(f), true};
}

// The entries of the rows (one per column) at one size, and each row's height.
struct Rows {
    QVector<QVector<pages::FittedText>> cells;
    QVector<double> heights;
    double total = 0;
};

Rows fitRows(const QVector<QStringList>& rows, const QVector<ListColumn>& columns, const QFont& base, int px)
{
    Rows out;
    for (const QStringList& row : rows) {
        QVector<pages::FittedText> cells;
        double height = pages::lineHeight(pages::sized(base, px));
        for (int c = 0; c < row.size() && c < columns.size(); ++c) {
            cells << entryAt(base, px, row[c], columns[c].width);
            height = qMax(height, cells.last().height());
        }
        out.cells << cells;
        out.heights << height;
        out.total += height;
    }
    return out;
}

void placeRows(MapPage& page, QVector<QStringList> rows, const QVector<ListColumn>& columns, double top,
               const QStringList& pointer)
{
    if (rows.isEmpty())
        return;
    const QFont base = fontFor(FontRole::List);
    const double room = kListBottom - top;
    Rows fitted;
    int px = base.pixelSize();
    for (; px >= pages::kMinTextSize; --px) {
        fitted = fitRows(rows, columns, base, px);
        if (fitted.total <= room)
            break;
    }
    if (px < pages::kMinTextSize) {
        // Even the smallest font does not hold them all: the last rows give
        // way to the pointer to the full list.
        px = pages::kMinTextSize;
        const Rows last = fitRows({pointer}, columns, base, px);
        fitted = fitRows(rows, columns, base, px);
        const auto dropLast = [&] {
            fitted.total -= fitted.heights.takeLast();
            fitted.cells.removeLast();
            rows.removeLast();
        };
        while (!rows.isEmpty() && fitted.total + last.total > room)
            dropLast();
        if (!rows.isEmpty() && rows.last() == pointer)
            dropLast();
        rows << pointer;
        fitted.cells += last.cells;
        fitted.heights += last.heights;
        fitted.total += last.total;
    }
    double y = top;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < fitted.cells[r].size(); ++c) {
            const pages::FittedText& cell = fitted.cells[r][c];
            const QRectF box(columns[c].left, y, columns[c].width, fitted.heights[r]);
            page.texts << MapText{box, rows[r][c], FontRole::List, cell.pixelSize, cell.lines, columns[c].align};
        }
        y += fitted.heights[r];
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
    const QFont smallest = pages::sized(fontFor(FontRole::List), pages::kMinTextSize);
    const double lh = pages::lineHeight(smallest);
    const auto holds = [&](int count) {
        return pages::wrapLines(smallest, ordersText(orders, count) + more, box.width()).size() * lh <= box.height();
    };
    int fits = 1, tooMany = int(orders.size());
    while (tooMany - fits > 1) {
        const int mid = (fits + tooMany) / 2;
        (holds(mid) ? fits : tooMany) = mid;
    }
    const int count = fits;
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
        next.book = from->book;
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
