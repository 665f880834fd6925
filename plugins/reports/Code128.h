#pragma once
// Code 128 barcodes (code set B): the widths of the bars and spaces of a
// text, for painting at any module width. Code set B holds the printable
// ASCII characters, which is all the keys on the labels need.

#include <QString>
#include <QVector>

#include <optional>

namespace sarnelo::reports::code128 {

// The widths, in modules, of the alternating bars and spaces from the first
// bar: start B, the characters, the check character, stop. Nothing for a
// text with a character outside code set B (codes 32 to 126).
std::optional<QVector<int>> encode(const QString& text);

// The widths of one symbol value 0..105, or of the stop symbol (106).
QVector<int> pattern(int value);

// The check value of the text's symbol values, start B included.
int checksum(const QString& text);

} // namespace sarnelo::reports::code128
