#pragma once
// The part card's rules without its window: the technology code, the blank
// size, the counting of part numbers, the clearing of a new part, the
// orientation swap, the kind-dependent values, the checks before saving,
// the saving with its bookkeeping, and the keyboard route through the card.
//
// The card's input texts are the process's PartInputs (main_window/CardInputs.h),
// which the main window's copy and paste also fill; the card's own switches
// live beside them in PartCardExtras.

#include "CardSupport.h"
#include "main_window/CardInputs.h"

#include <QHash>

#include <array>
#include <optional>

namespace sarnelo {

struct CardEnvironment;

// Sides in the order of the columns: B, C, D, E.
enum Side { SideB = 0, SideC = 1, SideD = 2, SideE = 3 };
QString sideLetter(int side);

// The inputs a message can point at.
enum class PartField {
    Order, Number, FinishedLength, FinishedWidth, AllowanceLength, AllowanceWidth, CurveLength, CurveWidth,
    Type, Material, Thickness, Count, EdgeB, EdgeC, EdgeD, EdgeE,
};
// The field's name as the user reads it in a message.
QString partFieldCaption(PartField field);

// ------------------------------------------------------ technology code

// The switches behind UTK: character 1 the curvilinear part, 2 to 5 drilling
// into the edge of side B, C, D, E, 6 and 7 drilling on faces A and F, then
// the fastening text.
struct UtkSwitches {
    bool curvilinear = false;
    std::array<bool, kSides> edgeDrill{};
    bool faceA = false;
    bool faceF = false;
    QString fastening;

    // Flags off; the fastening text is kept (it is an input of its own).
    void clearFlags();
};

inline constexpr int kFasteningLength = 23;
inline constexpr int kUtkLength = 30;

// "0"/"1" for each switch followed by the fastening text (at most 23
// characters), at most 30 characters in all.
QString buildUtk(const UtkSwitches& s);
// A switch is on only when its character is "1"; the fastening text is
// everything from character 8 on.
UtkSwitches splitUtk(const QString& utk);

// ------------------------------------------------------ card's own state

struct PartCardExtras {
    UtkSwitches utk;
    // The "repeat" ticks: a ticked edge name, edge thickness or drawing number
    // survives the clearing of a new part.
    std::array<bool, kSides> repeatName{};
    std::array<bool, kSides> repeatThickness{};
    bool repeatDrawing = false;
};

// The block state of the part on the card.
struct BlockState {
    bool isBlock = false;   // CHBL
    int number = 0;         // NBL
    int owner = 0;          // NBBL: the block the part belongs to, 0 for none
};

enum class PartKindLine { Part, BlockMember, Block, Linear };
// What the kind line ("Вид детали") shows and whether the block button and
// the size panel are offered.
struct BlockPresentation {
    QString kindLine;        // "Деталь", "Деталь блока", "Блок", "Длинномер"
    QString numberText;      // "№ " + NBL, empty for a plain part
    bool buttonVisible = true;
    QString buttonText;      // "Создать блок" / "Состав блока"
    bool sizesEnabled = true;
};
BlockPresentation blockPresentation(const BlockState& block, bool linear);

// ------------------------------------------------------------ opening

// Defaults of the inputs that hold no value of their own yet (first opening).
void fillFirstOpeningDefaults(PartInputs& in, PartCardExtras& ex);
// What every opening resets: orientation "[ В ]", switches off, UTK "0000000".
void resetAtOpening(PartInputs& in, PartCardExtras& ex);

// The next part number by DialogDet position 5 ("1" +1, "2" +0.1, "3" +0.01),
// in its shortest decimal form; empty when the text is not a number. Any
// other switch value leaves the text as it is.
QString countedPartNumber(const QString& text, QChar mode);

// Position 1 "clear all but repeats" for a new part.
void clearAllButRepeats(PartInputs& in, PartCardExtras& ex);
// Position 6 for a new part when the main window's parts list is empty.
void clearForEmptyList(PartInputs& in, PartCardExtras& ex);

// The switches of a new part: counting, clearing, in this order.
void prepareNewPart(PartInputs& in, PartCardExtras& ex, const QString& dialogDet, bool partsListEmpty);

// Every input from an RDET row (formats of the card; UTK split).
void loadPart(const RecordSet& row, PartInputs& in, PartCardExtras& ex, BlockState& block);

// ------------------------------------------------------------ editing

// The blank size "#.00" from the six inputs (empty counts as 0); false while
// one of them is not a number.
bool blankSize(const PartInputs& in, QString* g1, QString* g2);

// The orientation chosen on the card: between "[ В ]" and "[ П ]" the pairs
// of sizes change places and the sides move as when the part is turned (B
// with E, C with D). Nothing changes when "=" is left or chosen. Returns
// whether anything was swapped.
bool applyOrientation(PartInputs& in, PartCardExtras& ex, int applied, int chosen);

// "Убрать кромку по сторонам детали".
void removeEdges(PartInputs& in);
inline const char* const kRemoveEdgesQuestion = "Убрать кромку по всем сторонам детали ?";

// An edge band chosen for the ticked sides: name and thickness "#.00".
void applyEdgeChoice(PartInputs& in, const std::array<bool, kSides>& sides, const QString& name, double g3);

// ------------------------------------------------- material kind values

// What the card takes from the material kind: edge trim and kerf of the size
// checks, the linear flag, the kind's key and picture.
struct KindValues {
    bool found = false;
    int nbgrp = 0;
    double trim = 0;
    double kerf = 0;
    bool linear = false;
    QString picFile;
};
KindValues lookupKindValues(const Database& db, const CardSettings& settings, const QString& tmat,
                            const QString& mat, const QString& g3Text);

// The picture of a side's edge band: the PicFile of the RKRM rows with this
// name and exactly this thickness (the last usable one), else "nil.wmf".
QString edgePicturePath(const CardEnvironment& env, const QString& name, const QString& thicknessText);

// ------------------------------------------------------------ saving

// The card's values read as the row stores them.
struct PartDraft {
    QString order;
    QString numberText;
    double np = 0;
    double gd1 = 0, gd2 = 0, gp1 = 0, gp2 = 0, gpk1 = 0, gpk2 = 0;
    double g1 = 0, g2 = 0;                  // blank size, computed
    QString tmat, mat;
    double g3 = 0;
    int cnt = 0;
    int custId = 0;
    QString prim, kodak, utk;
    std::array<QString, kSides> grooveA, grooveF, edgeName;
    std::array<double, kSides> edge{};
    bool curvilinear = false;
};

// Reads every numeric input; the first one that is not a number is reported
// (as "Значение поля «Длина» не является числом") and nothing may be written.
std::optional<FieldProblem> readPartDraft(const PartInputs& in, const PartCardExtras& ex, PartDraft* draft);

struct ValidationFailure {
    int position = 0;         // the DialogDet position of the check
    PartField focus = PartField::Number;
    QString message;
};

// The checks of DialogDet positions 8 to 15, each when its position is "1",
// in their order; the first failure ends them.
std::optional<ValidationFailure> validatePart(const Database& db, const PartDraft& draft, int nbdet,
                                              const QString& dialogDet, double trim, double kerf);

struct PartSaveRequest {
    int nbdet = 0;            // 0: a new part
    int list = 0;             // OV of a new part
    PartDraft draft;
    BlockState block;
    bool linear = false;      // the kind is a linear material (CODEIZD, NAMEVID)
    // The row as the card read it: when another workstation changed it since,
    // the save is refused with RowConflict and nothing is written.
    std::optional<RecordSet> asRead;
};

// Writes the part (one transaction) and keeps the bookkeeping: orders and
// kinds in use, new edge bands, the change flags. Returns the part's NBDET.
int savePart(const Database& db, const PartSaveRequest& request);

// "Блок № " + number etc.: the kind line the row stores; empty when the row
// keeps what it has (a member of a block).
QString storedKindName(const BlockState& block, bool linear);

// The RDET rows that belong to a block.
int blockMemberCount(const Database& db, int blockKey);

// ------------------------------------------------------- keyboard route

// The input keys (RCOL.NbCol of the parts grid) of the card's inputs.
namespace route {
inline constexpr int Number = 22, Order = 23, FinishedLength = 24, FinishedWidth = 25, Material = 27, Count = 29,
                     Curvilinear = 31, Note = 32, Drawing = 54, AllowanceLength = 63, AllowanceWidth = 64,
                     CurveLength = 65, CurveWidth = 66;
inline constexpr int EdgeName[kSides] = {34, 46, 47, 48};
inline constexpr int EdgeThickness[kSides] = {45, 49, 50, 52};
} // namespace route

struct CardRouteStep {
    int prev = 0;
    int next = 0;
    QString fieldName;
};
// The parts grid's rows of RCOL by NbCol.
QHash<int, CardRouteStep> loadCardRoute(const Database& db);

// What Left and Right do in an input whose RCOL field is named so (with
// DialogDet position 3): an edge thickness gets "0.4" / "2.0"; the
// curvilinear switch (field "PF", or "PK" as the creation script names it)
// gets "Нет" / "Да".
enum class Substitution { None, EdgeThickness, Curvilinear };
Substitution substitutionFor(const QString& fieldName);

} // namespace sarnelo
