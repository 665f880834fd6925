#pragma once
// Blocks of parts without the dialog: the members and the candidates of a
// block, attaching a part (stacked across the block's width with the saw
// kerf between), detaching it, placing it by hand, the block numbers that
// are unique in the database, the pieces of the drawing, and what becomes
// of the members when their block row is deleted.

#include "common/Database.h"
#include "variants/SheetPainter.h"

#include <QVector>

namespace sarnelo {

// The block as the dialog knows it.
struct BlockInfo {
    int key = 0;              // the block row's NBDET
    int number = 0;           // its block number, 0 while it has none
    double length = 0;        // G1
    double width = 0;         // G2
    QString tmat, mat, g3Text;
};

// The members of a block in NP order.
RecordSet loadBlockMembers(const Database& db, int blockKey);
// The single parts of the block's kind that are free to attach: neither a
// block nor a member, not the block itself; both lists and every order.
RecordSet loadBlockCandidates(const Database& db, const BlockInfo& block);

// The width already taken by the members: walking them in NP order, a member
// reaching further than the running value moves it to its far edge plus the
// kerf.
double usedBlockWidth(const Database& db, int blockKey, double kerf);

enum class AttachOutcome { Attached, Declined, NotSingle, NoNumber, DoesNotFit, NothingToAttach };

inline const char* const kNotSingleMessage =
    "Детали блока должны быть отдельными записями (количество = 1) в наборе исходных деталей";
inline const char* const kAttachQuestion = "Подключить деталь к блоку?";
inline const char* const kNoBlockNumberMessage = "Введите номер блока";
inline const char* const kDoesNotFitMessage =
    "Установка детали в блок невозможна. Свободный остаток блока меньше габарита детали с учетом ширины реза "
    "пила. Для размещения детали необходимо увеличить начальные габариты блока.";
inline const char* const kDetachQuestion = "Отключить деталь от блока ?";

// Attaches the current candidate (messages and the question through the
// dialog service). No turning is tried.
AttachOutcome attachToBlock(const Database& db, const BlockInfo& block, const RecordSet& candidates, double kerf);

// Asks, then releases the current member to a plain part. True when detached.
bool detachFromBlock(const Database& db, const RecordSet& members);

// Makes a member a plain part again: NBBL, NBL, DBX, DBY 0 and "Деталь".
void releaseMember(const Database& db, int memberKey);

// The member's position inside the block, as typed (DBX across, DBY along).
void positionMember(const Database& db, int memberKey, double dbx, double dby);

// "Получить № автоматически...": one more than the highest block number in
// the database, 1 when there is no block yet.
int proposedBlockNumber(const Database& db);
// True when a block (any list, any order) already carries the number.
bool blockNumberTaken(const Database& db, int number);
QString blockNumberTakenMessage(const QString& numberText);

// The members as pieces of the drawing: X along the block's length (DBY), Y
// across (DBX), labelled with the shortest form of NP.
QVector<MapPiece> blockPieces(const Database& db, int blockKey);

// Releasing the members of a deleted block: database/Records.h.

} // namespace sarnelo
