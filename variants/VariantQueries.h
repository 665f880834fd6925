#pragma once
// What the variant browser selects and changes, without a window: the
// variants of a list, their sections, sheets and pieces under the piece
// filter, the components of a block, the deletes of one or all variants,
// and the recomputation and removal of remnants over a section or a sheet.

#include "common/Database.h"
#include "variants/SheetPainter.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace sarnelo {

class RunReporter;

// The two lists: 0 current variants, 1 archived variants.
QStringList variantListItems();            // "Текущие", "Архивные"

// The piece filter of the browser.
enum class PieceFilter { All = 0, Parts, Blocks, Remnants, Unplaced };
QStringList pieceFilterItems();            // "Все", "Детали", "Блоки", "Остатки", "НРД"

struct Selection {
    QString sql;
    QVariantList params;
    RecordSet open(const Database& db) const { return db.select(sql, params); }
};

// The variants of a list, in the order stored.
Selection variantsQuery(int list);
// The sections of a list, of one variant (nbvr > 0) or of all (0).
Selection sectionsQuery(int list, qint64 nbvr);
// The laid-out sheets of a section by number.
Selection sheetsQuery(qint64 nbvrt);
// The pieces of a section, or of one sheet of it (sheetNum given), under the
// filter, by NUMD; each with its part's own size and sides beside it
// (common/Turning.h).
Selection piecesQuery(qint64 nbvrt, std::optional<int> sheetNum, PieceFilter filter);
// The length and width of a piece of piecesQuery as its part is entered,
// whichever way it lies on the sheet: the list shows a part as the user knows
// it; the map draws the laid size (G1DET, G2DET).
double ownLength(const RecordSet& piece);
double ownWidth(const RecordSet& piece);
// The parts inside a block piece.
Selection blockPartsQuery(qint64 nbvrt, qint64 nbvdet);

// The variant's name; empty when no such variant.
QString variantName(const Database& db, qint64 nbvr);

// "Метод раскроя: [ Поперечный ]" and its three siblings (empty for an unknown method).
QString methodHint(int mtd);
// The hint after a click: the method, the edge trim and the kerf.
QString sectionHint(int mtd, double lkr, double lrez);

// The line above the cutting map: "Лист 1 из 4   2745 × 1700 мм   выход 72.2 %
// деталей 5, остатков 2" (the remnants only when there are some).
QString sheetLine(int num, int sheets, double g1, double g2, double yield, int parts, int remnants);
// The section's warning of unplaced parts: "Не размещено деталей: N".
QString unplacedWarning(int count);

// The kind of a piece row, for its colour in lists and on the map.
enum class PieceKind { Part, Remnant, Unplaced, Block };
PieceKind pieceKind(const RecordSet& piece);

// The cell colours of a piece's number in the pieces list.
struct CellColours {
    QColor background;
    QColor text;
};
CellColours pieceCellColours(PieceKind kind, const MapColours& colours);

// The pieces of one sheet as the cutting map draws them, in NUMD order.
struct MapPieceRow {
    MapPiece piece;
    qint64 nbvdet = 0;
    double numd = 0;
};
MapPieceRow mapPieceFrom(const RecordSet& piece);
QVector<MapPieceRow> loadMapPieces(const Database& db, qint64 nbvrt, int sheetNum);

// The texture picture of a kind: LibDir + PICFILE when the file exists and
// its name holds ".WMF" or ".JPG"; empty otherwise (the empty picture).
QString kindPicturePath(const Database& db, const QString& libDir, const QString& tmat, const QString& mat,
                        double g3);

// Deletes the variant with its sections, sheets, pieces and block
// components. False when the variant no longer exists.
bool deleteVariant(const Database& db, qint64 nbvr);

// Deletes every variant of the list with all their rows; the reporter's
// second gauge counts the four tables. Returns the number of variants.
int deleteAllVariants(const Database& db, int list, RunReporter* progress = nullptr);

// Remnant recomputation: one sheet (sheetNum given) or every sheet of the
// section in order. Returns the number of sheets recomputed (0 when the
// section has no sheets). The reporter's second gauge counts the steps.
enum class RemnantDirection { Across, Along };
int recomputeRemnants(const Database& db, qint64 nbvrt, std::optional<int> sheetNum, RemnantDirection direction,
                      RunReporter* progress = nullptr);

// Removes the remnant rows of the section, or of one of its sheets.
// Returns the number removed.
int removeRemnants(const Database& db, qint64 nbvrt, std::optional<int> sheetNum);

} // namespace sarnelo
