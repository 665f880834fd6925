#pragma once
// What the cards and directories share: the database and folders they work
// with, the settings they read at every opening, the reading of numeric
// inputs, the texture pictures and the lists of material kinds.

#include "common/Database.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sarnelo {

// The database and the folders of the running program. The windows take it
// in their constructors, so that a test hands in a temporary database.
struct CardEnvironment {
    Database db;
    QString progDir;   // the placeholder picture "nil.wmf" lies here
    QString libDir;    // the texture pictures of kinds and edge bands

    // The main program's connection and directories (session()).
    static CardEnvironment fromSession();
};

// The settings the cards read when they open (RCNF).
struct CardSettings {
    double lkr = 0, lrez = 0;
    double deltaG1 = 0, deltaG2 = 0, deltaKG1 = 0, deltaKG2 = 0;
    QString dialogDet;
    int clrDet = 0, clrBlk = 0, fntDet = 0;
};
CardSettings readCardSettings(const Database& db);

// ---------------------------------------------------------------- numbers

// A numeric input that does not read as a number: the user is told which
// field it is and nothing is written.
struct FieldProblem {
    int field = 0;          // the window's own field code
    QString message;
};

QString notANumber(const QString& caption);
QString notAWholeNumber(const QString& caption);

// Reads a decimal input; an empty input counts as 0. On a text that is not a
// number, fills `problem` (once: the first bad field is the one reported).
double readDecimal(const QString& text, int field, const QString& caption, std::optional<FieldProblem>& problem);
// The same for a whole number ("12.5" is refused).
int readWhole(const QString& text, int field, const QString& caption, std::optional<FieldProblem>& problem);

// A count of pieces by the program's count rule (common/InputRules.h); an
// empty input counts as 0, as in the other numeric inputs of the cards.
int readCardCount(const QString& text, int field, const QString& caption, std::optional<FieldProblem>& problem);

// The thickness of a material kind from its text ("16", "16.00"); false when
// it does not read as a number.
bool readThickness(const QString& text, double* g3);

// ---------------------------------------------------------------- pictures

// The picture file shown for a texture name: the placeholder "nil.wmf" of the
// program folder, or the named file of the library folder when it exists and
// its upper-cased name contains ".WMF" or ".JPG".
QString texturePath(const CardEnvironment& env, const QString& fileName);
// The picture of a file: JPEG pictures through Qt's image plugin; Windows
// metafiles (the placeholder among them) have no reader here and show as the
// empty picture.
QPixmap loadPicture(const QString& path);

// ----------------------------------------------------------- kinds lists

// The distinct types, materials and thicknesses ("0.##") of every RGRP row,
// in the order MAT, TMAT, G3, each value once: the lists of the cards.
struct KindLists {
    QStringList types, materials, thicknesses;
};
KindLists loadKindLists(const Database& db);

// The RGRP row of a kind given as the card's texts (thickness as typed);
// empty when the thickness is not a number or no row has the triple.
RecordSet findKind(const Database& db, const QString& tmat, const QString& mat, const QString& g3Text);

// Runs a command of a window; a database error ends it with its message to
// the user (rows posted before it stay). False when it failed.
bool runGuarded(const std::function<void()>& command);

// The unit choice of a material kind.
inline const char* const kUnitArea = "кв.м.";
inline const char* const kUnitLinear = "п.м.";

} // namespace sarnelo
