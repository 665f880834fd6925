#pragma once
// Part labels: one label per cut piece of a section on A4 sheets of 3 x 8
// labels of 70 x 37 mm, with the order, the part number, the finished size,
// the material, the edged sides and a Code 128 barcode of the piece's key, by
// which the workshop sorts the cut pieces.

#include "ListReports.h"
#include "ReportPages.h"

#include <QString>
#include <QVector>

namespace sarnelo {
class Database;
}

namespace sarnelo::reports {

struct PartLabel {
    QString order;       // NZ
    QString part;        // NP
    QString size;        // finished length x width
    QString material;    // TMAT MAT G3
    QString edges;       // the edged sides and their edge names
    QString code;        // the barcode's text: NBVDET "-" NUMD
};

// The key a scanner reads back: NBVDET, "-", NUMD.
QString labelCode(const Piece& p);
PartLabel partLabel(const Piece& p);

// The cut pieces of a section: the parts and blocks placed on its sheets,
// by sheet and piece number (remnants and unplaced parts get no label).
QVector<PartLabel> selectLabels(const Database& db, qint64 nbvrt);
Report layoutLabels(const QVector<PartLabel>& labels);

} // namespace sarnelo::reports
