// The mixed method through the engine library: the exchange files are
// written, the library is called on this thread, and its result is stored.

#include "CuttingRun.h"
#include "ExchangeLock.h"
#include "Interchange.h"
#include "RunReporter.h"
#include "VariantStorage.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/dbf/DbfError.h"
#include "database/Directories.h"
#include "engine/cut.h"

namespace sarnelo {

namespace {

// The library's message boxes reach the user through the dialog service.
void showEngineMessage(const char* text, const char* caption)
{
    DialogService::current().error(QString::fromUtf8(text), QString::fromUtf8(caption));
}

class LibraryMixedEngine : public MixedEngine {
public:
    bool run(Section& section, RecordSet& parts, RecordSet& stock, const MixedSettings& m, RunReporter* reporter,
             QString* message) override
    {
        const QString dataDir = appDirs().DataDir;
        // The exchange files and the registry value are shared by every run
        // of this program folder and of this user: the run owns them from
        // writing the inputs to reading the result, or stores nothing.
        ExchangeLock lock(dataDir);
        QString busy;
        if (!lock.acquire(m.exchangeWaitSeconds * 1000, reporter, &busy)) {
            if (message)
                *message = busy;
            return false;
        }
        try {
            WriteCutIni(dataDir, m.lkr, m.lrez, m.coefficient, m.threshold / 100.0);
            WriteDataDirKey(dataDir);
            WriteEngineTables(dataDir, parts, stock);
            sarnelo_set_message_sink(&showEngineMessage);
            // The library's answer is not needed: a failed run leaves the
            // result table empty, and the storing then keeps every part as
            // unplaced.
            start_sarnelo();
            sarnelo_set_message_sink(nullptr);
            StoreCutResult(section, files::findNoCase(dataDir, QString::fromLatin1(kResultTable)), parts, reporter);
        } catch (const dbf::DbfError& e) {
            sarnelo_set_message_sink(nullptr);
            if (message)
                *message = e.message();
            return false;
        }
        return true;
    }
};

} // namespace

MixedEngine& libraryMixedEngine()
{
    static LibraryMixedEngine engine;
    return engine;
}

} // namespace sarnelo
