#pragma once
// Storage cells for remnants without their windows. A cell (RCELL) holds at
// most one remnant; the link is kept on both sides: the remnant's RLST row
// carries the cell's number in NUMCELL and the cell carries the remnant's
// key in NBLST. Every change here writes both sides together, the mass
// operations in one transaction.

#include "common/Database.h"

#include <QSet>
#include <QString>

#include <optional>

namespace sarnelo {

// Whether an empty cell of length g1, width g2 and thickness g3 takes a
// remnant a × b × t, lying along or turned by 90°.
bool cellTakes(double g1, double g2, double g3, double a, double b, double t);

// Every cell ("select * from RCELL").
RecordSet loadCells(const Database& db);
// The free numbered cells that take the remnant, thinnest first, then
// shortest, then narrowest (sizes compared as written with two decimals).
RecordSet fittingCells(const Database& db, double a, double b, double t);
// The remnants the directory works with: both lists.
RecordSet loadRemnants(const Database& db);

// "G1 x G2 x G3" with "#.00".
QString cellSizesText(const RecordSet& cell);
// The card's "Состояние ячейки": "Пустая", or the remnant it holds.
QString cellStateText(const Database& db, const RecordSet& cell);

// The card's inputs.
struct CellDraft {
    QString number;
    QString g1Text = QStringLiteral("0");
    QString g2Text = QStringLiteral("0");
    QString g3Text = QStringLiteral("0");
};
// The inputs of a cell row (sizes "0.#").
CellDraft cellDraftFrom(const RecordSet& cell);
// "Запись": a size that is not a number refuses the save with its message and
// writes nothing; a new cell (nbcell 0) is empty, an existing one keeps its
// remnant. *savedKey receives the key.
std::optional<QString> saveCell(const Database& db, int nbcell, const CellDraft& draft, int* savedKey = nullptr);

QString cellDeleteQuestion(const RecordSet& cell);
QString cellEmptyMessage(const RecordSet& cell);
QString cellClearQuestion(const RecordSet& cell);
inline const char* const kCellAutoQuestion = "Произвести операцию подбора ячеек хранения свободным остаткам?";
inline const char* const kCellClearAllQuestion =
    "При использовании этой операции все ячейки хранения остатков станут пустыми и все остатки не будут иметь "
    "номер ячейки хранения. Убрать остатки из ячеек хранения ?";
inline const char* const kCellRebindQuestion = "Привязать остатки к назначенным в них ячейкам хранения ?";

// "Удалить ячейку хранения": asks; on "Да" the remnant in the cell loses its
// cell number and the cell is deleted. True when deleted.
bool deleteCell(const Database& db, const RecordSet& cell);
// "Очистить ячейку хранения": tells that an empty cell is empty; otherwise
// asks and on "Да" unlinks both sides. True when emptied.
bool emptyCell(const Database& db, const RecordSet& cell);
// Puts the remnant into the cell (re-read by its key); false when the cell
// or the remnant no longer exists.
bool putRemnantIntoCell(const Database& db, int nblst, int nbcell);
// Appends `count` empty cells of the cell's sizes, each with the next free
// number after the cell's own (a cell without a number is never offered for
// a remnant).
int copyCell(const Database& db, const RecordSet& cell, int count);
// The next number after `model` that is not among `taken`: the trailing
// digits counted up with their width kept ("A09" -> "A10", "П-7" -> "П-8"),
// a number without digits followed by 1, 2, ... ("A" -> "A1"); at most 30
// characters.
QString nextFreeCellNumber(const QString& model, const QSet<QString>& taken);
// The first cell whose number equals the text exactly; -1 when none.
int findCellRow(const RecordSet& cells, const QString& number);

// The three mass operations (the windows ask their questions first).
// Every remnant of the main list without a cell, in key order, goes into the
// first free cell that takes it. Returns how many were placed.
int placeRemnantsAutomatically(const Database& db);
// Every cell empty, every stock row without a cell number.
void clearAllCells(const Database& db);
// Each stock row that names a cell: the first cell of that number gets the
// row's key. Returns how many cells were linked.
int rebindCells(const Database& db);

} // namespace sarnelo
