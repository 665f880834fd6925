#pragma once
// Calls into the plug-in libraries (libIzdelin, libPerenos, libOtchetnik):
// each call loads the library from the program folder, looks up its entry,
// calls it synchronously and unloads the library when it returns. A library
// or an entry that cannot be found makes the command do nothing, silently.
// Texts are passed as zero-terminated UTF-8.

#include "plugins/PluginEntry.h"

#include <QString>

#include <optional>

namespace sarnelo {

class PluginCall {
public:
    // progDir: the folder the libraries live in.
    explicit PluginCall(QString progDir) : m_progDir(std::move(progDir)) {}

    // Each returns the entry's result, or nothing when the library or the
    // entry could not be found.
    std::optional<int> showFmPerenos(const QString& dbDir, const QString& tmat, const QString& mat,
                                     const QString& order, double thickness, int status) const;
    std::optional<int> showFmRimport(const QString& dbDir, int status) const;
    std::optional<int> showFmPrintIsx(const QString& dbDir, const QString& tmat, const QString& mat,
                                      const QString& thickness, const QString& order, int list, int status) const;
    std::optional<int> showFmRLIB(const QString& dbDir) const;
    std::optional<int> showFmADDRLIB(const QString& dbDir, const QString& order, const QString& tmat,
                                     const QString& mat, const QString& thickness, int orderIndex, int tmatIndex,
                                     int matIndex, int thicknessIndex, int list) const;

private:
    template <typename Fn, typename... Args>
    std::optional<int> call(const char* library, const char* entry, Args... args) const;

    QString m_progDir;
};

} // namespace sarnelo
