// The imports of parts (Reidet.dbf) and stock (Reilst.dbf) from the DBF
// templates other programs fill, as the exchange plug-in and `sarnelo-cli
// import reidet|reilst` run them; the input is tried as each, the question
// about an order's earlier parts answered "Да", and whatever is stored is
// rolled back.

#include "FuzzSupport.h"

#include "common/dbf/DbfError.h"
#include "common/dbf/DbfTable.h"
#include "plugins/exchange/Imports.h"

using namespace sarnelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString parts = fuzz::writeInput(QStringLiteral("Reidet.dbf"), data, size);
    const QString stock = fuzz::writeInput(QStringLiteral("Reilst.dbf"), data, size);
    try {
        const dbf::DbfTable table = dbf::DbfTable::openToImport(parts);
        fuzz::rolledBack([&] { exchange::importPartsDbf(fuzz::database(), table); });
    } catch (const dbf::DbfError&) {
    } catch (const DbError&) {
    }
    try {
        const dbf::DbfTable table = dbf::DbfTable::openToImport(stock);
        fuzz::rolledBack([&] { exchange::importStockDbf(fuzz::database(), table); });
    } catch (const dbf::DbfError&) {
    } catch (const DbError&) {
    }
    return 0;
}
