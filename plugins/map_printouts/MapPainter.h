#pragma once
// Paints a cutting-map page of the page model onto any QPainter, in report
// units (1/96 inch) from the top left of the area inside the margins: the
// header band, then the drawing band below it. The same painting goes to the
// preview, the printer and PDF files.

#include "MapPages.h"
#include "plugins/pages/PageOutput.h"

#include <QFont>

class QPainter;

namespace sarnelo::maps {

// The font of a role, sized in report units. The families are those every
// installation has (DejaVu on Linux; Windows substitutes its own).
QFont fontFor(FontRole role);

void paintMapPage(QPainter& p, const MapPage& page);

// A printout's pages for the page output (preview, printer, PDF).
class MapPageDocument : public pages::PageDocument {
public:
    explicit MapPageDocument(MapDocument doc) : m_doc(std::move(doc)) {}
    int pageCount() const override { return int(m_doc.pages.size()); }
    void paintPage(QPainter& painter, int index) const override;
    const MapDocument& document() const { return m_doc; }

private:
    MapDocument m_doc;
};

} // namespace sarnelo::maps
