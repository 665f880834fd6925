#pragma once
// Calling an entry of a plug-in library: the library is loaded from the
// program folder, the entry looked up by name and called synchronously, and
// the library unloaded when the entry returns. A library or entry that
// cannot be found makes the call do nothing: the result is empty.

#include "common/Files.h"

#include <QFileInfo>
#include <QLibrary>
#include <QString>

#include <optional>

namespace sarnelo {

// The file of a plug-in library in the program folder: "libPerenos.so" on
// Linux, "Perenos.dll" on Windows, for the base name "Perenos".
inline QString pluginFileName(const QString& progDir, const QString& baseName)
{
#ifdef Q_OS_WIN
    const QString name = baseName + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    const QString name = QStringLiteral("lib") + baseName + QStringLiteral(".dylib");
#else
    const QString name = QStringLiteral("lib") + baseName + QStringLiteral(".so");
#endif
    return files::findNoCase(files::withSeparator(progDir), name);
}

// Fn is the entry's type as the library exports it (extern "C").
template <typename Fn, typename... Args>
std::optional<int> callPlugin(const QString& progDir, const char* library, const char* entry, Args... args)
{
    const QString path = pluginFileName(progDir, QString::fromLatin1(library));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QLibrary lib(path);
    if (!lib.load())
        return std::nullopt;
    const auto fn = reinterpret_cast<Fn>(lib.resolve(entry));
    if (!fn) {
        lib.unload();
        return std::nullopt;
    }
    const int result = fn(args...);
    lib.unload();
    return result;
}

} // namespace sarnelo
