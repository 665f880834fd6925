// The imports of parts (xname1.Det) and stock (xname1.lst) from the text
// files of other programs, as the exchange plug-in and `sarnelo-cli import
// parts-txt|stock-txt` run them; the input is tried as each, and whatever is
// stored is rolled back.

#include "FuzzSupport.h"

#include "plugins/exchange/Imports.h"

using namespace sarnelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString parts = fuzz::writeInput(QStringLiteral("xname1.Det"), data, size);
    const QString stock = fuzz::writeInput(QStringLiteral("xname1.lst"), data, size);
    try {
        fuzz::rolledBack([&] { exchange::importPartsTextFile(fuzz::database(), parts); });
    } catch (const DbError&) {
    }
    try {
        fuzz::rolledBack([&] { exchange::importStockTextFile(fuzz::database(), stock); });
    } catch (const DbError&) {
    }
    return 0;
}
