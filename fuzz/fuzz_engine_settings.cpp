// The engine library's settings: the registry file through which it finds
// its data folder (compared with the main program's reader of the same file,
// which writes that value) and the settings file Cut.ini with its trim, kerf
// and count. The input is both files.

#include "FuzzSupport.h"

#include "common/Registry.h"
#include "cut_engine.h"
#include "file_names.h"
#include "file_open.h"
#include "registry_reader.h"

#include <QStringDecoder>

#include <cstdio>
#include <cstdlib>

using namespace sarnelo;

namespace {

const char* const kKey = "HKEY_CLASSES_ROOT\\Sarnelo_data";
const char* const kName = "sarnelo_data";

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("SARNELO_REGISTRY", (fuzz::workDir() + QStringLiteral("registry.ini")).toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString registryPath = fuzz::writeInput(QStringLiteral("registry.ini"), data, size);
    fuzz::writeInput(QStringLiteral("Cut.ini"), data, size);

    // The engine's own way in: the data folder from the registry.
    const std::string dir = cut::Engine().FindDataDirectory();
    (void)dir;

    // Both readers of the registry file agree on the engine's value.
    std::string engineValue;
    const cut::RegistryStatus status =
        cut::ReadRegistryString(registryPath.toStdString(), kKey, kName, engineValue);
    RegistryFile program(registryPath);
    if (!program.load())
        fail("the program could not read the registry file");
    bool found = false;
    const QString programValue = program.value(QString::fromLatin1(kKey), QString::fromLatin1(kName), &found);
    if (found != (status == cut::RegistryStatus::Ok))
        fail("the program and the engine disagree whether the registry holds the data folder");
    // The engine keeps the bytes; the program the text, which holds the same
    // bytes whenever they are UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString engineText = utf8.decode(QByteArrayView(engineValue.data(), qsizetype(engineValue.size())));
    if (found && !utf8.hasError() && programValue.toUtf8() != QByteArray::fromStdString(engineValue))
        fail("the program and the engine read different data folders from the registry");
    (void)engineText;

    // The settings file as Start() reads it.
    std::string settings;
    if (cut::ReadWholeFile(cut::FindNoCase(fuzz::workDir().toStdString() + "cut.ini"), settings)) {
        float trim = 0, kerf = 0;
        int count = cut::CCutEngine::kDefaultCount;
        const int read = cut::ReadSettingsText(settings, trim, kerf, count);
        if (read < 0 || read > 3)
            fail("the settings reader counted values it cannot have read");
    }
    return 0;
}
