#pragma once
// What the cutting run checks before it lays a kind out, and why a piece it
// stored as unplaced found no place.
//
// The rows come from the database as they are: a database copied from an
// older program, or edited by hand, may hold a size of -600 or of 1e308 mm, a
// count of 2^31 or a negative kerf, which no card and no import would take.
// The run holds every part row, stock row and setting it uses to the ranges
// the cards and `sarnelo-cli set` use: a row outside them is not laid out
// (its parts stay unplaced, a sheet is not used), a setting outside them
// refuses the whole kind. Nothing is ever laid out from such a value.

#include "common/Database.h"

#include <QString>

#include <vector>

namespace sarnelo {

struct Section;

// Why a piece stayed unplaced.
enum class UnplacedReason {
    InvalidSize,         // a size not positive, not finite or longer than the longest length taken
    InvalidCount,        // a count not whole or outside 0 .. kMaxCount
    NoStock,             // the kind has no stock piece that may be used
    LargerThanSheets,    // fits no stock piece of its kind, as laid or turned
    GrainForbidsTurning, // fits a stock piece only turned, and its grain forbids turning
    MethodDoesNotTurn,   // fits only turned, and the strip methods never turn a piece
    StockUsedUp,         // fits, but every stock piece that takes it was used
    NoPlaceFound,        // fits a stock piece the method left unused
};

// The reason in the log's words ("листов не хватило").
QString unplacedReasonText(UnplacedReason reason);
// The reason as the stored note of an unplaced row carries it, after
// " (НРД)": a word or two, since the note keeps 30 characters.
QString unplacedReasonNote(UnplacedReason reason);

// A row of the kind that is not laid out: its key, what is wrong with it,
// and (for a part row) the pieces stored for it as unplaced.
struct RefusedRow {
    qint64 key = 0;
    UnplacedReason reason = UnplacedReason::InvalidSize;
    QString problem;      // "длина -600 мм: допустимо больше 0 и не больше 100000 мм"
    int pieces = 0;       // the row's count; 1 when the count itself is wrong
};

// What is wrong with a part row (RDET) or a stock row (RLST) of the current
// selection for a cutting run; false when nothing is. A row with a count of
// 0 and no other fault is fine: it is kept for later and has nothing to lay.
bool partRowRefused(const RecordSet& row, RefusedRow* refused);
bool stockRowRefused(const RecordSet& row, RefusedRow* refused);

// The kerf and edge trim the kind is cut with, checked against the ranges of
// the settings; empty when both lie within them, else the message for the
// log. `ownSettings`: the values are the kind's own (RGRP.LREZ, RGRP.LKR).
QString cuttingSettingsProblem(double lrez, double lkr, bool ownSettings);
// The search time of the best-yield method read from the settings row.
QString bestTimeProblem(double seconds);
// The same for the sheets the saw cuts at once ("Листов в пакете").
QString bookSheetsProblem(double sheets);

// One stock row the kind may use, with its size and count.
struct StockRow {
    qint64 key = 0;
    double g1 = 0, g2 = 0;
    int count = 0;
};

// How a method lays pieces out, as far as the reason for an unplaced piece
// depends on it: the sizes that fit a stock piece and whether it turns.
struct FitRule {
    int method = 0;       // 0 cross, 1 along, 2 mixed, 3 linear, 4 best yield
    double lrez = 0;
    double lkr = 0;
    int kerfInTrim = 0;
};

// Why a part of size g1 × g2 (turnable when mayTurn) stayed unplaced, given
// the kind's usable stock and how many pieces of every stock row the section
// used.
UnplacedReason unplacedReason(double g1, double g2, bool mayTurn, const std::vector<StockRow>& stock,
                              const QHash<qint64, int>& usedOfRow, const FitRule& rule);

// Names the reason of every unplaced row the section holds: its note becomes
// the part's note, cut where the rest would not fit, " (НРД) " and the reason
// ("Полка (НРД) мало листов"), and the log gets one line per row ("Не
// размещена деталь 17 (2 шт.): листов не хватило"), at most a screenful; rows
// of the refused list keep their own reason. Returns the log lines.
QStringList NameUnplacedReasons(Section& s, const std::vector<StockRow>& stock, const FitRule& rule,
                                const std::vector<RefusedRow>& refusedParts);

// The log line of a stock row that is not used.
QString refusedStockLine(const RefusedRow& row);

} // namespace sarnelo
