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

// The server's advisory lock of the editor: a pair of keys no other lock of
// the programs uses ("SRNL", 1).
constexpr int kLockClass = 0x53524E4C;
constexpr int kLockObject = 1;

bool heldOnServer(const Database& db)
{
    // Granted to any session of this database, this one included (the
    // programs that ask never hold it themselves).
    const QString sql = QStringLiteral(
        "select count(*) from pg_locks l join pg_database d on d.oid = l.database "
        "where l.locktype = 'advisory' and l.classid::bigint = %1 and l.objid::bigint = %2 and l.objsubid = 2 "
        "and l.granted and d.datname = current_database()")
                            .arg(kLockClass)
                            .arg(kLockObject);
    try {
        return db.scalar(sql).toLongLong() > 0;
    } catch (const DbError&) {
        return false;   // the connection is lost: the next use of it tells the user
    }
}

} // namespace

QString editorLockPath(const QString& dbDir)
{
    return files::withSeparator(dbDir) + QStringLiteral("Vizorka.lock");
}

bool isEditorOpen(const QString& dbDir, const Database* db)
{
    if (db && db->isOpen() && db->isServer() && heldOnServer(*db))
        return true;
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

EditorLock::EditorLock(const QString& dbDir, const QString& serverText)
    : m_lock(std::make_unique<QLockFile>(editorLockPath(dbDir))), m_serverText(serverText)
{
    configure(*m_lock);
}

EditorLock::~EditorLock()
{
    release();
}

bool EditorLock::acquire()
{
    if (m_lock->isLocked())
        return true;
    if (!m_lock->tryLock(0))
        return false;
    if (!m_serverText.isEmpty() && !acquireOnServer()) {
        m_lock->unlock();
        return false;
    }
    return true;
}

// False only when another editor holds the server's lock. A server that
// cannot be reached does not stop the editor here: it then fails to load its
// section with its own message.
bool EditorLock::acquireOnServer()
{
    static int serial = 0;
    try {
        m_server = Database::openServer(m_serverText, QStringLiteral("editor-lock-%1").arg(++serial));
        const QVariant got = m_server.scalar(
            QStringLiteral("select case when pg_try_advisory_lock(%1, %2) then 1 else 0 end").arg(kLockClass).arg(kLockObject));
        if (got.toInt() == 1)
            return true;
        m_server.close();
        return false;
    } catch (const DbError&) {
        m_server.close();
        return true;
    }
}

void EditorLock::release()
{
    // Given back at once; the server would drop it too when the closed
    // connection's session ends, but only a moment later.
    if (m_server.isOpen()) {
        try {
            m_server.scalar(QStringLiteral("select pg_advisory_unlock(%1, %2)").arg(kLockClass).arg(kLockObject));
        } catch (const DbError&) {
        }
        m_server.close();
    }
    if (m_lock->isLocked())
        m_lock->unlock();
}

bool EditorLock::isHeld() const
{
    return m_lock->isLocked();
}

} // namespace sarnelo
