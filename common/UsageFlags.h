#pragma once
// Bookkeeping of the in-use flags: RCUST.CUSTID (1 = the order has parts) and
// RGRP.TIP (0 = the material kind has parts or sheets), the registration of
// new edge materials, and the number test of the cards.

#include <QString>

namespace sarnelo {

class Database;

// The change flags the cards raise and the main window reads and clears
// after a card closes.
struct ListChanged {
    bool orders = false;
    bool kinds = false;
    bool otherList = false;
    void clear() { *this = ListChanged{}; }
};
ListChanged& listChanged();

// Marks the order as having parts; appends it (dated today) when unknown.
void AddCustUsed(const Database& db, const QString& custNum);
// Sets the order's flag from whether any part row (either list) carries it.
void CheckCustUsed(const Database& db, const QString& custNum);
void CheckCustUsedAll(const Database& db);

// Marks the material kind as in use; appends it when unknown. A kind added
// for a linear material (cut in running metres) gets its own kerf from the
// settings row, unit 1 and its own kerf and trim switched on.
void AddGrpUsed(const Database& db, const QString& tmat, const QString& mat, double g3,
                bool linearMaterial = false);
// Sets the kind's flag from whether any stock or part row (either list) has it.
void CheckGrpUsed(const Database& db, const QString& tmat, const QString& mat, double g3);
void CheckGrpUsedAll(const Database& db);

// Registers an edge material by name (nothing for an empty name or a known one).
void AddKrom(const Database& db, const QString& name, double thickness);

// True when the text is empty or has a character other than "0123456789.".
bool IsNotNumber(const QString& text);

// SQL condition "thickness column equals ?" as kinds are compared: on the
// value rounded to two decimals ("0.##"). Bind the thickness once.
QString thicknessEquals(const QString& column);

} // namespace sarnelo
