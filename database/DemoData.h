#pragma once
// The demo database of a small workshop: three orders (a kitchen, a wardrobe
// and an office), about sixty part rows, six material kinds and their stock.

namespace sarnelo {

class Database;

// The demo workshop's saw and remnant threshold, written into its settings
// row (millimetres; the area in square metres).
inline constexpr double kDemoKerf = 4;
inline constexpr double kDemoTrim = 10;
inline constexpr double kDemoRemnantSide = 200;
inline constexpr double kDemoRemnantArea = 0.1;
// Its panel saw cuts books of three sheets of chipboard.
inline constexpr int kDemoBookSheets = 3;

// Fills an empty database made by the creation script.
void fillDemoData(const Database& db);

} // namespace sarnelo
