#pragma once
// The demo database of a small workshop: three orders (a kitchen, a wardrobe
// and an office), about sixty part rows, six material kinds and their stock.

namespace sarnelo {

class Database;

// Fills an empty database made by the creation script.
void fillDemoData(const Database& db);

} // namespace sarnelo
