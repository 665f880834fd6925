/*
 * Builds the page items of the list reports and stacks them down pages. text, flowText and frame
 * make single items; headBand, rowBand and textBand group items into bands, each with its own
 * height. ListBuilder places bands one under another and starts a new page, with its title, date
 * and page number, when a band would run into the footer. Bands added with keepWithNext are held
 * until a band without it arrives, and then move to a new page together. A head given to addHead
 * is remembered until endTable, so it can be repeated at the top of the page a table continues on.
 */
#include "ReportPages.h"

#include "common/Format.h"

#include <cmath>

namespace sarnelo::reports {
namespace {

// Qt::AlignLeft | Qt::AlignVCenter; kCenter below is Qt::AlignHCenter | Qt::AlignVCenter.
constexpr int kLeftCenter = 0x0001 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;
// The title text takes kTitleHeight - 6, the rule lies at kTitleHeight - 4, and bands start at
// kTitleHeight + 4.
constexpr double kTitleHeight = 30;
// Bands must end above pageHeight() - kFooterHeight; the page number sits 4 units into this area.
constexpr double kFooterHeight = 20;
// A table cell shrinks its text down to this size, then wraps and makes its
// line taller: a table stays readable at arm's length.
constexpr int kCellMinSize = 9;
// Room above and below the lines of a grown table line.
constexpr double kCellPadding = 2;

} // namespace

// The pixel size comes straight from the style in report units, so fitting and painting measure
// text with the same font.
QFont fontOf(const TextStyle& style)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(style.size);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    return f;
}

// Uses the size chosen by fitting when one was stored; an item built by hand has pixelSize 0 and
// falls back to its style's size.
QFont Item::font() const
{
    return pages::sized(fontOf(style), pixelSize > 0 ? pixelSize : style.size);
}

// Starts from 0, so an empty list gives 0.
double bottomOf(const QVector<Item>& items)
{
    double bottom = 0;
    for (const Item& i : items)
        bottom = qMax(bottom, i.rect.bottom());
    return bottom;
}

// Frames, fills and empty texts are skipped, and the order is the order of items.
QStringList Page::texts() const
{
    QStringList out;
    for (const Item& i : items)
        if (i.kind == Item::Text && !i.text.isEmpty())
            out << i.text;
    return out;
}

QStringList Report::texts() const
{
    QStringList out;
    for (const Page& p : pages)
        out += p.texts();
    return out;
}

// Fits once, when the item is made: the lines, the size and the fits flag are stored so that
// painting does not fit the text again. With fits false the overflowing lines are still kept.
Item text(double x, double y, double w, double h, const QString& s, TextStyle style, int align)
{
    Item i;
    i.kind = Item::Text;
    i.rect = QRectF(x, y, w, h);
    i.text = s;
    i.style = style;
    i.align = align;
    const pages::FittedText fitted = pages::fitText(fontOf(style), s, i.rect.size(), style.fit, style.minSize);
    i.lines = fitted.lines;
    i.pixelSize = fitted.pixelSize;
    i.fits = fitted.fits;
    return i;
}

// Never shrinks: it wraps at the style's size and grows tall instead. For example, 3 lines of
// height 12 with minHeight 14 give a height of 36.
Item flowText(double x, double y, double w, const QString& s, TextStyle style, double minHeight, int align)
{
    const QFont f = fontOf(style);
    Item i;
    i.kind = Item::Text;
    i.text = s;
    i.style = style;
    i.align = align;
    i.lines = pages::wrapLines(f, s, w);
    i.pixelSize = style.size;
    i.rect = QRectF(x, y, w, qMax(minHeight, i.lines.size() * pages::lineHeight(f)));
    return i;
}

Item frame(double x, double y, double w, double h)
{
    Item i;
    i.kind = Item::Frame;
    i.rect = QRectF(x, y, w, h);
    return i;
}

// Each column gets its frame and a bold size-10 head inset 2 units at each side. x moves by the
// column width, so the band is as wide as the columns together.
Band headBand(const QVector<Column>& columns, double left)
{
    Band b;
    b.height = kHeadHeight;
    double x = left;
    for (const Column& c : columns) {
        b.items << frame(x, 0, c.width, kHeadHeight);
        b.items << text(x + 2, 0, c.width - 4, kHeadHeight, c.head, TextStyle{10, true, false}, kCenter);
        x += c.width;
    }
    return b;
}

// Works in two passes. The first fits each cell and finds the tallest line; the second draws every
// frame at that common height and stretches each cell to it.
Band rowBand(const QVector<Column>& columns, const QStringList& values, double left, bool smallFirst)
{
    // Each value on one line, in a smaller font when it is long; a value
    // that still does not fit wraps, and the whole line grows with it.
    QVector<Item> cells;
    double height = kRowHeight;
    double x = left;
    for (int k = 0; k < columns.size(); ++k) {
        const Column& c = columns[k];
        TextStyle st;
        if (smallFirst && k == 0)
            st.size = 9;
        // A missing value gives an empty cell, and values beyond the columns are ignored.
        const QString value = k < values.size() ? values[k] : QString();
        const QRectF box(x + 3, 0, c.width - 6, kRowHeight);
        Item cell;
        const pages::FittedText oneLine =
            pages::fitText(fontOf(st), value, box.size(), pages::Fit::Shrink, qMin(st.size, kCellMinSize));
        // Only a one-line fit is accepted, because a box of kRowHeight has room for a single line.
        if (oneLine.fits && oneLine.lines.size() == 1) {
            cell = text(box.x(), box.y(), box.width(), box.height(), value, st, c.align);
        } else {
            st.size = qMin(st.size, kCellMinSize);
            cell = flowText(box.x(), kCellPadding, box.width(), value, st, kRowHeight - 2 * kCellPadding, c.align);
            height = qMax(height, cell.rect.height() + 2 * kCellPadding);
        }
        cells << cell;
        x += c.width;
    }
    Band b;
    b.height = height;
    x = left;
    for (int k = 0; k < columns.size(); ++k) {
        b.items << frame(x, 0, columns[k].width, height);
        Item cell = cells[k];
        // Short values stand in the middle of a grown line.
        cell.rect.setTop(0);
        cell.rect.setHeight(height);
        b.items << cell;
        x += columns[k].width;
    }
    return b;
}

// The frame spans the whole page width whatever the texts are; the texts keep their own offsets.
Band textBand(double height, const QVector<Item>& texts, bool framed)
{
    Band b;
    b.height = height;
    if (framed)
        b.items << frame(0, 0, ListBuilder::pageWidth(), height);
    b.items += texts;
    return b;
}

// ------------------------------------------------------------ ListBuilder

double ListBuilder::pageWidth()
{
    // A4 is 210 mm wide, less 10 mm margins at each side, as set by a4Portrait(10) in the
    // constructor.
    return mm(190);
}

double ListBuilder::pageHeight()
{
    // 297 mm less the top and bottom margins.
    return mm(277);
}

ListBuilder::ListBuilder(QString title, QDateTime printed) : m_title(std::move(title)), m_printed(std::move(printed))
{
    m_report.title = m_title;
    m_report.layout = pages::a4Portrait(10);
    // The first page exists from the start, so place() always has a last page to fill.
    newPage();
}

void ListBuilder::newPage()
{
    Page page;
    const double w = pageWidth();
    constexpr double dateWidth = 120;
    page.items << text(0, 0, w - dateWidth, kTitleHeight - 6, m_title, TextStyle{14, true, true}, kLeftCenter);
    page.items << text(w - dateWidth, 0, dateWidth, kTitleHeight - 6,
                       m_printed.toString(QStringLiteral("dd.MM.yyyy  hh:mm")), TextStyle{11}, 0x0002 | 0x0080);
    Item rule = frame(0, kTitleHeight - 4, w, 0);
    page.items << rule;
    // Counted before the page is appended, so the first page is number 1.
    const int number = int(m_report.pages.size()) + 1;
    page.items << text(0, pageHeight() - kFooterHeight + 4, w, kFooterHeight - 4,
                       QStringLiteral("Страница ") + QString::number(number), TextStyle{10}, 0x0002 | 0x0080);
    m_report.pages << page;
    // Bands start just below the title rule.
    m_y = kTitleHeight + 4;
}

void ListBuilder::place(const Band& band)
{
    const double bottom = pageHeight() - kFooterHeight;
    // A page that is still empty never breaks, so a band taller than a page is placed there rather
    // than opening new pages without end.
    if (m_y + band.height > bottom && m_y > kTitleHeight + 4)
        newPage();
    Page& page = m_report.pages.last();
    // Each item is copied and moved down to the current y; the band itself is not changed.
    for (Item i : band.items) {
        i.rect.translate(0, m_y);
        page.items << i;
    }
    m_y += band.height;
}

// Bands are held until one comes without keepWithNext, and then the whole group is measured. For
// example, a group 60 high with 40 left above the footer moves to a new page. If the group is
// taller than an empty page it stays where it is, and place() breaks it band by band.
void ListBuilder::add(const Band& band, bool keepWithNext)
{
    m_held << band;
    if (keepWithNext)
        return;
    double total = 0;
    for (const Band& b : m_held)
        total += b.height;
    const double bottom = pageHeight() - kFooterHeight;
    // Heads stay with their first line: the whole group moves when it does
    // not fit, unless it would not fit an empty page either.
    if (m_y + total > bottom && m_y > kTitleHeight + 4 && total <= bottom - kTitleHeight - 4) {
        newPage();
        // When the group holds the head from addHead, repeating m_head would print the head twice.
        if (m_head.height > 0 && !m_headHeld)
            place(m_head);
    }
    for (const Band& b : m_held)
        place(b);
    m_held.clear();
    // From here on the head is no longer in a group, so later moves to a new page repeat it.
    m_headHeld = false;
}

// The head is stored for repeating and also held, so it is placed together with the first line
// after it.
void ListBuilder::addHead(const Band& head)
{
    m_head = head;
    m_headHeld = true;
    add(head, true);
}

void ListBuilder::endTable()
{
    // A height of 0 means there is no table, so later page breaks repeat no head.
    m_head = Band{};
}

void ListBuilder::gap(double height)
{
    // No page check is made here; the next band placed decides the break.
    m_y += height;
}

Report ListBuilder::finish()
{
    // Bands still held, even after a keepWithNext, are placed on the current flow.
    for (const Band& b : m_held)
        place(b);
    m_held.clear();
    return m_report;
}

// ------------------------------------------------------------ numbers

QString upTo(double v, int decimals)
{
    // Zero is judged after rounding to the given decimals: with 1 decimal, 0.04 gives round(0.4) =
    // 0 and prints empty, while 0.05 does not.
    const double scale = std::pow(10.0, decimals);
    if (std::round(std::fabs(v) * scale) == 0)
        return {};
    // The picture has one '#' per decimal, so 3 decimals give "0.###".
    QString picture = QStringLiteral("0");
    if (decimals > 0)
        picture += QLatin1Char('.') + QString(decimals, QLatin1Char('#'));
    return fmt::number(v, picture);
}

QString oneDecimal(double v)
{
    return upTo(v, 1);
}

QString twoDecimals(double v)
{
    // Unlike upTo, a zero is printed.
    return fmt::number(v, QStringLiteral("0.00"));
}

QString fixedOne(double v)
{
    return fmt::number(v, QStringLiteral("0.0"));
}

QString calcDate(const QDateTime& d)
{
    // An invalid date gives an empty string; calcTime below does the same.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yy")) : QString();
}

QString calcTime(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("hh.mm")) : QString();
}

} // namespace sarnelo::reports
