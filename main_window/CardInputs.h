#pragma once
// The input fields of the part card and of the sheet card, as texts. The
// cards live for the whole run and keep their fields between openings; the
// main window's "Копировать деталь" / "Копировать материал" fill the fields
// without showing a card and "Вставить ..." appends a row from them. The
// cards bind their controls to these values.

#include <QString>
#include <QStringList>

#include <array>

namespace sarnelo {

class Database;
class RecordSet;

// Sides of a part in the order of the columns: B, C, D, E.
inline constexpr int kSides = 4;

struct PartInputs {
    QString order;                 // CUSTNUM
    QString number;                // NP
    QString g1, g2;                // blank size
    QString gp1, gp2;              // allowances
    QString gpk1, gpk2;            // curved-part allowances
    QString gd1, gd2;              // finished size
    QString tmat, mat, g3;
    QString count;                 // CNT
    int orientation = 0;           // CUSTID: 0 "[ В ]", 1 "[ П ]", 2 "[ = ]"
    QString prim;
    std::array<QString, kSides> grooveA;     // PAB..PAE
    std::array<QString, kSides> grooveF;     // PFB..PFE
    std::array<QString, kSides> edge;        // KB..KE (thickness)
    std::array<QString, kSides> edgeName;    // KNB..KNE
    QString utk = QStringLiteral("0000000"); // held by the card, up to 50 characters
    QString kodak;

    // The orders offered by the card's order list (refilled by the main window).
    QStringList orderList;
    // True once the fields hold a part (copied, or left by the card).
    bool filled = false;
};

struct SheetInputs {
    QString nls;
    QString g1, g2;
    QString tmat, mat, g3;
    QString count;
    QString prim;
    int status = 0;                // 0 "Листы", 1 "Остатки" (VID - 1)
    QString cellCaption;           // "Ячейка хранения "
    bool filled = false;
};

// The fields of the process's part card and sheet card.
PartInputs& partCardInputs();
SheetInputs& sheetCardInputs();

// "Копировать деталь": the current part into the fields.
void copyPart(const RecordSet& part, PartInputs& inputs);
// "Вставить деталь": appends a part of the list from the fields (CODEIZD,
// MATID, TMATID 0; ORN and PK empty; no checks, no usage flags). Returns the
// new NBDET, or 0 when nothing was copied or a number field does not read
// as a number (the user is told which).
int pastePart(const Database& db, const PartInputs& inputs, int list);

// "Копировать материал": the current sheet into the fields; the cell caption
// is cleared.
void copySheet(const RecordSet& sheet, SheetInputs& inputs);
// "Вставить материал": appends a stock row of the list from the fields (no
// cell). Returns the new NBLST, or 0 as for parts.
int pasteSheet(const Database& db, const SheetInputs& inputs, int list);

} // namespace sarnelo
