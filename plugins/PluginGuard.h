#pragma once
// How every entry of a plug-in library runs: with the program's message boxes
// when the host has windows (on standard error otherwise), with its arguments
// read as UTF-8, on a database connection of its own, and with no exception
// crossing into the host.

#include "common/Database.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/InputRules.h"
#include "common/gui/MessageBoxDialogService.h"

#include <QApplication>
#include <QString>

#include <atomic>
#include <exception>

namespace sarnelo::plugin {

// A text argument of an entry; a null pointer is an empty text.
inline QString text(const char* s)
{
    return QString::fromUtf8(s ? s : "");
}

// The database an entry is given: a database folder (with its separator) or
// the connection text of a server database.
inline QString dbFolder(const char* dbDir)
{
    const QString location = text(dbDir);
    return Database::isServerText(location) ? location.trimmed() : files::withSeparator(location);
}

// A connection name no other call of the library uses, so that an entry
// called again while an earlier call's connection is still open gets its own.
inline QString connectionName(const char* library)
{
    static std::atomic<int> serial{0};
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(library)).arg(++serial);
}

// True when the host program has windows to show dialogs over.
inline bool hostHasWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Runs BODY (returning int) under the right dialog service. A database or
// other failure BODY does not catch itself is shown as an error and the entry
// returns ON_FAILURE.
template <typename Body>
int guarded(int onFailure, Body body) noexcept
{
    try {
        const bool windows = hostHasWindows();
        MessageBoxDialogService boxes(windows ? QApplication::activeWindow() : nullptr);
        ConsoleDialogService console;
        ScopedDialogService scope(windows ? static_cast<DialogService&>(boxes) : console);
        try {
            return body();
        } catch (const DbError& e) {
            DialogService::current().error(databaseErrorText(e.message()));
        } catch (const std::exception& e) {
            DialogService::current().error(QString::fromLocal8Bit(e.what()));
        }
    } catch (...) {
        // Nothing may cross into the host.
    }
    return onFailure;
}

} // namespace sarnelo::plugin
