// The settings row and the dialog "Общие параметры раскроя": the repair and
// reading of DialogDet, RPath.ini, the formats of the numbers, the refusal
// of a number that is not one, and the prototype-library macros.

#include "Fixture.h"
#include "support/QtTestMain.h"

#include "common/DialogService.h"
#include "database/Directories.h"
#include "database/Parameters.h"
#include "main_window/ParametersDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "support/WindowsFileLines.h"

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Tests the settings row RCNF and the parameters dialog against a Workshop database. It covers
// repairing and decoding the 25-character DialogDet string and reading and writing RPath.ini lines
// of the form [form]program. It also covers formatting each numeric field, and refusing bad or
// out-of-range numbers and over-long texts without writing anything. On the dialog it checks
// focus, the Escape question and dependent controls. writeFile, settingsRow and dirsOf prepare
// files, snapshot the whole RCNF row for before-and-after comparisons, and build the folders the
// dialog loads from. The last test covers connectPrototypeLibrary's macro files.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QVariantList settingsRow(const Database& db)
{
    // Takes the value of each column of the row the record set is on, in column order, so a
    // comparison catches a change in any column.
    RecordSet rs = db.select("select * from RCNF");
    QVariantList out;
    for (const QString& c : rs.columns())
        out << rs.value(c);
    return out;
}

AppDirs dirsOf(const Workshop& w)
{
    AppDirs d;
    // w.dir() ends with a slash, so DataDir becomes its DB_SYS/ subfolder; HomeDir is left as
    // AppDirs holds it by default.
    d.ProgDir = w.dir();
    d.DataDir = w.dir() + "DB_SYS/";
    d.DbDir = w.dir();
    return d;
}

} // namespace

class TestParameters : public QObject {
    Q_OBJECT
private slots:
    void dialogDetIsRepaired()
    {
        struct Case {
            QString stored;
            QString repaired;
        };
        // Twenty characters is the one length in these cases that is padded: five '0' are
        // appended, while 25 or 30 characters are kept and 0, 4, 21 or 24 characters are replaced
        // by 25 '0'.
        const QString twenty = "10110011100000000001";
        const Case cases[] = {
            {twenty, twenty + "00000"},
            {QString(25, '1'), QString(25, '1')},
            {QString(30, '1'), QString(30, '1')},
            {"1011", QString(25, '0')},
            {QString(24, '1'), QString(25, '0')},
            {QString(21, '1'), QString(25, '0')},
            {"", QString(25, '0')},
        };
        for (const Case& c : cases)
            QCOMPARE(repairedDialogDet(c.stored), c.repaired);

        // Both the repair on the database and the read afterwards give the padded string.
        Workshop w;
        w.db().exec("update RCNF set DialogDet=?", {twenty});
        QCOMPARE(repairDialogDet(w.db()), twenty + "00000");
        QCOMPARE(readDialogDet(w.db()), twenty + "00000");
    }

    void dialogDetPositionsReadAndWriteBack()
    {
        // Position p of the choices reads character p - 1: 'x' and '1' at positions 1 and 2, '1'
        // at 6, '3' at 7 and '1' at 10 all read as 1, '2' at 19 reads as 2, and '1' at 22 reads as
        // 0.
        QString dd(25, '0');
        dd[0] = 'x';
        dd[1] = '1';
        dd[5] = '1';
        dd[6] = '3';
        dd[9] = '1';
        dd[18] = '2';
        dd[21] = '1';
        const DialogChoices c = dialogChoicesFrom(dd);
        const int expected[26] = {0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
        for (int p = 1; p <= 25; ++p)
            QVERIFY2(c[p] == expected[p], qPrintable(QString("position %1").arg(p)));
        // '3' at position 5 is kept as 3, so that position offers at least four entries.
        QCOMPARE(dialogChoicesFrom(QString(4, '0') + "3" + QString(20, '0'))[5], 3);
        // A digit beyond the choice, or no digit, selects the first entry:
        // the string keeps its 25 characters.
        for (const char* bad : {"9", "a", "4"}) {
            // '4' is one past the '3' that position 5 keeps, and '7' is past the '2' that position
            // 19 keeps.
            const QString s = QString(4, '0') + bad + QString(13, '0') + "7" + QString(6, '0');
            const DialogChoices b = dialogChoicesFrom(s);
            QCOMPARE(b[5], 0);
            QCOMPARE(b[19], 0);
            QCOMPARE(dialogDetFrom(b).size(), 25);
        }
        QString valid(25, '1');
        valid[4] = '3';
        valid[18] = '2';
        QString written = valid;
        written.replace(21, 3, "000");      // positions 22 to 24 are always "0"
        QCOMPARE(dialogDetFrom(dialogChoicesFrom(valid)), written);
        // Position 1 holds '1' and is on; position 5 holds '3' and is not; a one-character string
        // has no position 25, which reads as off.
        QVERIFY(dialogSwitchOn(valid, 1));
        QVERIFY(!dialogSwitchOn(valid, 5));
        QVERIFY(!dialogSwitchOn("1", 25));
    }

    void rpathLinesCarryTheirBracketedPrefix()
    {
        struct Case {
            QString line;
            QString form;
            QString program;
        };
        // A line is [form]program; with no leading bracket the form is empty, and each case is
        // written back to the same line.
        const Case cases[] = {
            {"[Расчет]C:\\prog\\num.exe", "Расчет", "C:\\prog\\num.exe"},
            {"C:\\prog\\num.exe", "", "C:\\prog\\num.exe"},
            {"", "", ""},
        };
        for (const Case& c : cases) {
            const ExternalProgram p = parseRPathLine(c.line);
            QCOMPARE(p.form, c.form);
            QCOMPARE(p.program, c.program);
            QCOMPARE(rpathLine(p), c.line);
        }
        // A closing bracket without an opening one still splits off the form.
        QCOMPARE(parseRPathLine("form]prog").form, QString("form"));

        QTemporaryDir dir;
        ExternalPrograms read;
        // With no RPath.ini the read fails and the first entry is left empty.
        QVERIFY(!readRPath(dir.path(), &read));
        QCOMPARE(read[0], ExternalProgram{});
        const ExternalPrograms programs = {ExternalProgram{"Форма", "/usr/bin/num"}, ExternalProgram{"", "take"},
                                           ExternalProgram{"dbf", ""}};
        // A file written in another case is the same file.
        writeFile(dir.path() + "/rpath.ini", "a\r\nb\r\nold\r\n");
        QVERIFY(writeRPath(dir.path(), programs));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"rpath.ini"});
        QCOMPARE(windowsFileLines(dir.path() + "/rpath.ini"),
                 QStringList({"c:\\", "c:\\", "[Форма]/usr/bin/num", "take", "[dbf]"}));
        QVERIFY(readRPath(dir.path(), &read));
        QCOMPARE(read, programs);
    }

    void numbersAreShownInTheirPictures()
    {
        Workshop w;
        // Each value is shown in its field's format: Lrez with three integer digits and one
        // decimal, Lkr rounded to two decimals (12.345 to 12.35), MinS to six (0.1234567 to
        // 0.123457), the others as stored.
        w.db().exec("update RCNF set Lrez=4, Lkr=12.345, MinS=0.1234567, MinSize=50, Kof=220, DeltaKG1=30.5");
        const ParameterValues v = loadParameters(w.db(), w.dir());
        QCOMPARE(v.number(NumericField::Lrez), QString("004.0"));
        QCOMPARE(v.number(NumericField::Lkr), QString("12.35"));
        QCOMPARE(v.number(NumericField::MinS), QString("0.123457"));
        QCOMPARE(v.number(NumericField::MinSize), QString("50"));
        QCOMPARE(v.number(NumericField::Kof), QString("220"));
        QCOMPARE(v.number(NumericField::DeltaKG1), QString("30.5"));
        QCOMPARE(v.macPath, QString("Ras2"));
    }

    void aNumberThatIsNotOneIsRefusedAndNothingIsSaved()
    {
        struct Case {
            NumericField field;
            QString text;
            QString message;
        };
        // Each message names the field by its label. Text that does not parse is not a number,
        // including an empty text, 1e and the letter O in 2O. A fraction in an integer field is
        // not an integer. A parsed number outside the field's range gives that range, as 1e12 does
        // for Lkr's 0 to 100.
        const Case cases[] = {
            {NumericField::Lrez, "2O", "Значение поля «Ширина реза» не является числом"},
            {NumericField::Lkr, "", "Значение поля «Отход по краю листа» не является числом"},
            {NumericField::MinS, "0.5 кв", "Значение поля «Минимальная площадь» не является числом"},
            {NumericField::DeltaKG2, "1e", "Значение поля «По ширине для криволин. детали» не является числом"},
            {NumericField::Kof, "220.5", "Значение поля «Коэф-т корректировки отчета» не является целым числом"},
            // Numbers outside the settings' ranges.
            {NumericField::Lrez, "-5", "Значение поля «Ширина реза» должно быть от 0 до 50"},
            {NumericField::Lkr, "1e12", "Значение поля «Отход по краю листа» должно быть от 0 до 100"},
            {NumericField::MinSize, "-1", "Значение поля «Минимальный размер стороны детали» должно быть от 1 до 100000"},
            {NumericField::DeltaG1, "100.5", "Значение поля «По длине детали» должно быть от 0 до 100"},
            {NumericField::Kof, "0", "Значение поля «Коэф-т корректировки отчета» должно быть целым числом от 1 до 10000"},
            {NumericField::BestTime, "0", "Значение поля «Время поиска наилучшего раскроя» должно быть от 0.1 до 3600"},
            {NumericField::BookSheets, "0", "Значение поля «Листов в пакете» должно быть целым числом от 1 до 10"},
            {NumericField::BookSheets, "11", "Значение поля «Листов в пакете» должно быть целым числом от 1 до 10"},
            {NumericField::BookSheets, "2.5", "Значение поля «Листов в пакете» не является целым числом"},
        };
        Workshop w;
        const QVariantList before = settingsRow(w.db());
        for (const Case& c : cases) {
            // Values are loaded afresh for each case, and a text field and an outside program are
            // changed as well, so the checks below show that a refusal writes neither the row nor
            // RPath.ini.
            ParameterValues v = loadParameters(w.db(), w.dir());
            v.kod = "changed";
            v.external[0] = ExternalProgram{"f", "p"};
            v.number(c.field) = c.text;
            const SaveOutcome out = saveParameters(w.db(), w.dir(), v);
            QVERIFY(!out.saved);
            QVERIFY(out.badNumber);
            QCOMPARE(out.field, c.field);
            QCOMPARE(out.message, c.message);
            QCOMPARE(settingsRow(w.db()), before);
            QVERIFY(!QFile::exists(w.dir() + "RPath.ini"));
        }
    }

    void aTextTooLongForItsColumnIsRefused()
    {
        Workshop w;
        const QVariantList before = settingsRow(w.db());
        ParameterValues v = loadParameters(w.db(), w.dir());
        // 151 characters, one over the 150 the message names.
        v.prnPath = QString(151, 'p');
        const SaveOutcome out = saveParameters(w.db(), w.dir(), v);
        QVERIFY(!out.saved);
        QCOMPARE(out.message, QString("Текст поля «Модуль печати дополнительных отчетов» длиннее 150 символов"));
        QCOMPARE(settingsRow(w.db()), before);
        QVERIFY(!QFile::exists(w.dir() + "RPath.ini"));
    }

    void savingWritesTheRowAndRPath()
    {
        Workshop w;
        const QVariantList before = settingsRow(w.db());
        ParameterValues v = loadParameters(w.db(), w.dir());
        QVERIFY(saveParameters(w.db(), w.dir(), v).saved);
        QCOMPARE(settingsRow(w.db()), before);     // what was loaded is saved unchanged

        v.number(NumericField::Lrez) = "4.5";
        v.number(NumericField::Kof) = "180";
        v.kod = "V-77";
        v.chArc4 = true;
        v.rasCol = 3;
        v.clrDet = 0x123456;
        v.fntOst = 1;
        // The choices set are positions 5, 7, 9, 19 and 25, so DialogDet gets '2' as its fifth
        // character, '1' as its seventh, ninth, nineteenth and last, and '0' at the others.
        v.dialog[5] = 2;
        v.dialog[7] = 1;
        v.dialog[9] = 1;
        v.dialog[19] = 1;
        v.dialog[25] = 1;
        v.external[1] = ExternalProgram{"Передача", "/opt/take"};
        const SaveOutcome out = saveParameters(w.db(), w.dir(), v);
        QVERIFY(out.saved);
        QVERIFY(out.message.isEmpty());
        RecordSet cnf = w.db().select("select * from RCNF");
        QCOMPARE(cnf.d("Lrez"), 4.5);
        QCOMPARE(cnf.i("Kof"), 180);
        QCOMPARE(cnf.str("KOD"), QString("V-77"));
        QCOMPARE(cnf.b("ChArc4"), true);
        QCOMPARE(cnf.i("RasCol"), 3);
        QCOMPARE(cnf.i("ClrDet"), 0x123456);
        QCOMPARE(cnf.i("FntOst"), 1);
        QCOMPARE(cnf.str("DialogDet"), QString("0000201010000000001000001"));
        QCOMPARE(windowsFileLines(w.dir() + "RPath.ini"), QStringList({"c:\\", "c:\\", "", "[Передача]/opt/take", ""}));
    }

    void theDialogRefusesABadNumberAndFocusesIt()
    {
        Workshop w;
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        ParametersDialog dialog;
        AppDirs dirs = dirsOf(w);
        QVERIFY(dialog.load(w.db(), dirs));
        // The loaded Lrez of 20 is shown with three integer digits and one decimal.
        QCOMPARE(dialog.numberEdit(NumericField::Lrez)->text(), QString("020.0"));
        // Another page is shown before saving, so the check below proves that a refusal switches
        // to page 0 and focuses the refused field.
        dialog.tabs()->setCurrentIndex(4);
        const QVariantList before = settingsRow(w.db());
        dialog.numberEdit(NumericField::Lrez)->setText("двадцать");
        auto* save = dialog.findChild<QPushButton*>("btnSave");
        QVERIFY(save);
        QCOMPARE(save->text(), QString("&Записать"));
        save->click();
        // One message, with the row and RPath.ini untouched: the refusal stops the save before
        // anything is written.
        QCOMPARE(dialogs.shown, QStringList{"Значение поля «Ширина реза» не является числом"});
        QCOMPARE(dialog.focusWidget(), dialog.numberEdit(NumericField::Lrez));
        QCOMPARE(dialog.tabs()->currentIndex(), 0);
        QCOMPARE(settingsRow(w.db()), before);
        QVERIFY(!QFile::exists(w.dir() + "RPath.ini"));

        // A number out of its range: the same refusal, the field's range in its tip.
        dialog.numberEdit(NumericField::Lrez)->setText("3.2");
        dialog.numberEdit(NumericField::Lkr)->setText("-5");
        dialog.tabs()->setCurrentIndex(4);
        save->click();
        QCOMPARE(dialogs.shown.last(), QString("Значение поля «Отход по краю листа» должно быть от 0 до 100"));
        QCOMPARE(dialog.focusWidget(), dialog.numberEdit(NumericField::Lkr));
        QCOMPARE(dialog.tabs()->currentIndex(), 0);
        QCOMPARE(dialog.numberEdit(NumericField::Lkr)->toolTip(), QString("от 0 до 100"));
        QCOMPARE(settingsRow(w.db()), before);

        dialog.numberEdit(NumericField::Lkr)->setText("20");
        dialog.findChild<QLineEdit*>("EKOD")->setText("K-9");
        save->click();
        // No further message: both numbers are accepted, the row gets Lrez 3.2 and KOD K-9, and
        // RPath.ini is created.
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(w.db().scalar("select Lrez from RCNF").toDouble(), 3.2);
        QCOMPARE(w.db().scalar("select KOD from RCNF").toString(), QString("K-9"));
        QVERIFY(QFile::exists(w.dir() + "RPath.ini"));
    }

    void escapeAsksBeforeEditsAreThrownAway()
    {
        Workshop w;
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        ParametersDialog dialog;
        AppDirs dirs = dirsOf(w);
        QVERIFY(dialog.load(w.db(), dirs));
        dialog.show();
        // Nothing changed: Escape closes without a question.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialogs.shown.isEmpty());

        const QVariantList before = settingsRow(w.db());
        dialog.show();
        dialog.numberEdit(NumericField::Lrez)->setText("4");
        // Cancel keeps the dialog open with the edit still in its field; No, after the exit
        // button, closes it and leaves the row as it was.
        dialogs.answers = {Answer::Cancel};
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialogs.shown, QStringList{"Параметры изменены. Записать изменения?"});
        QCOMPARE(dialog.numberEdit(NumericField::Lrez)->text(), QString("4"));
        dialogs.answers = {Answer::No};
        dialog.findChild<QPushButton*>("btnExit")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(settingsRow(w.db()), before);

        // Opened again: the edit is gone. A refused number keeps the dialog
        // open; "Да" writes what is right.
        QVERIFY(dialog.load(w.db(), dirs));
        dialog.show();
        QCOMPARE(dialog.numberEdit(NumericField::Lrez)->text(), QString("020.0"));
        dialog.numberEdit(NumericField::Lrez)->setText("четыре");
        dialogs.answers = {Answer::Yes};
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialogs.shown.last(), QString("Значение поля «Ширина реза» не является числом"));
        dialog.numberEdit(NumericField::Lrez)->setText("4");
        dialogs.answers = {Answer::Yes};
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(w.db().scalar("select Lrez from RCNF").toDouble(), 4.0);
        // Written: the next Escape has nothing to ask.
        const int asked = int(dialogs.shown.size());
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(int(dialogs.shown.size()), asked);
    }

    // An installed program cannot write into its program folder: RPath.ini is
    // read and written in the folder its data lives in.
    void anInstalledProgramKeepsRPathWithItsData()
    {
        Workshop w;
        QTemporaryDir program;
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        ParametersDialog dialog;
        AppDirs dirs = dirsOf(w);
        // ProgDir is a separate empty folder and HomeDir the workshop folder; saving with nothing
        // changed shows no message and writes RPath.ini only in HomeDir.
        dirs.ProgDir = program.path() + '/';
        dirs.HomeDir = w.dir();
        QVERIFY(dialog.load(w.db(), dirs));
        dialog.findChild<QPushButton*>("btnSave")->click();
        QCOMPARE(dialogs.shown, QStringList{});
        QVERIFY(QFile::exists(w.dir() + "RPath.ini"));
        QVERIFY(!QFile::exists(program.path() + "/RPath.ini"));
    }

    void dependentControlsFollowTheirSwitches()
    {
        Workshop w;
        // DialogDet has '1' at positions 7 and 17 only. Position 7 shows checksPanel and position
        // 17 the third outside program's row, while position 18, at '0', hides the fourth row.
        w.db().exec("update RCNF set DialogDet=?", {QString("0000001000000000100000000")});
        // Written with bare line feeds; its third line fills the third row's form and program
        // fields.
        writeFile(w.dir() + "RPath.ini", "c:\\\nc:\\\n[Номер]C:\\num.exe\n\n\n");
        ParametersDialog dialog;
        AppDirs dirs = dirsOf(w);
        // With UseCbdPath set, edTrelmRun is expected disabled and edProgPath to show the workshop
        // folder in native separators, lower-cased.
        dirs.UseCbdPath = true;
        dialog.load(w.db(), dirs);
        // Shown or hidden by the dialog itself (the page may be another tab).
        const auto visible = [&](const char* name) { return !dialog.findChild<QWidget*>(name)->isHidden(); };
        QVERIFY(visible("checksPanel"));
        QVERIFY(visible("externalRow3"));
        QVERIFY(!visible("externalRow4"));
        QCOMPARE(dialog.findChild<QLineEdit*>("EFORM3")->text(), QString("Номер"));
        QCOMPARE(dialog.findChild<QLineEdit*>("EPRIL3")->text(), QString("C:\\num.exe"));
        // Changing a choice updates the dependent controls at once.
        dialog.dialogChoice(7)->setCurrentIndex(0);
        QVERIFY(!visible("checksPanel"));
        dialog.dialogChoice(18)->setCurrentIndex(1);
        QVERIFY(visible("externalRow4"));
        QVERIFY(!dialog.findChild<QLineEdit*>("edTrelmRun")->isEnabled());
        QCOMPARE(dialog.findChild<QLineEdit*>("edProgPath")->text(), QDir::toNativeSeparators(w.dir()).toLower());

        auto* arc3 = dialog.findChild<QCheckBox*>("CBARC3");
        auto* arc4 = dialog.findChild<QCheckBox*>("CBARC4");
        // CBARC4 is enabled only while CBARC3 is checked. Unchecking CBARC3 also unchecks CBARC4,
        // and checking it again enables CBARC4 but leaves it unchecked.
        arc3->setChecked(true);
        arc4->setChecked(true);
        QVERIFY(arc4->isEnabled());
        arc3->setChecked(false);
        QVERIFY(!arc4->isChecked());
        QVERIFY(!arc4->isEnabled());
        arc3->setChecked(true);
        QVERIFY(arc4->isEnabled());
        QVERIFY(!arc4->isChecked());
    }

    void prototypeLibraryGetsItsMacros()
    {
        QTemporaryDir lib, data;
        // A Windows-style program folder, whatever the host system.
        const QString progDir = "C:\\Sarnelo\\";
        // The program's own sarnelo.mac, with two lines naming TRELMRAS in different letter cases.
        writeFile(data.path() + "/sarnelo.mac", "begin\r\nfn=\"c:\\old\\TRELMRAS.DBF\"\r\nopen TrelmRas now\r\nend\r\n");
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // First connection: the macro is copied to the library, with two messages. start_r.mac
        // gets one execute line for the program file with each backslash doubled. Both TRELMRAS
        // lines come out as the same fn line pointing at the lower-case trelmras.dbf in progDir,
        // and Xname1.buf in the data folder gets the same lines.
        QVERIFY(connectPrototypeLibrary(lib.path(), progDir, data.path()));
        QCOMPARE(dialogs.shown, QStringList({QString::fromUtf8(kMacroCopiedMessage), QString::fromUtf8(kMacrosAddedMessage)}));
        QCOMPARE(windowsFileLines(lib.path() + "/start_r.mac"),
                 QStringList{"execute \"C:\\\\Sarnelo\\\\" + programFileName() + "\";"});
        const QStringList expected = {"begin", "fn=\"C:\\\\Sarnelo\\\\trelmras.dbf\"",
                                      "fn=\"C:\\\\Sarnelo\\\\trelmras.dbf\"", "end"};
        QCOMPARE(windowsFileLines(lib.path() + "/sarnelo.mac"), expected);
        QCOMPARE(windowsFileLines(data.path() + "/Xname1.buf"), expected);

        // A library that has its macro keeps it (rewritten again), with one message.
        dialogs.shown.clear();
        QVERIFY(connectPrototypeLibrary(lib.path(), progDir, data.path()));
        QCOMPARE(dialogs.shown, QStringList{QString::fromUtf8(kMacrosAddedMessage)});
        QCOMPARE(windowsFileLines(lib.path() + "/sarnelo.mac"), expected);

        // Neither the library nor the program has the macro.
        QTemporaryDir emptyLib, emptyData;
        dialogs.shown.clear();
        // The call fails with one message, a read error.
        QVERIFY(!connectPrototypeLibrary(emptyLib.path(), progDir, emptyData.path()));
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown[0].startsWith("Ошибка ввода-вывода: не удалось прочитать файл"));
    }
};

SARNELO_TEST_CLASS(TestParameters);
#include "test_parameters.moc"
