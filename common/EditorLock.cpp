#include "EditorLock.h"

#include "Files.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace sarnelo {

namespace {

// Locks never go stale by age: the editor may stay open for days. A lock
// whose process is gone is recognised as stale by QLockFile itself.
void configure(QLockFile& lock)
{
    lock.setStaleLockTime(0);
}

} // namespace

QString editorLockPath(const QString& dbDir)
{
    return files::withSeparator(dbDir) + QStringLiteral("Vizorka.lock");
}

bool isEditorOpen(const QString& dbDir)
{
    const QString path = editorLockPath(dbDir);
    if (!QFileInfo::exists(path))
        return false;
    QLockFile probe(path);
    configure(probe);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

QString editorProgram(const QString& progDir)
{
    const QString dir = files::withSeparator(progDir);
    QStringList names = {QStringLiteral("Vizorka.exe")};
#ifndef Q_OS_WIN
    names << QStringLiteral("Vizorka");
#endif
    for (const QString& name : names) {
        const QString path = files::findNoCase(dir, name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString editorMissingMessage(const QString& progDir)
{
    return QStringLiteral("Не найдена программа визуальной корректировки сарнелоных карт Vizorka в каталоге "
                          "программы %1. Проверьте установку программы Сарнело.")
        .arg(QDir::toNativeSeparators(progDir));
}

EditorLock::EditorLock(const QString& dbDir) : m_lock(std::make_unique<QLockFile>(editorLockPath(dbDir)))
{
    configure(*m_lock);
}

EditorLock::~EditorLock() = default;

bool EditorLock::acquire()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}

void EditorLock::release()
{
    if (m_lock->isLocked())
        m_lock->unlock();
}

bool EditorLock::isHeld() const
{
    return m_lock->isLocked();
}

} // namespace sarnelo
