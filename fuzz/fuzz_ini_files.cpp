// The small ini files of the workshop's other programs in the program folder
// as start-up and the parameters read them: CBDpath.ini (where the database
// is), !mebeltrelm.ini (the design program's folder) and RPath.ini (the
// outside programs). The input is each of them.

#include "FuzzSupport.h"

#include "database/Directories.h"
#include "database/Parameters.h"

#include <QDir>

using namespace sarnelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString prog = [] {
        const QString p = fuzz::workDir() + QStringLiteral("prog/");
        QDir().mkpath(p);
        return p;
    }();
    for (const char* name : {"prog/CBDpath.ini", "prog/!mebeltrelm.ini", "prog/RPath.ini"})
        fuzz::writeInput(QString::fromLatin1(name), data, size);

    const AppDirs dirs = findDirectories(prog);
    (void)dirs;
    ExternalPrograms programs;
    readRPath(prog, &programs);
    return 0;
}
