#pragma once
// The rules every entry of outside values follows, whether it comes from the
// cards, a paste or an imported file: what a count may be, how an input
// value is quoted back to the user, and how a failure of the database is
// told in the program's words.

#include <QString>

namespace sarnelo {

// ------------------------------------------------------------------ counts

// Pieces of one part row or one stock row. A count is a whole number; 0 is
// legal (a row kept for later); the upper bound keeps a typing slip of a few
// zeros from turning into a cutting run of a billion pieces.
inline constexpr int kMaxCount = 100000;

// Reads a count from a text ("12", "12.0"). False, with the message for the
// user in `problem`, when the text is not a whole number from 0 to
// kMaxCount. `caption` names the field as the user reads it.
bool readCount(const QString& text, const QString& caption, int* count, QString* problem);
// The same rule for a number already read.
bool countAllowed(double value);
QString countRuleMessage(const QString& caption);

// ------------------------------------------------------------------ sizes

// The longest length (of a part, a sheet or a setting) the program takes,
// in millimetres: a hundred metres.
inline constexpr double kMaxLength = 100000;

// A size of a part or a sheet (length, width) or a thickness: a finite number
// above 0, at most kMaxLength.
bool sizeAllowed(double value);
// An allowance, an edge band or a finished size that may be left out: a
// finite number from 0 to kMaxLength.
bool lengthAllowed(double value);

// What a column of a part or stock row read from outside (a file, a paste)
// may hold, by its name: G1, G2 and G3 are sizes; GD1, GD2, the allowances
// GP1, GP2, GPK1, GPK2 and the edges KB, KC, KD, KE are lengths; CNT is a
// count. The message for the user when VALUE breaks its column's rule, empty
// when it keeps it (and for every other column).
QString importedValueProblem(const QString& column, double value);

// A number that a whole-number column takes once rounded: finite and within
// the range of int.
bool roundsToInt(double value);

// ------------------------------------------------------------------ quoting

// An input value as a message quotes it: control characters shown as
// "\xNN", cut to `limit` characters with "…", so that a long line or binary
// bytes never flood a message.
QString excerpt(const QString& text, int limit = 40);

// The first control character of a text (other than tab and line breaks),
// or -1.
int firstControlCharacter(const QString& text);

// ------------------------------------------------------------------ database

// A failure of the database layer in the program's words: a database locked
// by another program, a read-only or full disk, or any other refusal, without
// the statement text. `what` says what was being done ("данные файла не
// записаны").
QString databaseFailureMessage(const QString& layerMessage, const QString& what);

// What the user is shown of a database error: a statement or transaction the
// database refused as databaseFailureMessage tells it, the program's own
// messages (a missing row, a value that is not a number) as they are.
QString databaseErrorText(const QString& message, const QString& what = QStringLiteral("команда не выполнена"));

} // namespace sarnelo
