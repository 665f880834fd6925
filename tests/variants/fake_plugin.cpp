// A stand-in for the printout, report and export plug-ins: every entry
// appends its name and arguments to the file named by SARNELO_FAKE_PLUGIN_LOG.

#include "plugins/PluginEntry.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Does nothing when the variable is unset, and drops the line if the file cannot be opened. Append
// mode lets lines from successive calls accumulate, one per call.
void record(const char* line)
{
    const char* path = std::getenv("SARNELO_FAKE_PLUGIN_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "ab")) {
        std::fputs(line, f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

int variantEntry(const char* entry, const char* dbDir, const char* dbDir2, int nbvr, int nbvrt, int flag)
{
    // snprintf cuts a longer line at 2047 characters.
    char line[2048];
    // Fields are separated by '|', for example "ShowFmPrintKr1|/db/|/db/|7|9|0".
    std::snprintf(line, sizeof line, "%s|%s|%s|%d|%d|%d", entry, dbDir, dbDir2, nbvr, nbvrt, flag);
    record(line);
    // Every entry reports 1 whatever it is given.
    return 1;
}

} // namespace

// Defines an exported C-linkage function of the given name, which passes its own name as text to
// variantEntry.
#define VARIANT_ENTRY(name)                                                                  \
    extern "C" SARNELO_PLUGIN_EXPORT int name(const char* a, const char* b, int nbvr, int nbvrt, int f) \
    {                                                                                        \
        return variantEntry(#name, a, b, nbvr, nbvrt, f);                                    \
    }

VARIANT_ENTRY(ShowFmPrintKr1)
VARIANT_ENTRY(ShowFmPrintKr2)
VARIANT_ENTRY(ShowFmPrintKr3)
VARIANT_ENTRY(ShowFmPrintKr5)
VARIANT_ENTRY(ShowFmPrintKr7)
VARIANT_ENTRY(ShowFmPrintVar)

extern "C" SARNELO_PLUGIN_EXPORT int ShowFmPerenos(const char* dbDir, const char* tmat,
                                                                    const char* mat, const char* order,
                                                                    double thickness, int list, int nbvr, int nbvrt,
                                                                    int flag)
{
    char line[2048];
    // %g prints a thickness of 16 as "16" and 16.5 as "16.5".
    std::snprintf(line, sizeof line, "ShowFmPerenos|%s|%s|%s|%s|%g|%d|%d|%d|%d", dbDir, tmat, mat, order, thickness,
                  list, nbvr, nbvrt, flag);
    record(line);
    return 1;
}
