// The import of a variant file (the archive table V<name>.dbf another
// workstation or an earlier export wrote), as the variant browser runs it,
// on the demo database; the variant it creates is rolled back.

#include "FuzzSupport.h"

#include "variants/VariantCommands.h"

using namespace sarnelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("Vfuzz.dbf"), data, size);
    try {
        fuzz::rolledBack([&] { importVariantFile(fuzz::database(), path); });
    } catch (const DbError&) {
    }
    return 0;
}
