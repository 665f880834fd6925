// fault_lock_holder FILE [--writing] [--for SECONDS]: opens the SQLite file,
// takes its write lock, says "locked" on standard output and keeps the lock
// until it is killed, or for SECONDS (then it gives the lock back without
// writing and ends). Without --writing the lock is exclusive (no reader gets
// in); with it the holder is another program in the middle of a write
// (readers go on, writers wait).

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return 2;
    const bool writing = args.contains(QStringLiteral("--writing"));
    const int at = args.indexOf(QStringLiteral("--for"));
    const int seconds = at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : -1;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(args[0]);
    if (!db.open())
        return 1;
    QSqlQuery q(db);
    if (writing) {
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")) || !q.exec(QStringLiteral("update RCNF set KOD = KOD")))
            return 1;
    } else if (!q.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    if (seconds < 0) {
        for (;;)
            QThread::sleep(1);
    }
    QThread::sleep(seconds);
    q.exec(QStringLiteral("ROLLBACK"));
    return 0;
}
