#include "ExchangeLock.h"

#include "RunReporter.h"
#include "common/Registry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace sarnelo {

namespace {

// Tries a lock until the deadline, a second at a time, so that the window
// keeps repainting and the waiting note is shown while it waits.
bool lockUntil(QLockFile& lock, const QDeadlineTimer& deadline, RunReporter* reporter, bool& told,
               const QString& note)
{
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError)
        return false;
    if (!told) {
        told = true;
        if (reporter) {
            reporter->log(note);
            reporter->status(note);
        }
    }
    while (!deadline.hasExpired()) {
        if (reporter)
            reporter->processEvents();
        if (lock.tryLock(int(qBound(qint64(1), deadline.remainingTime(), qint64(1000)))))
            return true;
        if (lock.error() != QLockFile::LockFailedError)
            return false;
    }
    return false;
}

} // namespace

ExchangeLock::ExchangeLock(const QString& dataDir) : m_dataDir(dataDir) {}

ExchangeLock::~ExchangeLock() { release(); }

QString ExchangeLock::folderLockPath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("sarnelo-exchange.lock"));
}

QString ExchangeLock::registryLockPath()
{
    return RegistryFile::defaultPath() + QStringLiteral(".lock");
}

bool ExchangeLock::acquire(int waitMs, RunReporter* reporter, QString* message)
{
    release();
    // Always the registry first, then the folder: two runs never hold one
    // each while waiting for the other.
    const QString registryLock = registryLockPath();
    QDir().mkpath(QFileInfo(registryLock).absolutePath());
    m_registry = std::make_unique<QLockFile>(registryLock);
    m_folder = std::make_unique<QLockFile>(folderLockPath(m_dataDir));
    // Only a dead holder makes a lock stale: a long run of the engine keeps it.
    m_registry->setStaleLockTime(0);
    m_folder->setStaleLockTime(0);

    const QDeadlineTimer deadline(qMax(0, waitMs));
    bool told = false;
    const QString note = QStringLiteral("Ожидание: папка обмена %1 занята другим расчетом смешанным методом...")
                             .arg(QDir::toNativeSeparators(m_dataDir));
    QLockFile* failed = nullptr;
    if (!lockUntil(*m_registry, deadline, reporter, told, note))
        failed = m_registry.get();
    else if (!lockUntil(*m_folder, deadline, reporter, told, note))
        failed = m_folder.get();
    if (reporter && told)
        reporter->status(QString());
    if (!failed)
        return true;

    const bool busy = failed->error() == QLockFile::LockFailedError;
    const QString path = failed == m_registry.get() ? registryLock : folderLockPath(m_dataDir);
    release();
    if (message) {
        *message = busy ? QStringLiteral("Папка обмена %1 занята другим расчетом дольше %2 с: вид материала не "
                                         "рассчитан. Повторите расчет позже.")
                              .arg(QDir::toNativeSeparators(m_dataDir))
                              .arg(qMax(0, waitMs) / 1000)
                        : QStringLiteral("Не удалось создать файл блокировки %1").arg(QDir::toNativeSeparators(path));
    }
    return false;
}

void ExchangeLock::release()
{
    if (m_folder)
        m_folder->unlock();
    if (m_registry)
        m_registry->unlock();
    m_folder.reset();
    m_registry.reset();
}

} // namespace sarnelo
