/*
 * Maps report kinds to command-line names and sends each kind to its select and layout functions.
 * kNames is the only source of names: kindName, kindByName and kindNames all scan it in order.
 * buildReport takes from the request only what a kind needs: filters for the source lists, nbvr
 * for the variant reports, and nbvrt for the section reports and cards.
 */
#include "Reports.h"

#include "Labels.h"
#include "TechCards.h"
#include "common/Database.h"

namespace sarnelo::reports {
namespace {

struct Named {
    ReportKind kind;
    const char* name;
};

const Named kNames[] = {
    {ReportKind::Stock, "stock"},          {ReportKind::Parts, "parts"},
    {ReportKind::Sheets, "sheets"},        {ReportKind::SheetsAll, "sheets-all"},
    {ReportKind::Unplaced, "unplaced"},    {ReportKind::UnplacedAll, "unplaced-all"},
    {ReportKind::Cards1, "cards1"},        {ReportKind::Cards2, "cards2"},
    {ReportKind::Cards6, "cards6"},        {ReportKind::RemnantCards, "remnant-cards"},
    {ReportKind::Orders, "orders"},        {ReportKind::Labels, "labels"},
};

} // namespace

// A linear scan; a kind not in the table gives an empty string.
QString kindName(ReportKind k)
{
    for (const Named& n : kNames)
        if (n.kind == k)
            return QString::fromLatin1(n.name);
    return {};
}

// The compare is exact and case-sensitive.
std::optional<ReportKind> kindByName(const QString& name)
{
    for (const Named& n : kNames)
        if (name == QLatin1String(n.name))
            return n.kind;
    return std::nullopt;
}

QStringList kindNames()
{
    QStringList out;
    for (const Named& n : kNames)
        out << QString::fromLatin1(n.name);
    return out;
}

std::optional<Report> buildReport(const Database& db, ReportKind kind, const ReportRequest& r, const QDateTime& printed)
{
    switch (kind) {
    case ReportKind::Stock:
        return layoutStock(selectStock(db, r.filters), printed);
    case ReportKind::Parts:
        return layoutParts(selectParts(db, r.filters), printed);
    case ReportKind::Sheets:
        // The section lists give nothing when no section matches nbvrt; the variant lists always
        // give a report.
        if (const auto s = selectSectionSheets(db, r.nbvrt))
            return layoutSheets(*s, printed);
        return std::nullopt;
    case ReportKind::SheetsAll:
        return layoutSheets(selectVariantSheets(db, r.nbvr), printed);
    case ReportKind::Unplaced:
        if (const auto s = selectSectionUnplaced(db, r.nbvrt))
            return layoutUnplaced(*s, printed);
        return std::nullopt;
    case ReportKind::UnplacedAll:
        return layoutUnplaced(selectVariantUnplaced(db, r.nbvr), printed);
    // The printing date shows on the cards. cards8Report may also give nothing.
    case ReportKind::Cards1:
        return cards8Report(db, r.nbvrt, 1, printed.date());
    case ReportKind::Cards2:
        return cards8Report(db, r.nbvrt, 2, printed.date());
    case ReportKind::Cards6:
        return cards6Report(db, r.nbvrt);
    case ReportKind::RemnantCards:
        return remnantCardsReport(db, r.nbvrt);
    case ReportKind::Orders:
        return layoutOrders(selectOrders(db, r.nbvr), printed);
    case ReportKind::Labels:
        return layoutLabels(selectLabels(db, r.nbvrt));
    }
    // Reached only for a value outside the listed kinds.
    return std::nullopt;
}

} // namespace sarnelo::reports
