#pragma once
// Adding part and stock rows from outside data (files, the demo) the way the
// cards add them: the derived columns filled in and the usage flags kept.

#include <QHash>
#include <QString>
#include <QVariant>

namespace sarnelo {

class Database;

// Column name (any case) -> value; texts for numbers are accepted.
using FieldValues = QHash<QString, QVariant>;

// Appends a part row (current list) and returns its NBDET. Missing blank sizes
// are finished size + allowances, missing finished sizes equal the blank
// sizes; ORN follows CUSTID, PK follows UTK; the order, the material kind and
// the edge names are registered. Throws DbError with a message for the user
// when a value is unusable.
int insertPart(const Database& db, const FieldValues& fields);

// Appends a stock row (current list) and returns its NBLST. LO follows VID;
// the material kind is registered.
int insertStock(const Database& db, const FieldValues& fields);

// A block member becomes a plain part again: no block, no position in one.
void detachFromBlock(const Database& db, int memberKey);

// Deleting a block row from the parts list releases its members: they are
// real parts of their orders and must still be cut, so they become plain
// parts again (as when detached) rather than being lost with the block or
// left pointing at a key that no longer exists. Returns how many were
// released.
int releaseBlockMembers(const Database& db, int blockKey);
// The same for every part whose block row is gone (after a mass delete).
int releaseOrphanMembers(const Database& db);

// "В", "П" or "=" for the texture code 0, 1, 2.
QString textureLetter(int custId);

} // namespace sarnelo
