#pragma once
// Exclusive use of the engine library's exchange: the files in the exchange
// folder and the registry value that names that folder. Two runs that wrote
// their inputs into the same files at once would each read a result made
// from the other's parts, so a run holds this lock from writing the inputs
// to reading the result. Lock files lie in the exchange folder and beside
// the registry file; a lock left by a process that died is taken over.

#include <QString>

#include <memory>

class QLockFile;

namespace sarnelo {

class RunReporter;

class ExchangeLock {
public:
    explicit ExchangeLock(const QString& dataDir);
    ~ExchangeLock();
    ExchangeLock(const ExchangeLock&) = delete;
    ExchangeLock& operator=(const ExchangeLock&) = delete;

    // Waits up to waitMs for both locks, telling the reporter once that it
    // waits. False with a message when another run kept them all that time.
    bool acquire(int waitMs, RunReporter* reporter, QString* message);
    void release();

    // The lock files' paths.
    static QString folderLockPath(const QString& dataDir);
    static QString registryLockPath();

private:
    QString m_dataDir;
    std::unique_ptr<QLockFile> m_registry;
    std::unique_ptr<QLockFile> m_folder;
};

} // namespace sarnelo
