#pragma once
// Every report of the library by kind: what the dialogs' buttons and the
// command line build. A report is selected from the database and laid out
// on pages, without windows.

#include "ListReports.h"
#include "ReportPages.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace sarnelo {
class Database;
}

namespace sarnelo::reports {

enum class ReportKind {
    Stock,          // "Набор исходных материалов"
    Parts,          // "Набор  исходных деталей"
    Sheets,         // "Приложение № 1", the section
    SheetsAll,      // "Приложение № 1", the variant
    Unplaced,       // "Приложение № 2", the section
    UnplacedAll,    // "Приложение № 2", the variant
    Cards1,         // technology cards 8 x 3, form 1
    Cards2,         // technology cards 8 x 3, form 2
    Cards6,         // technology cards 6 x 3
    RemnantCards,   // cards of the remnants
    Orders,         // "Заказы по варианту"
    Labels,         // part labels with barcodes
};

// The command-line names: stock, parts, sheets, sheets-all, ...
QString kindName(ReportKind k);
std::optional<ReportKind> kindByName(const QString& name);
QStringList kindNames();

struct ReportRequest {
    SourceFilters filters;     // the source lists
    qint64 nbvr = 0;           // the variant
    qint64 nbvrt = 0;          // the section
};

// The pages of a report; nothing when the report has nothing to show by its
// rules (a section id that matches no section). Throws ReportMessage for the
// messages the user gets instead of a report, DbError from the database.
// The 8 x 3 cards rewrite the card table RPR.
std::optional<Report> buildReport(const Database& db, ReportKind kind, const ReportRequest& request,
                                  const QDateTime& printed = QDateTime::currentDateTime());

} // namespace sarnelo::reports
