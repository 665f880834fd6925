// The registry file of the workshop machines as the program reads it, and
// the round trip the start-up repair makes: a value set and saved into a
// damaged file reads back as it was set, and every other value survives.

#include "FuzzSupport.h"

#include "common/Registry.h"

#include <cstdio>
#include <cstdlib>

using namespace sarnelo;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("registry.ini"), data, size);
    RegistryFile file(path);
    if (!file.load())
        fail("an existing registry file could not be loaded");

    const QString key = QStringLiteral("HKEY_CLASSES_ROOT\\Sarnelo_data");
    const QString name = QStringLiteral("sarnelo_data");
    const QString value = QStringLiteral("/home/цех/DB_SYS/");
    bool otherFound = false;
    const QString other = file.value(QStringLiteral("HKEY_CURRENT_USER\\Software\\Sarnelo"),
                                     QStringLiteral("Path"), &otherFound);
    file.setValue(key, name, value);
    if (!file.save())
        fail("the registry file could not be saved");

    RegistryFile again(path);
    if (!again.load())
        fail("the saved registry file could not be loaded");
    bool found = false;
    if (again.value(key, name, &found) != value || !found)
        fail("a value saved into the registry file reads back otherwise");
    bool otherAgain = false;
    if (again.value(QStringLiteral("HKEY_CURRENT_USER\\Software\\Sarnelo"), QStringLiteral("Path"), &otherAgain)
            != other
        || otherAgain != otherFound)
        fail("saving the registry file changed another value");
    return 0;
}
