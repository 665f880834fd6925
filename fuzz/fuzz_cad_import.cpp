// The import of the design program's exchange table TRELMRAS.DBF, as
// "Загрузка данных из Трелм" and `sarnelo-cli import-cad` run it, on the demo
// database; whatever it stores is rolled back. An order that already has
// parts is replaced (the question is answered "Да").

#include "FuzzSupport.h"

#include "common/dbf/DbfError.h"
#include "main_window/CadImport.h"

using namespace sarnelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(QString::fromLatin1(kCadFileName), data, size);
    try {
        fuzz::rolledBack([&] {
            NoProgress progress;
            importCadFile(fuzz::database(), path, progress, [](const QString&) {});
        });
    } catch (const dbf::DbfError&) {
    } catch (const DbError&) {
    }
    return 0;
}
