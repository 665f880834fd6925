// Stand-ins for the plug-in libraries: every entry writes its arguments as
// one line into the file named by SARNELO_FAKE_PLUGIN_LOG and returns what
// SARNELO_FAKE_PLUGIN_RESULT says (1 by default).

#include <cstdio>
#include <cstdlib>

namespace {

// Each call appends one line in append mode, so a test can read the calls in order. If
// SARNELO_FAKE_PLUGIN_LOG is unset, or the file cannot be opened, nothing is written but the
// result is still returned.
int logCall(const char* line)
{
    if (const char* path = std::getenv("SARNELO_FAKE_PLUGIN_LOG")) {
        if (FILE* f = std::fopen(path, "ab")) {
            std::fputs(line, f);
            std::fputc('\n', f);
            std::fclose(f);
        }
    }
    const char* result = std::getenv("SARNELO_FAKE_PLUGIN_RESULT");
    // atoi turns a value that is not numeric into 0. An unset variable gives 1.
    return result ? std::atoi(result) : 1;
}

} // namespace

#ifdef _WIN32
// Unmangled, exported C names, so the program can look each entry up by its plain name.
#define ENTRY extern "C" __declspec(dllexport) int
#else
#define ENTRY extern "C" __attribute__((visibility("default"))) int
#endif

ENTRY ShowFmPerenos(const char* dbDir, const char* tmat, const char* mat, const char* order, double thickness,
                    int status, int nbvr, int nbvrt, int flag)
{
    // snprintf cuts a longer line at the buffer's size instead of writing past it.
    char line[4096];
    // Fields are separated by '|' after the entry's name. The thickness has three decimals, so 16
    // is logged as "16.000".
    std::snprintf(line, sizeof line, "ShowFmPerenos|%s|%s|%s|%s|%.3f|%d|%d|%d|%d", dbDir, tmat, mat, order, thickness,
                  status, nbvr, nbvrt, flag);
    return logCall(line);
}

ENTRY ShowFmRimport(const char* dbDir, int status, int flag)
{
    char line[4096];
    std::snprintf(line, sizeof line, "ShowFmRimport|%s|%d|%d", dbDir, status, flag);
    return logCall(line);
}

ENTRY ShowFmPrintIsx(const char* dbDir, const char* tmat, const char* mat, const char* thickness, const char* order,
                     int list, int status, int flag)
{
    char line[4096];
    std::snprintf(line, sizeof line, "ShowFmPrintIsx|%s|%s|%s|%s|%s|%d|%d|%d", dbDir, tmat, mat, thickness, order, list,
                  status, flag);
    return logCall(line);
}

ENTRY ShowFmRLIB(const char* dbDir)
{
    char line[4096];
    std::snprintf(line, sizeof line, "ShowFmRLIB|%s", dbDir);
    return logCall(line);
}

ENTRY ShowFmADDRLIB(const char* dbDir, const char* order, const char* tmat, const char* mat, const char* thickness,
                    int orderIndex, int tmatIndex, int matIndex, int thicknessIndex, int list)
{
    char line[4096];
    std::snprintf(line, sizeof line, "ShowFmADDRLIB|%s|%s|%s|%s|%s|%d|%d|%d|%d|%d", dbDir, order, tmat, mat, thickness,
                  orderIndex, tmatIndex, matIndex, thicknessIndex, list);
    return logCall(line);
}
