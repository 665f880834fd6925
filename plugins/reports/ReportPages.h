#pragma once
// The pages of the reports, without painting and without windows: every page
// is a list of framed boxes, filled boxes and texts at their places, in
// report units of 1/96 inch from the top left of the area inside the page's
// margins. The list reports flow their bands down A4 portrait pages under a
// title band and above a page footer; the cards and labels place their items
// on the paper themselves.

#include "plugins/pages/PageOutput.h"
#include "plugins/pages/TextFit.h"

#include <QDateTime>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <stdexcept>

namespace sarnelo::reports {

// Report units per millimetre.
inline constexpr double kUnitsPerMm = pages::kUnitsPerInch / 25.4;
inline constexpr double mm(double v) { return v * kUnitsPerMm; }

struct TextStyle {
    int size = 11;              // pixel size in report units (11 = 8.25 pt)
    bool bold = false;
    bool italic = false;
    // How a text longer than its box gives way: a smaller font first, or
    // more lines first. Either way it is never cut.
    pages::Fit fit = pages::Fit::Shrink;
    // The smallest size it may be shrunk to.
    int minSize = pages::kMinTextSize;
};

// The font of a style at its own size.
QFont fontOf(const TextStyle& style);

struct Item {
    enum Kind { Text, Frame, Fill } kind = Text;
    QRectF rect;
    QString text;               // Text only: the whole value
    TextStyle style;            // Text only
    int align = 0x0001 | 0x0080; // Qt::AlignLeft | Qt::AlignVCenter
    // Text only, decided when the item is placed: the lines drawn and their
    // pixel size, so that the text stays inside rect.
    QStringList lines;
    int pixelSize = 0;
    bool fits = true;           // false: even the style's smallest size overflows rect
    QFont font() const;         // of the lines
};

struct Page {
    QVector<Item> items;
    // Every text of the page, one a line, in the order drawn: what a reader
    // of the page finds on it.
    QStringList texts() const;
};

struct Report {
    QString title;
    QPageLayout layout;
    QVector<Page> pages;
    QStringList texts() const;  // of all pages
};

// A report that cannot be made, with the message the user gets
// ("Для получения отчета необходимо выбрать  вариант !").
class ReportMessage : public std::runtime_error {
public:
    explicit ReportMessage(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// ------------------------------------------------------------ list bands

// A band of a list report: items placed from its own top left, its height.
struct Band {
    double height = 0;
    QVector<Item> items;
};

struct Column {
    QString head;
    double width = 0;           // report units
    int align = 0x0001 | 0x0080;
};

inline constexpr double kRowHeight = 18;
inline constexpr double kHeadHeight = 20;

// Column heads: a framed box each, bold.
Band headBand(const QVector<Column>& columns, double left = 0);
// One table line: a framed box per column with its value. With smallFirst
// the first value uses a smaller font (the stock status).
Band rowBand(const QVector<Column>& columns, const QStringList& values, double left = 0, bool smallFirst = false);
// A framed box holding texts at given offsets.
Band textBand(double height, const QVector<Item>& texts, bool framed);
// A text fitted into the box x, y, w, h: shrunk, wrapped, or both.
Item text(double x, double y, double w, double h, const QString& s, TextStyle style = {}, int align = 0x0001 | 0x0080);
// A text of width w that keeps its size and takes as many lines as it needs:
// the item's height is that of its lines, at least minHeight.
Item flowText(double x, double y, double w, const QString& s, TextStyle style = {}, double minHeight = 0,
              int align = 0x0001 | 0x0080);
Item frame(double x, double y, double w, double h);
// The lowest bottom of the items (0 for none).
double bottomOf(const QVector<Item>& items);

// Flows bands down A4 portrait pages with 10 mm margins: the title band
// (the report title, bold italic, at the left; the date and time at the
// right) at the top of every page, "Страница N" at the bottom. A band that
// does not fit on the rest of a page starts the next one; a band marked
// keepWithNext moves with the band after it.
class ListBuilder {
public:
    ListBuilder(QString title, QDateTime printed);
    void add(const Band& band, bool keepWithNext = false);
    // The column heads of a table: kept with its first line, and repeated
    // at the top of a page the table continues on, until endTable().
    void addHead(const Band& head);
    void endTable();
    void gap(double height);
    Report finish();

    static double pageWidth();
    static double pageHeight();

private:
    void newPage();
    void place(const Band& band);

    QString m_title;
    QDateTime m_printed;
    Report m_report;
    double m_y = 0;
    QVector<Band> m_held;       // kept with the next band
    Band m_head;                // of the table being laid out (height 0: none)
    bool m_headHeld = false;
};

// ------------------------------------------------------------ numbers

// "#.#": at most one decimal, a zero prints empty.
QString oneDecimal(double v);
// "#.###" (part numbers), "#" (whole numbers): a zero prints empty.
QString upTo(double v, int decimals);
// "0.00".
QString twoDecimals(double v);
// "####.0": one decimal always.
QString fixedOne(double v);
// Calculation date "dd.mm.yy" and time "hh.nn".
QString calcDate(const QDateTime& d);
QString calcTime(const QDateTime& d);

// ------------------------------------------------------------ output

// A report for the page output (preview, printer, PDF).
class ReportDocument : public pages::PageDocument {
public:
    explicit ReportDocument(Report report) : m_report(std::move(report)) {}
    QPageLayout pageLayout() const override { return m_report.layout; }
    int pageCount() const override { return qMax(1, int(m_report.pages.size())); }
    void paintPage(QPainter& painter, int index) const override;
    const Report& report() const { return m_report; }

private:
    Report m_report;
};

void paintReportPage(QPainter& painter, const Page& page);

} // namespace sarnelo::reports
