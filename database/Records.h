#pragma once
// Adding part and stock rows from outside data (files, the demo) the way the
// cards add them: the derived columns filled in and the usage flags kept.

#include "common/Database.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace sarnelo {

// Column name (any case) -> value; texts for numbers are accepted.
using FieldValues = QHash<QString, QVariant>;

// A value of the input that cannot be stored as it is: an unknown field, a
// text that is not a number, a number out of its range, a text too long for
// its column. The message names the field and quotes the value; the caller
// adds where the value came from (a line of a file). Any other DbError from
// the functions below is a failure of the database itself.
class InputError : public DbError {
public:
    using DbError::DbError;
};

// Appends a part row (current list) and returns its NBDET. Missing blank sizes
// are finished size + allowances, missing finished sizes equal the blank
// sizes; ORN follows CUSTID, PK follows UTK; the order, the material kind and
// the edge names are registered. Every value is checked before anything is
// written: whole numbers in int columns, counts by the count rule, sizes and
// thicknesses from 0 to the longest length, texts within their columns and
// free of control characters; a value that breaks a rule throws InputError.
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
