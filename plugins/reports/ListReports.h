#pragma once
// The list reports, without windows: the source data of the main window (the
// stock of sheets and remnants, the parts to be cut) and the documents of a
// variant (sheet lists "Приложение № 1", unplaced-part lists "Приложение № 2"
// and the orders report). Each is first selected into plain rows, which the
// tests read, and then laid out on pages.

#include "ReportPages.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

namespace sarnelo {
class Database;
}

namespace sarnelo::reports {

// The text of a filter that lets everything through.
QString allFilter();   // "Все"

// The filters of the main window handed to the source-data entry.
struct SourceFilters {
    QString tmat = allFilter();
    QString mat = allFilter();
    QString thickness = allFilter();   // as the user sees it ("18", "16.5")
    QString order = allFilter();
    int list = 0;                      // OV
    int status = 0;                    // 0 all, 1 sheets, 2 remnants
};

struct Kind {
    QString tmat, mat;
    double g3 = 0;
    QString heading() const;          // "ЛДСП  Белый  16 (мм.)"
};

// ------------------------------------------------------------ source lists

struct StockRow {
    QString lo, nls, numcell, prim;
    double g1 = 0, g2 = 0;
    int cnt = 0;
};
struct PartRow {
    double np = 0;
    QString custnum, prim;
    double g1 = 0, g2 = 0;
    int cnt = 0;
};
template <typename Row>
struct Group {
    Kind kind;
    QVector<Row> rows;
};

struct StockList {
    QString title;
    QVector<Group<StockRow>> groups;   // groups without rows are left out
};
struct PartsList {
    QString title;
    QVector<Group<PartRow>> groups;
};

StockList selectStock(const Database& db, const SourceFilters& f);
PartsList selectParts(const Database& db, const SourceFilters& f);
Report layoutStock(const StockList& list, const QDateTime& printed);
Report layoutParts(const PartsList& list, const QDateTime& printed);

// ------------------------------------------------------------ variant documents

// A piece of a variant (a row of RVDET) with what the reports and cards print,
// as it lies on its sheet.
struct Piece {
    qint64 nbvdet = 0, nbdet = 0, nbvrt = 0;
    double numd = 0, np = 0, numlst = 0;
    QString nz, tmat, mat, prim, utk, kodak;
    double g3lst = 0;
    double g1det = 0, g2det = 0, gp1 = 0, gp2 = 0, gpk1 = 0, gpk2 = 0;
    int cnt = 0;
    int orn = 0;
    bool block = false;
    int nbbl = 0;
    double edge[4] = {0, 0, 0, 0};   // KB KC KD KE
    QString edgeName[4];             // KNB KNC KND KNE
    QString groove[8];               // PAB PAC PAD PAE PFB PFC PFD PFE
    bool turned = false;             // lies turned against its part (common/Turning.h)

    bool isRemnant() const { return nbdet == 0; }
    // The piece as its part is entered: its own length and width, allowances,
    // sides and technology code. What the user knows a part by; the laid form
    // serves the maps only.
    Piece own() const;
};
// The pieces of a selection on RVDET, in its order.
QVector<Piece> selectPieces(const Database& db, const QString& where, const QVariantList& params,
                            const QString& orderBy = QString());

struct Section {
    qint64 nbvrt = 0, nbvr = 0;
    QString vname;
    Kind kind;
    QDateTime rdate, rtime;
    double isplst = 0, ostlst = 0, ostdet = 0;
    int ov = 0;
};
std::optional<Section> sectionById(const Database& db, qint64 nbvrt);

struct SheetEntry {
    int num = 0;
    QString nls, prim, cell;
    double g1 = 0, g2 = 0;
    double sdet = 0, srez = 0, skr = 0, sost = 0, pldet = 0, prdet = 0;
    QVector<Piece> pieces;
};
struct SectionSheets {
    Section section;
    QVector<SheetEntry> sheets;
};
struct SheetsReport {
    QString title;
    QVector<SectionSheets> sections;
};

struct SectionUnplaced {
    Section section;
    QVector<Piece> pieces;
};
struct UnplacedReport {
    QString title;
    QVector<SectionUnplaced> sections;   // sections without unplaced rows are left out
};

struct OrderEntry {
    QString custnum;
    double perimeter = 0;   // metres, placed rows only
    double area = 0;        // square metres, placed rows only
    QVector<Piece> pieces;  // by NP, unplaced rows included
};
struct OrdersReport {
    QString title;
    QVector<OrderEntry> orders;
};

// "Приложение № 1" of one section: nothing unless the section exists.
std::optional<SheetsReport> selectSectionSheets(const Database& db, qint64 nbvrt);
// Of a variant's sections that used sheets; throws ReportMessage for a variant id below 1.
SheetsReport selectVariantSheets(const Database& db, qint64 nbvr);
std::optional<UnplacedReport> selectSectionUnplaced(const Database& db, qint64 nbvrt);
UnplacedReport selectVariantUnplaced(const Database& db, qint64 nbvr);
// The orders of a variant; throws ReportMessage for a variant id below 1.
// The orders are chosen in memory: the orders' in-use flags stay as they are.
OrdersReport selectOrders(const Database& db, qint64 nbvr);

Report layoutSheets(const SheetsReport& r, const QDateTime& printed);
Report layoutUnplaced(const UnplacedReport& r, const QDateTime& printed);
Report layoutOrders(const OrdersReport& r, const QDateTime& printed);

// The messages of the variant-wide reports.
QString chooseVariantMessage();        // "Для получения отчета необходимо выбрать  вариант !"
QString chooseVariantForOrdersMessage();   // "Выберите вариант для получения отчета !"

} // namespace sarnelo::reports
