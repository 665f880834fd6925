/*
 * Starts outside programs and opens documents; any failure is reported to the user through the
 * dialog service and the function returns false. Starts and opens go through the shared Launcher,
 * whose two function members can be replaced. The exception is the Winword start on Windows, which
 * uses QProcess directly. Files in the program folder are found without regard to letter case.
 */
#include "ExternalPrograms.h"

#include "common/DialogService.h"
#include "common/Files.h"
#include "common/gui/ContextHelp.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace sarnelo {

Launcher Launcher::system()
{
    Launcher l;
    // The process is detached, so the child outlives the main window and nothing waits on it.
    l.start = [](const QString& program, const QStringList& args, const QString& workDir) {
        return QProcess::startDetached(program, args, workDir);
    };
    l.open = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return l;
}

Launcher& launcher()
{
    // One instance serves the whole process and is built on first use; replacing its members
    // changes every later start and open.
    static Launcher l = Launcher::system();
    return l;
}

namespace {

void cannotStart(const QString& what)
{
    DialogService::current().error(QStringLiteral("Не удалось запустить программу %1").arg(what));
}

void fileMissing(const QString& path)
{
    DialogService::current().error(QStringLiteral("Не найден файл %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace

bool startPreparationProgram(const QString& progDir)
{
    const QString dir = files::withSeparator(progDir);
    // findNoCase lets Podgotovka.exe match in any letter case on case-sensitive file systems.
    QString program = files::findNoCase(dir, QStringLiteral("Podgotovka.exe"));
#ifndef Q_OS_WIN
    // On other platforms a build without the .exe suffix is also accepted.
    if (!QFileInfo(program).isFile())
        program = files::findNoCase(dir, QStringLiteral("Podgotovka"));
#endif
    // The program runs with its own folder as the working folder.
    if (!QFileInfo(program).isFile() || !launcher().start(program, {}, dir)) {
        cannotStart(QStringLiteral("«Сарнело - клиент» (%1)").arg(QDir::toNativeSeparators(program)));
        return false;
    }
    return true;
}

bool startCalculator()
{
#ifdef Q_OS_WIN
    const QStringList candidates = {QStringLiteral("Calc.exe")};
#else
    const QStringList candidates = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                    QStringLiteral("galculator"), QStringLiteral("mate-calc"),
                                    QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
#endif
    for (const QString& c : candidates) {
        // Each name is looked up on PATH and the first one that is found and also starts wins.
        // Later names are tried only when an earlier one is missing or fails to start.
        const QString found = QStandardPaths::findExecutable(c);
        if (!found.isEmpty() && launcher().start(found, {}, QString()))
            return true;
    }
    cannotStart(QStringLiteral("«Калькулятор»"));
    return false;
}

bool openHelp(const QString& progDir, const QString& fileName)
{
    // The CHM through the shell where a viewer is registered (the launcher
    // opens it), else the same pages in the program's own help window.
    return showManual(progDir, fileName, QString(), [](const QString& path) {
        if (launcher().open(path))
            return true;
        cannotStart(QStringLiteral("для просмотра файла %1").arg(QDir::toNativeSeparators(path)));
        return false;
    });
}

bool openTechnologyDocument(const QString& progDir)
{
    // Both the folder and the file are matched without regard to case, so DOC and doc both work.
    const QString docDir = files::findNoCase(files::withSeparator(progDir), QStringLiteral("DOC"));
    const QString path = files::findNoCase(files::withSeparator(docDir), QStringLiteral("TrelmSarneloTHL.doc"));
    if (!QFileInfo(path).isFile()) {
        fileMissing(path);
        return false;
    }
#ifdef Q_OS_WIN
    // Winword maximised, the document's folder as working folder.
    QProcess word;
    word.setProgram(QStringLiteral("Winword.EXE"));
    word.setArguments({QDir::toNativeSeparators(path)});
    word.setWorkingDirectory(docDir);
    // The startup flags tell Windows to open Word maximised.
    word.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* a) {
        a->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        a->startupInfo->wShowWindow = SW_SHOWMAXIMIZED;
    });
    if (word.startDetached())
        return true;
#endif
    // Reached when Winword could not be started, and always on other platforms: the document's own
    // program opens it.
    if (!launcher().open(path)) {
        cannotStart(QStringLiteral("для просмотра файла %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace sarnelo
