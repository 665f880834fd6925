/*
 * Checks an Access file in a separate process and limits that check by time and by output size, so
 * that a looping or crashing library read cannot hang or end this program. checkInChildProcess
 * starts the check program, polls it, and turns a refusal, a timeout, an output flood or a crash
 * into DbError. runCheckProgram is the child's side: it reads the whole file and reports the
 * result through its exit code and standard output.
 */
#include "AccessCheck.h"

#include "AccessFile.h"

#include "common/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace sarnelo::access {

namespace {

// libmdb's warnings of a healthy file are a handful of lines; a loop prints
// the same line without end.
constexpr qint64 kOutputLimit = 64 * 1024;
constexpr int kBaseSeconds = 20;
// checkSeconds allows 20 seconds plus one for each whole 2 MiB of file. For example, a 10 MiB file
// gets 25 seconds and a 3 MiB file gets 21, because the division rounds down. A negative size gets
// 20.
constexpr qint64 kBytesPerSecond = 2 * 1024 * 1024;
constexpr int kPollMs = 50;

} // namespace

QString checkProgramPath()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("sarnelo-mdb-check.exe");
#else
    const QString name = QStringLiteral("sarnelo-mdb-check");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

int checkSeconds(qint64 size)
{
    return kBaseSeconds + int(std::max<qint64>(0, size) / kBytesPerSecond);
}

void checkInChildProcess(const QString& path)
{
    const QString program = checkProgramPath();
    if (!QFileInfo(program).isExecutable())
        throw DbError(QStringLiteral("Файл %1 не прочитан: не найдена программа проверки файлов Access %2")
                          .arg(path, QDir::toNativeSeparators(program)));
    const int limit = checkSeconds(QFileInfo(path).size());

    QProcess check;
    check.setProgram(program);
    check.setArguments({path});
    // The child's standard input is not written, so it is opened read-only.
    check.start(QIODevice::ReadOnly);
    if (!check.waitForStarted())
        throw DbError(QStringLiteral("Файл %1 не прочитан: не запускается программа проверки файлов Access %2")
                          .arg(path, QDir::toNativeSeparators(program)));

    // Standard error carries only libmdb's messages: counted, then dropped.
    QByteArray answer;
    qint64 messages = 0;
    QElapsedTimer clock;
    clock.start();
    const auto stop = [&](const QString& why) {
        check.kill();
        check.waitForFinished();
        throw DbError(why);
    };
    while (check.state() != QProcess::NotRunning) {
        // The wait returns after 50 ms or as soon as the child ends. Both streams are drained on
        // each round, so the child never blocks on a full pipe and its output is measured while it
        // runs.
        check.waitForFinished(kPollMs);
        answer += check.readAllStandardOutput();
        messages += check.readAllStandardError().size();
        // The limit applies to both streams together, so a loop flooding either one ends the
        // check.
        if (answer.size() + messages > kOutputLimit)
            stop(QStringLiteral("Файл %1 поврежден: чтение файла Access остановлено, "
                                "библиотека libmdb зациклилась на его данных")
                     .arg(path));
        if (clock.elapsed() > qint64(limit) * 1000)
            stop(QStringLiteral("Файл %1 поврежден: чтение файла Access не закончилось за %2 с").arg(path).arg(limit));
    }
    // The output written between the last poll and the child's exit is collected here.
    answer += check.readAllStandardOutput();
    if (check.exitStatus() != QProcess::NormalExit)
        throw DbError(QStringLiteral("Файл %1 поврежден: чтение файла Access завершилось аварийно").arg(path));
    // A nonzero exit code with text on standard output passes the child's own refusal through as
    // the error. With no text, the general message is used.
    if (check.exitCode() != 0) {
        const QString refusal = QString::fromUtf8(answer).trimmed();
        throw DbError(refusal.isEmpty()
                          ? QStringLiteral("Файл %1 не является базой данных Access или поврежден").arg(path)
                          : refusal);
    }
}

// This runs inside the check program: readWhole's DbError becomes one UTF-8 line on standard
// output and exit code 1, which checkInChildProcess reads back.
int runCheckProgram(const QString& path)
{
    try {
        AccessFile::readWhole(path);
        return 0;
    } catch (const DbError& e) {
        std::fputs(e.message().toUtf8().constData(), stdout);
        std::fputs("\n", stdout);
        return 1;
    }
}

} // namespace sarnelo::access
