#pragma once
// What every plug-in library of Sarnelo shares: the export macro of its
// entries and the calling shapes the main program uses. An entry takes UTF-8
// texts, lets no exception out and relies on nothing of its host program.

#if defined(_WIN32)
#define SARNELO_PLUGIN_EXPORT __declspec(dllexport)
#else
#define SARNELO_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// The printouts and reports of a variant: database folder (twice), variant
// (NBVR), section (NBVRT), a flag always 1. Returns 0.
using SarneloVariantEntry = int (*)(const char* dbDir, const char* dbDir2, int nbvr, int nbvrt, int flag);

// Perenos: the export dialog (from the main window with the list's filters,
// from the browser with the variant and section) and the import dialog.
using ShowFmPerenosFn = int (*)(const char* dbDir, const char* tmat, const char* mat, const char* order,
                                double thickness, int status, int nbvr, int nbvrt, int flag);
using ShowFmRimportFn = int (*)(const char* dbDir, int status, int flag);
// Otchetnik: the source-data reports with the main window's filters.
using ShowFmPrintIsxFn = int (*)(const char* dbDir, const char* tmat, const char* mat, const char* thickness,
                                 const char* order, int list, int status, int flag);
// Izdelin: the library window, and a new product from the main list's parts.
using ShowFmRLIBFn = int (*)(const char* dbDir);
using ShowFmADDRLIBFn = int (*)(const char* dbDir, const char* order, const char* tmat, const char* mat,
                                const char* thickness, int orderIndex, int tmatIndex, int matIndex,
                                int thicknessIndex, int list);
}
