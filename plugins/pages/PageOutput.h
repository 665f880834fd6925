#pragma once
// Pages painted with QPainter and sent to one of three places: the print
// preview (a modal window, from which the user prints), a printer, or a PDF
// file written without any window. A document paints its pages in report
// units of 1/96 inch, with the origin at the top left of the area inside the
// page's margins; the same painting serves all three.

#include <QPageLayout>
#include <QString>

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace sarnelo::pages {

// Report units per inch.
inline constexpr double kUnitsPerInch = 96.0;

// A4 landscape with equal margins (millimetres).
QPageLayout a4Landscape(double marginMm = 10);
// A4 portrait with equal margins (millimetres); 0 for sheets of cards and
// labels placed from the paper's own edge.
QPageLayout a4Portrait(double marginMm = 10);

class PageDocument {
public:
    virtual ~PageDocument() = default;
    virtual QPageLayout pageLayout() const { return a4Landscape(); }
    virtual int pageCount() const = 0;
    // Paints page `index` (0-based) in report units.
    virtual void paintPage(QPainter& painter, int index) const = 0;
};

// Paints pages first..last (0-based, inclusive) onto a paged device whose
// layout is already set, one device page each. False when the device cannot
// be painted on (a file that cannot be written).
bool paintPages(const PageDocument& doc, QPagedPaintDevice& device, int first, int last);

// Writes every page to a PDF file. False (and the reason) when the file
// cannot be written.
bool writePdf(const PageDocument& doc, const QString& path, QString* error = nullptr);

// Prints the pages the printer asks for (its page range, or all).
void printPages(const PageDocument& doc, QPrinter& printer);

// Shows the pages in the print preview, modal, until the user closes it.
void showPreview(const PageDocument& doc, const QString& title, QWidget* parent = nullptr);

// The preview of the reports: as showPreview, with a "Сохранить в PDF" button
// in its tool bar, and printing guarded: when no default printer is set up,
// the print button shows noPrinterMessage (through the dialog service)
// instead of the print dialog. The preview and the PDF need no printer.
void showCheckedPreview(const PageDocument& doc, const QString& title, const QString& noPrinterMessage,
                        QWidget* parent = nullptr);

} // namespace sarnelo::pages
