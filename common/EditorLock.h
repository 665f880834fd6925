#pragma once
// "Is the editor's window open?": the visual cutting-map editor holds a lock
// file in the database folder for as long as its window exists. Whoever hands
// a section to the editor asks the lock, so a second editor is never started
// on the same data and the browser knows when to reread the section.
//
// On a PostgreSQL server the database folder is each workstation's own, while
// the hand-over row and the editor's working tables are shared by all of
// them: there the editor also holds a lock of the server database (an
// advisory lock of its own connection, which the server drops when the
// editor's process ends in any way), and the lock counts from any workstation.

#include "Database.h"

#include <QString>

#include <memory>

class QLockFile;

namespace sarnelo {

// The lock file of the editor in the database folder.
QString editorLockPath(const QString& dbDir);

// True while a live process holds the editor's lock in dbDir, or, when db is
// a server database, an editor of any workstation holds its lock there. A
// lock left behind by an editor that crashed does not count.
bool isEditorOpen(const QString& dbDir, const Database* db = nullptr);

// The editor's executable in the program folder ("Vizorka.exe", on other
// systems also "Vizorka"), matched without regard to case; empty when there
// is none.
QString editorProgram(const QString& progDir);

// The message shown when the editor's executable is missing.
QString editorMissingMessage(const QString& progDir);

// Held by the editor while its window exists. With the connection text of a
// server database the lock of that database is taken too, through a
// connection of the lock's own.
class EditorLock {
public:
    explicit EditorLock(const QString& dbDir, const QString& serverText = {});
    ~EditorLock();
    EditorLock(const EditorLock&) = delete;
    EditorLock& operator=(const EditorLock&) = delete;

    // False when another live editor holds the lock.
    bool acquire();
    void release();
    bool isHeld() const;

private:
    bool acquireOnServer();

    std::unique_ptr<QLockFile> m_lock;
    QString m_serverText;
    Database m_server;     // open while the server's lock is held
};

} // namespace sarnelo
