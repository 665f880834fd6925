/*
 * Sends a PageDocument's pages to a PDF file, a printer or a print preview. paintPages is the
 * shared path: it opens a painter on the paged device, scales report units to device dots and lets
 * the document paint each page in turn. writePdf and printPages first apply the document's page
 * layout, and printPages turns the printer's chosen range into page indices. runPreview builds a
 * high-resolution printer whose preview repaints through printPages, with a Russian Qt translator
 * installed only while the dialog runs. showCheckedPreview also swaps in a print action that
 * checks for a default printer, and adds a save-to-PDF action.
 */
#include "PageOutput.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QToolBar>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTranslator>

#include "common/DialogService.h"
#include "common/Translation.h"

#include <functional>
#include <memory>

namespace sarnelo::pages {

QPageLayout a4Landscape(double marginMm)
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

QPageLayout a4Portrait(double marginMm)
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter,
                       QMarginsF(0, 0, 0, 0));
}

bool paintPages(const PageDocument& doc, QPagedPaintDevice& device, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Device pixels of the area inside the margins; report units map onto them.
    const double sx = device.logicalDpiX() / kUnitsPerInch;
    const double sy = device.logicalDpiY() / kUnitsPerInch;
    for (int page = first; page <= last; ++page) {
        // A new page goes only between pages; calling it before the first would leave a blank
        // leading page.
        if (page > first)
            device.newPage();
        // Each page starts unscaled; without save and restore the scale would compound from page
        // to page.
        painter.save();
        painter.scale(sx, sy);
        doc.paintPage(painter, page);
        painter.restore();
    }
    // A failed write may only show when the painter ends, so its result is the function's result.
    return painter.end();
}

bool writePdf(const PageDocument& doc, const QString& path, QString* error)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Сарнело"));
    writer.setTitle(QFileInfo(path).completeBaseName());
    writer.setPageLayout(doc.pageLayout());
    // With zero pages last is -1, so nothing is painted, yet begin and end still run and the file
    // is still written.
    if (!paintPages(doc, writer, 0, doc.pageCount() - 1)) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл %1").arg(path);
        return false;
    }
    return true;
}

void printPages(const PageDocument& doc, QPrinter& printer)
{
    printer.setPageLayout(doc.pageLayout());
    int first = 0;
    int last = doc.pageCount() - 1;
    // Qt numbers pages from 1, and fromPage 0 means no range was chosen. Pages 2 to 5 of a 3-page
    // document become indices 1 to 2.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = qMax(first, printer.fromPage() - 1);
        last = qMin(last, printer.toPage() - 1);
    }
    // A range wholly past the document's end prints nothing.
    if (first > last)
        return;
    paintPages(doc, printer, first, last);
}

namespace {

// Qt's own windows in Russian while the preview is open, whatever the host
// program has loaded (a plug-in relies on nothing of its host).
std::unique_ptr<QTranslator> russianQt()
{
    std::unique_ptr<QTranslator> translator = loadRussianTranslation();
    if (translator)
        QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

namespace {

// The preview of DOC, as large as the screen, in Russian while it is open;
// EXTEND adds to the dialog before it is shown.
void runPreview(const PageDocument& doc, const QString& title, QWidget* parent,
                const std::function<void(QPrintPreviewDialog&, QPrinter&)>& extend)
{
    // Held here so the translator outlives exec and is removed once the dialog closes.
    const std::unique_ptr<QTranslator> translator = russianQt();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(doc.pageLayout());
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title);
    // The preview asks for a repaint whenever it needs one, such as after a layout change; doc is
    // captured by reference and is only used while exec blocks.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&doc](QPrinter* p) { printPages(doc, *p); });
    if (extend)
        extend(preview, printer);
    // As large as the screen, also where no window manager maximises it.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        preview.setGeometry(screen->availableGeometry());
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
}

} // namespace

void showPreview(const PageDocument& doc, const QString& title, QWidget* parent)
{
    runPreview(doc, title, parent, {});
}

void showCheckedPreview(const PageDocument& doc, const QString& title, const QString& noPrinterMessage,
                        QWidget* parent)
{
    runPreview(doc, title, parent, [&](QPrintPreviewDialog& preview, QPrinter& printer) {
        // The print button asks for the default printer first; the preview's
        // own handler is replaced by one that does.
        const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* action : preview.findChildren<QAction*>()) {
            if (action->text() != printText)
                continue;
            // Drops every connection of triggered, so the preview's own print handler no longer
            // runs.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            // printer and preview are captured by reference; both live in runPreview until exec
            // returns.
            QObject::connect(action, &QAction::triggered, &preview, [&doc, &printer, &preview, noPrinterMessage]() {
                if (QPrinterInfo::defaultPrinter().isNull()) {
                    DialogService::current().message(noPrinterMessage);
                    return;
                }
                QPrintDialog dialog(&printer, &preview);
                if (dialog.exec() == QDialog::Accepted)
                    printPages(doc, printer);
            });
        }
        if (QToolBar* bar = preview.findChild<QToolBar*>()) {
            QAction* pdf = bar->addAction(QStringLiteral("Сохранить в PDF"));
            pdf->setObjectName(QStringLiteral("savePdf"));
            QObject::connect(pdf, &QAction::triggered, &preview, [&doc, &preview, title]() {
                const QString path = QFileDialog::getSaveFileName(&preview, QStringLiteral("Сохранить в PDF"),
                                                                  title + QStringLiteral(".pdf"),
                                                                  QStringLiteral("PDF (*.pdf)"));
                // An empty path means the user cancelled the file dialog.
                if (path.isEmpty())
                    return;
                QString error;
                if (!writePdf(doc, path, &error))
                    DialogService::current().error(error);
            });
        }
    });
}

} // namespace sarnelo::pages
