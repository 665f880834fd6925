// The browser's commands that reach outside: the editor's lock and
// hand-over, the cutting map for the design program and REVED, the report
// program's RVar.ini, the external program of RPath.ini, and the plug-in
// printouts with the variant they receive.

#include "support/QtTestMain.h"
#include "Workshop.h"

#include "common/EditorLock.h"
#include "common/PluginLibrary.h"
#include "common/dbf/CodePage.h"
#include "common/dbf/DbfTable.h"
#include "database/Connection.h"
#include "variants/VariantCommands.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include "support/WindowsFileLines.h"

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Reads the file as UTF-8, turns CRLF into LF, splits on LF and drops the one empty element a
// final newline leaves, so "a\r\nb\r\n" becomes "a\nb\n", then ["a","b",""], then ["a","b"]. A
// file that cannot be opened gives an empty list, so a plug-in that was never called compares as
// no calls at all.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // CRLF is replaced before the split so that no "\r" stays at the end of each line, whatever
    // line ending the logging plug-in writes.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split('\n');
    // Only the single trailing empty element is removed; a blank line inside the text stays in the
    // list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestVariantCommands : public QObject {
    Q_OBJECT
private slots:
    void editorLockTellsWhetherTheEditorIsOpen()
    {
        QTemporaryDir dir;
        const QString db = dir.path() + QLatin1Char('/');
        QVERIFY(!isEditorOpen(db));
        {
            EditorLock lock(db);
            QVERIFY(lock.acquire());
            QVERIFY(isEditorOpen(db));
            // A second lock object on the same folder fails while the first one holds it, so the
            // lock belongs to the folder and not to one object.
            EditorLock second(db);
            QVERIFY(!second.acquire());     // one editor at a time
            lock.release();
            QVERIFY(!isEditorOpen(db));
            // The same object can take the lock again after release; leaving the scope must then
            // free it, which the check after the block confirms.
            QVERIFY(lock.acquire());
        }
        QVERIFY(!isEditorOpen(db));         // released when the editor ends
    }

    void editorHandOverAndStart()
    {
        Workshop w;
        Dialogs d;
        RecordingLauncher l;
        const auto v = w.handVariant(QStringLiteral("V"));
        // RCNF gets values that are not the defaults, so the test can tell whether openInEditor
        // cleared them; it must leave them alone when the start fails.
        w.db().exec(QStringLiteral("update RCNF set TMAT = 'X', MAT = 'Y', G3 = 5, CUSTNUM = 'Z'"));

        // A section key of 0 gives NothingToEdit, before any program lookup or dialog.
        QCOMPARE(openInEditor(w.db(), w.dirs(), 0, v.nbvr, 0), EditorOutcome::NothingToEdit);
        QCOMPARE(openInEditor(w.db(), w.dirs(), 0, v.nbvr, v.nbvrt), EditorOutcome::ProgramMissing);
        QCOMPARE(d.shown().last(), editorMissingMessage(w.dirs().ProgDir));
        QVERIFY(d.shown().last().contains(QStringLiteral("Vizorka")));
        // RCNF still holds the values set above, because the editor was not found.
        QCOMPARE(w.scalar(QStringLiteral("select TMAT from RCNF")).toString(), QStringLiteral("X"));   // untouched
        QVERIFY(l.starts.isEmpty());

        // An empty file is enough for the lookup, because the start goes through
        // RecordingLauncher, which stores each start in starts.
        w.writeFile(QStringLiteral("vizorka.EXE"), "", true);
        QCOMPARE(openInEditor(w.db(), w.dirs(), 0, v.nbvr, v.nbvrt), EditorOutcome::Started);
        QCOMPARE(l.starts.size(), 1);
        // The expected path is the workshop folder joined with the file name exactly as written,
        // case included.
        QCOMPARE(l.starts[0].program, w.dir() + QStringLiteral("vizorka.EXE"));
        QVERIFY(l.starts[0].args.isEmpty());
        QCOMPARE(l.starts[0].workDir, w.dirs().ProgDir);
        // After a successful hand-over, RCNF has its material fields, G3, CUSTNUM and OV cleared,
        // and it holds the chosen variant and section keys for the editor.
        RecordSet cnf = openSettings(w.db());
        QCOMPARE(cnf.str("TMAT"), QString());
        QCOMPARE(cnf.str("MAT"), QString());
        QCOMPARE(cnf.d("G3"), 0.0);
        QCOMPARE(cnf.str("CUSTNUM"), QString());
        QCOMPARE(cnf.i("OV"), 0);
        QCOMPARE(cnf.i64("NBVR"), v.nbvr);
        QCOMPARE(cnf.i64("NBVRT"), v.nbvrt);

        // Holding the lock on DbDir makes openInEditor report AlreadyOpen without a second start,
        // so starts keeps its single entry.
        EditorLock open(w.dirs().DbDir);
        QVERIFY(open.acquire());
        QCOMPARE(openInEditor(w.db(), w.dirs(), 0, v.nbvr, v.nbvrt), EditorOutcome::AlreadyOpen);
        QCOMPARE(l.starts.size(), 1);
    }

    void cuttingMapForTheDesignProgram()
    {
        Workshop w;
        Dialogs d;
        const auto v = w.handVariant(QStringLiteral("V"));
        // The MacPath value becomes the file name in the -m: argument checked below, DataDir
        // followed by Ras2.
        w.db().exec(QStringLiteral("update RCNF set MacPath = 'Ras2'"));
        QTemporaryDir cad;
        // CadStartLine is both one of the two folders searched for the executable and the working
        // folder of every start.
        w.dirs().CadStartLine = cad.path() + QLatin1Char('/');

        {   // A section without sheets used.
            RecordingLauncher l;
            // With ISPLST 0 the section counts as not calculated: the command shows the message,
            // starts nothing and writes no ras.DBF.
            w.db().exec(QStringLiteral("update RVRT set ISPLST = 0"));
            QCOMPARE(sendSectionToCad(w.db(), w.dirs(), v.nbvrt), CadOutcome::NotCalculated);
            QCOMPARE(d.shown().last(), sectionNotCalculatedMessage());
            QVERIFY(l.starts.isEmpty());
            QVERIFY(!QFile::exists(w.dirs().DataDir + QStringLiteral("ras.DBF")));
            // Two sheets used are restored so that the remaining cases get past the calculation
            // check.
            w.db().exec(QStringLiteral("update RVRT set ISPLST = 2"));
        }
        {   // No REVED anywhere.
            RecordingLauncher l;
            QCOMPARE(sendSectionToCad(w.db(), w.dirs(), v.nbvrt), CadOutcome::CannotStart);
            QCOMPARE(d.shown().last(), QStringLiteral("Неверен путь запуска reved.exe."));
            QVERIFY(l.starts.isEmpty());
            // ras.DBF exists even though nothing started, so the map is written before the
            // executable is looked up.
            QCOMPARE(dbf::DbfTable::open(w.dirs().DataDir + QStringLiteral("ras.DBF")).recordCount(), 5);
        }
        // Each case puts an empty executable into one of the two searched folders; a fresh ProgDir
        // per pass and the removal at the end keep one case from being found by the next.
        struct Case {
            const char* where;   // "cad" or "prog"
            const char* name;
        };
        const Case cases[] = {
#ifndef Q_OS_WIN
            {"prog", "reved"},   // a program without an extension runs only outside Windows
#endif
            {"prog", "REVED.EXE"},
            {"cad", "Reved.exe"}};
        for (const Case& c : cases) {
            QTemporaryDir prog;
            AppDirs dirs = w.dirs();
            dirs.ProgDir = prog.path() + QLatin1Char('/');
            // "cad" places the file in CadStartLine, any other value in the per-case ProgDir.
            const QString folder = QLatin1String(c.where) == QLatin1String("cad") ? dirs.CadStartLine : dirs.ProgDir;
            QFile f(folder + QString::fromLatin1(c.name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            RecordingLauncher l;
            QCOMPARE(sendSectionToCad(w.db(), dirs, v.nbvrt), CadOutcome::Started);
            QCOMPARE(l.starts.size(), 1);
            QCOMPARE(l.starts[0].program, folder + QString::fromLatin1(c.name));
            // The single argument is "-m:" followed by DataDir in native separators and the
            // MacPath value.
            QCOMPARE(l.starts[0].args,
                     QStringList{QStringLiteral("-m:") + QDir::toNativeSeparators(dirs.DataDir) + QStringLiteral("Ras2")});
            // The working folder is CadStartLine even when the executable was found in ProgDir.
            QCOMPARE(l.starts[0].workDir, dirs.CadStartLine);
            QFile::remove(folder + QString::fromLatin1(c.name));
        }
        {   // Found, but it does not start.
            w.writeFile(QStringLiteral("REVED.EXE"), "");
            // A launcher built with false fails every start, so a program that is found but cannot
            // be started gives the same CannotStart message as one that is missing.
            RecordingLauncher l(false);
            QCOMPARE(sendSectionToCad(w.db(), w.dirs(), v.nbvrt), CadOutcome::CannotStart);
            QCOMPARE(d.shown().last(), QStringLiteral("Неверен путь запуска reved.exe."));
        }
    }

    void reportProgramGetsRVarIni()
    {
        Workshop w;
        RecordingLauncher l;
        const auto v = w.handVariant(QStringLiteral("Кухня"));
        // Without PrnPath the command returns false and starts nothing.
        QVERIFY(!startReportProgram(w.db(), w.dirs(), v.nbvrt));   // no PrnPath
        QTemporaryDir other;
        const QString program = other.path() + QStringLiteral("/report.exe");
        // The three colour settings become the last three lines of RVar.ini, in the order ClrDet,
        // ClrOst, ClrBlk.
        w.db().exec(QStringLiteral("update RCNF set PrnPath = ?, ClrDet = 1, ClrOst = 2, ClrBlk = 3"), {program});
        QVERIFY(!startReportProgram(w.db(), w.dirs(), v.nbvrt));   // PrnPath names no file
        QVERIFY(l.starts.isEmpty());
        // Neither refusal writes RVar.ini, so the file is written only once the program has been
        // found.
        QVERIFY(!QFile::exists(w.dir() + QStringLiteral("RVar.ini")));

        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(startReportProgram(w.db(), w.dirs(), v.nbvrt));
        // RVar.ini is read as Windows lines: the section key, Белый, the variant name, the
        // database path in native separators, then 1, 2 and 3 from the colour settings.
        QCOMPARE(windowsFileLines(w.dir() + QStringLiteral("RVar.ini")),
                 QStringList({QString::number(v.nbvrt), QStringLiteral("Белый"), QStringLiteral("Кухня"),
                              QDir::toNativeSeparators(databasePath(w.dirs().DbDir)), "1", "2", "3"}));
        QCOMPARE(l.starts.size(), 1);
        QCOMPARE(l.starts[0].program, program);
        // The report program runs in its own folder, not in ProgDir.
        QCOMPARE(l.starts[0].workDir, other.path());
    }

    void variantPassedToTheExternalProgram()
    {
        Workshop w;
        Dialogs d;
        RecordingLauncher l;
        QTemporaryDir other;
        const QString program = other.path() + QStringLiteral("/take.exe");
        // RPath.ini is written with CRLF endings; the program path follows the bracketed tag on
        // the fourth line.
        w.writeFile(QStringLiteral("RPath.ini"),
                    QStringLiteral("c:\\\r\nc:\\\r\n\r\n[Приемник]%1\r\n\r\n").arg(program).toUtf8());

        // With no KOD in RCNF there is no number from the external program yet, so the command
        // refuses with NoNumber.
        QCOMPARE(passVariantToExternalProgram(w.db(), w.dir(), QStringLiteral("V7")), PassOutcome::NoNumber);
        QCOMPARE(d.shown().last(),
                 QStringLiteral("Необходимо получить номер варианта раскроя из внешней программы и произвести его сарнело"));
        w.db().exec(QStringLiteral("update RCNF set KOD = 'V8'"));
        // KOD V8 does not match the passed V7, and the message names V8, the variant the user must
        // pick.
        QCOMPARE(passVariantToExternalProgram(w.db(), w.dir(), QStringLiteral("V7")), PassOutcome::OtherVariant);
        QCOMPARE(d.shown().last(), QStringLiteral("Необходимо выбрать вариант V8 и передать его во внешнюю программу"));
        QCOMPARE(passVariantToExternalProgram(w.db(), w.dir(), QStringLiteral("V8")), PassOutcome::ProgramMissing);
        QCOMPARE(d.shown().last(), externalProgramMissingMessage(program));
        // The prefix is checked on its own so that the wording of externalProgramMissingMessage
        // stays fixed.
        QVERIFY(d.shown().last().startsWith(
            QStringLiteral("Проверьте в режиме ПАРАМЕТРЫ программы настройку и наличии файла внешней программ ")));
        QVERIFY(l.starts.isEmpty());

        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(passVariantToExternalProgram(w.db(), w.dir(), QStringLiteral("V8")), PassOutcome::Started);
        QCOMPARE(l.starts.size(), 1);
        QCOMPARE(l.starts[0].program, program);
        QCOMPARE(l.starts[0].workDir, other.path());
    }

    void printoutsReceiveTheirVariant()
    {
        Workshop w;
        Dialogs d;
        QTemporaryDir log;
        const QString logPath = log.path() + QStringLiteral("/calls.txt");
        // The fake plug-in appends one pipe-separated line per call to the file named by this
        // variable; it is unset at the end so later tests do not write to the log.
        qputenv("SARNELO_FAKE_PLUGIN_LOG", logPath.toLocal8Bit());
        for (const char* lib : {"Listovka", "Otchetnik", "Perenos"})
            QVERIFY(QFile::copy(QStringLiteral(FAKE_PLUGIN), pluginFileName(w.dir(), QLatin1String(lib))));
        const QString db = w.dirs().DbDir;

        // RasCol 0..2 pass the tree's variant (0 for the root), 3 the section's.
        struct Case {
            int rasCol;
            qint64 selected;
            const char* line;
        };
        const Case cases[] = {
            {0, 0, "ShowFmPrintKr1|%1|%1|0|7|1"},
            {1, 4, "ShowFmPrintKr2|%1|%1|4|7|1"},
            {2, 0, "ShowFmPrintKr5|%1|%1|0|7|1"},
            {3, 0, "ShowFmPrintKr7|%1|%1|4|7|1"},
        };
        for (const Case& c : cases) {
            // The log is removed before each case so that the comparison sees only that case's
            // call.
            QFile::remove(logPath);
            // For {3, 0}, the tree selection is 0 but the logged variant is 4, the fifth argument,
            // because RasCol 3 takes the section's variant; the fake returns 1, which comes back
            // as the result.
            QCOMPARE(printCuttingMaps(w.dir(), db, c.rasCol, c.selected, 4, 7, 2), std::optional<int>(1));
            QCOMPARE(readLines(logPath), QStringList{QString::fromLatin1(c.line).arg(db)});
        }
        // A section without sheets is printed with the variant layout only.
        const int shown = int(d.shown().size());
        QFile::remove(logPath);
        // With 0 sheets used, RasCol 1 is refused with the not-calculated message and gives
        // nullopt.
        QCOMPARE(printCuttingMaps(w.dir(), db, 1, 0, 4, 7, 0), std::nullopt);
        QCOMPARE(d.shown().last(), sectionNotCalculatedMessage());
        // RasCol 3 still prints with 0 sheets and adds no message, so the count is only one more
        // than before.
        QCOMPARE(printCuttingMaps(w.dir(), db, 3, 0, 4, 7, 0), std::optional<int>(1));
        QCOMPARE(int(d.shown().size()), shown + 1);

        QFile::remove(logPath);
        printBlockMaps(w.dir(), db, 0, 7);
        printVariantReports(w.dir(), db, 4, 7);
        exportVariants(w.dir(), db, 1, 4);
        // The three calls are logged in order; the export line has its own field layout, with
        // empty fields after the path.
        QCOMPARE(readLines(logPath), QStringList({QStringLiteral("ShowFmPrintKr3|%1|%1|0|7|1").arg(db),
                                                  QStringLiteral("ShowFmPrintVar|%1|%1|4|7|1").arg(db),
                                                  QStringLiteral("ShowFmPerenos|%1||||0|1|4|0|0").arg(db)}));

        // Without the libraries nothing happens, silently.
        QTemporaryDir empty;
        // In a folder without the libraries both calls return nullopt and show no dialog, which
        // keeps the count unchanged.
        QCOMPARE(printCuttingMaps(empty.path(), db, 0, 0, 4, 7, 2), std::nullopt);
        QCOMPARE(exportVariants(empty.path(), db, 0, 4), std::nullopt);
        QCOMPARE(int(d.shown().size()), shown + 1);
        qunsetenv("SARNELO_FAKE_PLUGIN_LOG");
    }
};

SARNELO_TEST_CLASS(TestVariantCommands);
#include "test_variant_commands.moc"
