// The import of the design program Инвертор's Access file: the table
// Export_Trelm read through the program's libmdb wrapper, its rows imported
// as the parts of the order the file's name gives; whatever is stored is
// rolled back.
//
// The file is read in-process (no check in a child process per input): the
// reader itself must neither hang nor flood on any catalogue. run-target.sh
// runs it with ASAN_OPTIONS=malloc_fill_byte=0, under which libmdb's catalogue
// reading once looped on damaged object properties, reading zeros past them.

#include "FuzzSupport.h"

#include "migration/AccessFile.h"
#include "plugins/exchange/InvertorImport.h"

using namespace sarnelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    access::setCheckedInChildProcess(false);
    const QString path = fuzz::writeInput(QStringLiteral("Заказ12.mdb"), data, size);
    try {
        const QVector<exchange::InvertorRow> rows = exchange::readInvertorFile(path);
        fuzz::rolledBack([&] {
            exchange::importInvertorRows(fuzz::database(), exchange::invertorOrderNumber(path), rows,
                                         [](const QString&) {});
        });
    } catch (const DbError&) {
    }
    return 0;
}
