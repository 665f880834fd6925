#pragma once
// The sheet card's rules without its window: loading a stock row into the
// card's inputs, reading them back as numbers, and saving with the
// bookkeeping of the material kinds in use.
//
// The card's input texts are the process's SheetInputs
// (main_window/CardInputs.h), which the main window's copy and paste also
// fill.

#include "CardSupport.h"
#include "main_window/CardInputs.h"

#include <optional>

namespace sarnelo {

enum class SheetField { Article, Length, Width, Type, Material, Thickness, Count, Note };
QString sheetFieldCaption(SheetField field);

// "Лист" for a sheet (VID 1), "Остаток" for a remnant (VID 2).
QString stockLabel(int vid);

// Defaults of the inputs that hold no value of their own yet.
void fillSheetDefaults(SheetInputs& in);
// Every input from an RLST row; the status is VID - 1 and the cell caption
// shows NUMCELL.
void loadSheet(const RecordSet& row, SheetInputs& in);
// The status may change only while the row lies in no storage cell.
bool statusLocked(const QString& numCell);

struct SheetDraft {
    QString nls;
    double g1 = 0, g2 = 0, g3 = 0;
    QString tmat, mat;
    int cnt = 0;
    QString prim;
    int vid = 1;
};
std::optional<FieldProblem> readSheetDraft(const SheetInputs& in, SheetDraft* draft);

// "&Записать": writes the row (appended when nblst is 0, in the list given)
// and keeps the kinds in use: a new row marks its kind; a changed kind marks
// the new one, rechecks the old one and raises the other-list flag. The
// linear flag gives a kind created here the linear unit. Returns the NBLST.
// ASREAD is the row as the card read it: when another workstation changed it
// since, the save is refused with RowConflict and nothing is written.
int saveSheet(const Database& db, int nblst, int list, const SheetDraft& draft, bool linear,
              const RecordSet* asRead = nullptr);

} // namespace sarnelo
