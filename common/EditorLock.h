#pragma once
// "Is the editor's window open?": the visual cutting-map editor holds a lock
// file in the database folder for as long as its window exists. Whoever hands
// a section to the editor asks the lock, so a second editor is never started
// on the same data and the browser knows when to reread the section.

#include <QString>

#include <memory>

class QLockFile;

namespace sarnelo {

// The lock file of the editor in the database folder.
QString editorLockPath(const QString& dbDir);

// True while a live process holds the editor's lock in dbDir. A lock left
// behind by an editor that crashed does not count.
bool isEditorOpen(const QString& dbDir);

// The editor's executable in the program folder ("Vizorka.exe", on other
// systems also "Vizorka"), matched without regard to case; empty when there
// is none.
QString editorProgram(const QString& progDir);

// The message shown when the editor's executable is missing.
QString editorMissingMessage(const QString& progDir);

// Held by the editor while its window exists.
class EditorLock {
public:
    explicit EditorLock(const QString& dbDir);
    ~EditorLock();
    EditorLock(const EditorLock&) = delete;
    EditorLock& operator=(const EditorLock&) = delete;

    // False when another live editor holds the lock.
    bool acquire();
    void release();
    bool isHeld() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace sarnelo
