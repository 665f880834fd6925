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
}
