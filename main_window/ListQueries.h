#pragma once
// The selections of the main window: the parts list (LoadFilterDet) and the
// stock list (LoadFilterList) with their filters and sorting, the filter
// lists of material kinds (LoadListGrp) and of orders (LoadListZak), and the
// search in a shown list.

#include "common/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace sarnelo {

// The filter text that means "no filter".
inline const QString kAllText = QStringLiteral("Все");

// The texts of the sheet status filter; index 1 and 2 are the VID values.
QStringList statusFilterItems();
// The texts of the list selector: 0 main list, 1 additional list.
QStringList listSelectorItems();
// "дополнительный список" while the main list is shown, else "основной список".
QString otherListName(int list);

// What the filters of the main window hold.
struct ListFilters {
    int list = 0;                     // list selector: the OV value
    QString order = kAllText;         // order filter text: "Все" or an order number (typed or chosen)
    QString tmat = kAllText;          // "Все" or the material type
    QString mat = kAllText;           // "Все" or the material name
    QString thickness = kAllText;     // "Все" or the thickness as "0.##"
    int status = 0;                   // sheet status: 0 all, 1 sheets, 2 remnants

    bool orderActive() const { return order != kAllText; }
    // The thickness filter as a number, 0 when it reads "Все".
    double thicknessValue() const;
};

// The sort of a grid: the field (used for ordering and for searching) and
// the signed column index (positive ascending, negative descending, 0 none).
struct SortState {
    QString field;
    int index = 0;

    // A click on the title of the column at `column` showing `field`:
    // successive clicks alternate ascending and descending whichever column
    // is clicked; the first column gives index 0 (no order) but still
    // becomes the search field.
    void click(const QString& field, int column);
    void reset() { *this = SortState{}; }
};

struct ListQuery {
    QString sql;
    QVariantList params;
};

// LoadFilterDet: the parts of the shown list under the filters, in the sort.
ListQuery partsQuery(const ListFilters& filters, const SortState& sort);
// LoadFilterList: the stock of the shown list under the filters, in the sort.
ListQuery stockQuery(const ListFilters& filters, const SortState& sort);

// LoadListGrp: the texts of the three kind filters, each beginning with
// "Все", from the kinds in use, each value once in the order met.
struct KindFilterLists {
    QStringList types;
    QStringList materials;
    QStringList thicknesses;
};
KindFilterLists loadKindFilterLists(const Database& db);

// LoadListZak: "Все" followed by the numbers of the orders that have parts.
QStringList loadOrderList(const Database& db);
// The order numbers alone (for the part card's list).
QStringList orderNumbers(const Database& db);

// The entry to select again after a list was refilled: the remembered text
// when the list still holds it, else "Все".
QString reselect(const QStringList& items, const QString& remembered);

// Positions the list on the first row whose `field` begins with `text`
// (case-sensitive); numbers are compared in the form the grid shows them.
// Does nothing when the field or the text is empty. True when found.
bool searchList(RecordSet& rows, const QString& field, const QString& text);

} // namespace sarnelo
