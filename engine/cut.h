#pragma once
// The public face of the cutting engine library (libcut): two C entries.
//
// start_sarnelo() reads the interchange directory from the registry, loads the
// parts and sheets tables and the settings file found there, lays the parts
// out on the sheets and appends one row per part instance to the result table.
// It runs to completion on the calling thread.
//
// sarnelo_set_message_sink() replaces the way the engine shows its message
// boxes; nullptr restores the default, which writes "caption: text" to stderr.

#if defined(_WIN32)
#  if defined(CUT_STATIC)
// The engine's objects linked statically (the engine's own tests).
#    define CUT_EXPORT
#  elif defined(CUT_BUILDING_LIBRARY)
#    define CUT_EXPORT __declspec(dllexport)
#  else
#    define CUT_EXPORT __declspec(dllimport)
#  endif
#else
#  define CUT_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*SarneloMessageSink)(const char* text, const char* caption);

CUT_EXPORT bool start_sarnelo(void);
CUT_EXPORT void sarnelo_set_message_sink(SarneloMessageSink sink);

#ifdef __cplusplus
}
#endif
