// The cutting run dialog: its checks, the stop honoured between two kinds
// with its question, the method panel, the remembered choices, the external
// variant number, and what it hands the main window and the browser.

#include "support/QtTestMain.h"
#include "Workshop.h"

#include "cutting/dialog/CuttingRunDialog.h"
#include "variants/VariantBrowser.h"

#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// The exact question the dialog asks when "СТОП ..." is pressed during a run. stopBetweenKinds
// compares it with the recorded messages letter for letter, so any change to the dialog's wording,
// spacing included, fails that test.
const QString kStopQuestion = QStringLiteral(
    "ВНИМАНИЕ!!! Процедура раскроя не завершена. Данный вариант расчитан  не поностью. Прервать операцию раскроя?");

// Two kinds, each with parts and a sheet.
struct Fixture {
    // Declared before the dialog because members are built in declaration order, and the dialog's
    // initializer reads w.db() and w.dirs().
    Workshop w;
    // The tests read the messages the dialog showed from d.shown(), and queue the replies to its
    // questions with d.answer().
    Dialogs d;
    CuttingRunDialog dialog{w.db(), w.dirs()};
    // Each (variant number, name) pair the dialog passes to the browser opener. The tests expect
    // exactly one per finished run, with number 0 when nothing was calculated.
    QVector<std::pair<qint64, QString>> browserOpened;
    // The host callbacks and the browser opening, recorded in the order they happen, so a test can
    // compare the whole sequence, such as freeze, thaw, browser, reload.
    QStringList hostCalls;

    Fixture()
    {
        // Parts and a sheet of the default kind, then parts and a sheet of greyKind(). A full run
        // therefore cuts two kinds one after the other, and that gap between them is where
        // stopBetweenKinds presses its stop.
        w.part(600, 400, 4);
        w.sheet(2800, 2070, 2);
        w.part(500, 300, 3, greyKind());
        w.sheet(2800, 2070, 1, greyKind());
        // The opener is replaced by a recorder, so no browser window is built and the tests can
        // see what the dialog handed over.
        dialog.setBrowserOpener([this](qint64 nbvr, const QString& name) {
            browserOpened.append({nbvr, name});
            hostCalls << QStringLiteral("browser");
        });
        // This host has no filters callback. setFilters replaces it as a whole, so after that call
        // maximize and resetKindFilters are no longer set.
        CuttingRunHost host;
        host.freezeLists = [this](bool on) { hostCalls << (on ? QStringLiteral("freeze") : QStringLiteral("thaw")); };
        host.maximize = [this] { hostCalls << QStringLiteral("maximize"); };
        host.reloadLists = [this] { hostCalls << QStringLiteral("reload"); };
        host.resetKindFilters = [this] { hostCalls << QStringLiteral("reset"); };
        dialog.setHost(host);
    }
    // Installs a new host whose filters callback returns the given RunFilters. Only freeze/thaw
    // and reload are recorded afterwards, so aKindRunByTheMainWindowsFilters sees no "maximize".
    // The browser opener is not touched.
    void setFilters(const RunFilters& filters)
    {
        CuttingRunHost host;
        host.filters = [filters] { return filters; };
        host.freezeLists = [this](bool on) { hostCalls << (on ? QStringLiteral("freeze") : QStringLiteral("thaw")); };
        host.reloadLists = [this] { hostCalls << QStringLiteral("reload"); };
        dialog.setHost(host);
    }
    // Each calculated kind adds one RVRT row. A run of the single МДФ kind gives 1, and a run
    // stopped after the first of two kinds gives 1 instead of 2.
    int sections() const { return w.count(QStringLiteral("select count(*) from RVRT")); }
    // The resting state expected after every run or refused start: run button shown, stop hidden,
    // exit enabled, and no run in progress.
    bool idle() const
    {
        return !dialog.runButton()->isHidden() && dialog.stopButton()->isHidden() && dialog.exitButton()->isEnabled() &&
               !dialog.isRunning();
    }
};

} // namespace

class TestCuttingRunDialog : public QObject {
    Q_OBJECT
private slots:
    // The captions, the starting values (express on, threshold 95, coefficient 10), and which
    // controls the choices enable or hide.
    void captionsAndDefaults()
    {
        Fixture f;
        QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Сарнело варианта"));
        QCOMPARE(f.dialog.runButton()->text(), QStringLiteral("Произвести сарнело..."));
        QCOMPARE(f.dialog.stopButton()->text(), QStringLiteral("СТОП ..."));
        QCOMPARE(f.dialog.exitButton()->text(), QStringLiteral("Выход"));
        QVERIFY(f.dialog.stopButton()->isHidden());
        QVERIFY(f.dialog.express()->isChecked());
        QCOMPARE(f.dialog.threshold()->value(), 95);
        QCOMPARE(f.dialog.coefficient()->value(), 10);
        QCOMPARE(f.dialog.materialStatus()->itemText(1), QStringLiteral("Листы     "));
        QCOMPARE(f.dialog.method()->itemText(2), QStringLiteral("Смешанный  сарнело"));
        QCOMPARE(f.dialog.sheetOrder()->itemText(1), QStringLiteral("с наибольшего по  ДЛИНЕ"));
        QVERIFY(!f.dialog.linearMethod()->isEnabled());
        QVERIFY(!f.dialog.remnantDirection()->isEnabled());
        // The remnant direction is enabled only while remnants are checked; the second loaded
        // dialog in rememberedChoicesAreSavedAndLoaded checks the same.
        f.dialog.remnants()->setChecked(true);
        QVERIFY(f.dialog.remnantDirection()->isEnabled());

        // The method panel: the threshold for methods 0 and 1, the coefficient for 2.
        for (int method : {0, 1, 2}) {
            f.dialog.method()->setCurrentIndex(method);
            // Exactly one of the threshold and coefficient panels shows for the first three
            // methods. For these entries the combo index equals options().method.
            QCOMPARE(f.dialog.thresholdPanel()->isHidden(), method == 2);
            QCOMPARE(f.dialog.coefficientPanel()->isHidden(), method != 2);
            QVERIFY(f.dialog.searchTimePanel()->isHidden());
            QCOMPARE(f.dialog.options().method, method);
            // While the search time panel is hidden, options() reports no time limit at all.
            QCOMPARE(f.dialog.options().timeLimit, 0.0);
        }
        // The fourth entry is the best-yield method 4, which needs neither but
        // its search time, the settings' 3 s unless changed.
        QCOMPARE(f.dialog.method()->itemText(3), QStringLiteral("Наилучший раскрой"));
        f.dialog.method()->setCurrentIndex(3);
        QVERIFY(f.dialog.thresholdPanel()->isHidden());
        QVERIFY(f.dialog.coefficientPanel()->isHidden());
        QVERIFY(!f.dialog.searchTimePanel()->isHidden());
        QCOMPARE(f.dialog.options().method, 4);
        QCOMPARE(f.dialog.options().timeLimit, 3.0);
        f.dialog.searchTime()->setValue(0);
        // A search time of 0 still gives a limit of 0.1 s, so method 4 is never run with no time.
        QCOMPARE(f.dialog.options().timeLimit, 0.1);
        // Checking "Экспресс сарнело" resets the main window's kind filters.
        f.dialog.express()->setChecked(false);
        // Unchecking records nothing; only the check that follows calls resetKindFilters.
        // hostCalls holds the single "reset".
        f.dialog.express()->setChecked(true);
        QCOMPARE(f.hostCalls, QStringList{QStringLiteral("reset")});
    }

    void failedChecksAreLoggedAndNothingIsStored()
    {
        // One refused start: the name typed, whether express is on, the main window's filters, and
        // the log line the refusal must write.
        struct Case {
            const char* name;
            bool express;
            RunFilters filters;
            const char* expected;
        };
        // The first four cases run without express, so the filters are checked in order: type,
        // then material, then thickness ("Все" counts as none chosen), then whether that kind has
        // any parts. The last two run with express, where the name is checked: spaces alone count
        // as no name, and an archived variant's name is refused.
        const Case cases[] = {
            {"V", false, {}, "Внимание ! Не указан тип материала !!! "},
            {"V", false, {"ЛДСП", "Все", "16", "Все"}, "Внимание ! Не указан материал !!! "},
            {"V", false, {"ЛДСП", "Белый", "Все", "Все"}, "Внимание ! Не указана толщина материала !!! "},
            {"V", false, {"ЛДСП", "Белый", "18", "Все"}, "Внимание ! Нет деталей  указанного вида материала для раскроя !!! "},
            {"   ", true, {}, "Внимание ! Необходимо ввести наименование варианта!"},
            {"Архив", true, {}, "Внимание ! Вариант с названием [ Архив ] существует в архивном списке вариантов! "
                                "для пересчета переместите его в список текщих вариантов!  "},
        };
        for (const Case& c : cases) {
            Fixture f;
            // An archived variant named "Архив" for the last case to collide with. Its row is also
            // why a refused start must leave exactly one RVR row.
            f.w.db().exec(QStringLiteral("insert into RVR (VNAME, OV) values ('Архив', 1)"));
            f.setFilters(c.filters);
            f.dialog.express()->setChecked(c.express);
            f.dialog.nameEdit()->setText(QString::fromUtf8(c.name));
            f.dialog.runButton()->click();
            // The log is split into lines and the expected text must equal a whole line, trailing
            // spaces included.
            QVERIFY2(f.dialog.logText().split('\n').contains(QString::fromUtf8(c.expected)), c.expected);
            QVERIFY(!f.dialog.lastResult().started);
            QVERIFY(f.browserOpened.isEmpty());
            // A refusal writes no section and no variant, and leaves the buttons at rest.
            QCOMPARE(f.sections(), 0);
            QCOMPARE(f.w.count(QStringLiteral("select count(*) from RVR")), 1);
            QVERIFY(f.idle());
        }
    }

    // What went wrong is shown in a message before the browser covers the log.
    void aLongNameIsRefusedAndUnplacedOrFailedKindsAreSaidBeforeTheBrowser()
    {
        {
            Fixture f;
            // 31 characters, one over the limit of 30 the message names. The edit keeps all of
            // them, so the check happens only when the run starts.
            f.dialog.nameEdit()->setText(QString(31, QLatin1Char('N')));
            QCOMPARE(f.dialog.nameEdit()->text().size(), 31);    // nothing cut off silently
            f.dialog.runButton()->click();
            QVERIFY(!f.dialog.lastResult().started);
            QCOMPARE(f.d.shown(), QStringList{QStringLiteral("Наименование варианта длиннее 30 символов. Сократите "
                                                             "наименование.")});
            // Refused before anything is stored: there is not even an RVR row.
            QCOMPARE(f.w.count(QStringLiteral("select count(*) from RVR")), 0);
        }
        {
            Fixture f;
            // 3000 does not fit within the 2800 × 2070 sheet either way round, so this part stays
            // unplaced and the default kind reports it.
            f.w.part(3000, 3000, 1);      // larger than any sheet
            // A part of a kind that cannot be laid out: the kind's own kerf is below
            // zero, as a database written elsewhere may hold it (put into the row directly).
            f.w.part(500, 300, 1, greyKind());
            f.w.db().exec(QStringLiteral("update RGRP set CHGN = 1, LREZ = -4, LKR = 10 where MAT = 'Серый'"));
            qsizetype shownWhenTheBrowserOpened = -1;
            // Records how many messages had been shown at the moment the browser is opened. A
            // value of 2 proves that both warnings came before it.
            f.dialog.setBrowserOpener([&](qint64, const QString&) { shownWhenTheBrowserOpened = f.d.shown().size(); });
            f.dialog.nameEdit()->setText(QStringLiteral("V"));
            f.dialog.runButton()->click();
            QCOMPARE(f.d.shown().size(), 2);
            QCOMPARE(shownWhenTheBrowserOpened, 2);
            QVERIFY2(f.d.shown()[0].startsWith(QStringLiteral("Не рассчитаны виды материалов")), qPrintable(f.d.shown()[0]));
            // The second message lists the kinds with parts left over, each named by type,
            // material and thickness joined with "__".
            QVERIFY(f.d.shown()[1].startsWith(QStringLiteral("Остались неразмещенные детали:\nЛДСП__Белый__16 мм.")));
            QVERIFY(f.dialog.logText().contains(QStringLiteral("деталей не размещено 1")));
        }
    }

    void aKindRunByTheMainWindowsFilters()
    {
        Fixture f;
        // Type, material and thickness chosen in the main window, with the last filter left at
        // "Все". This picks the grey kind alone.
        f.setFilters({QStringLiteral("МДФ"), QStringLiteral("Серый"), QStringLiteral("19"), QStringLiteral("Все")});
        f.dialog.express()->setChecked(false);
        f.dialog.nameEdit()->setText(QStringLiteral("  Серый  "));
        f.dialog.runButton()->click();
        // The name is trimmed in the edit itself, and the browser receives the trimmed form as
        // well.
        QCOMPARE(f.dialog.nameEdit()->text(), QStringLiteral("Серый"));
        QStringList log = f.dialog.logText().split('\n');
        // The log opens with a heading, a rule of 135 dashes, and then the type, material and
        // thickness (with "мм.") of the kind being cut.
        QCOMPARE(log.mid(0, 5), QStringList({"Сарнело по виду материала", QString(135, '-'), "Тип      МДФ",
                                             "Материал Серый", "Толщина  19мм."}));
        QCOMPARE(f.sections(), 1);
        QCOMPARE(f.w.scalar(QStringLiteral("select TMAT from RVRT")).toString(), QStringLiteral("МДФ"));
        QCOMPARE(f.browserOpened.size(), 1);
        QCOMPARE(f.browserOpened[0].second, QStringLiteral("Серый"));
        // The lists are frozen for the run and thawed after it, and only then do the browser
        // opening and the reload follow. There is no "maximize", because the host from setFilters
        // has none.
        QCOMPARE(f.hostCalls, QStringList({"freeze", "thaw", "browser", "reload"}));
        // After the run the application's display name is the one shown here.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Сарнело 3"));
        QVERIFY(f.idle());
    }

    void stopBetweenKinds_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("Да: the run ends after the first kind") << true;
        QTest::newRow("Нет: the run goes on") << false;
    }
    void stopBetweenKinds()
    {
        QFETCH(bool, answerYes);
        Fixture f;
        f.dialog.nameEdit()->setText(QStringLiteral("Два вида"));
        // One queued reply, used by the single stop question.
        f.d.answer({answerYes ? Answer::Yes : Answer::No});
        bool pressed = false, runningWhenPressed = false;
        // The user presses "СТОП ..." while the first kind is being cut.
        QObject::connect(f.dialog.log(), &QPlainTextEdit::textChanged, &f.dialog, [&] {
            if (pressed || !f.dialog.logText().contains(QStringLiteral(" САРНЕЛО ПРОИЗВОДИТСЯ")))
                return;
            pressed = true;
            // A snapshot taken at the moment of the press: running, stop shown, run hidden, exit
            // disabled.
            runningWhenPressed = f.dialog.isRunning() && !f.dialog.stopButton()->isHidden() &&
                                 f.dialog.runButton()->isHidden() && !f.dialog.exitButton()->isEnabled();
            f.dialog.stopButton()->click();
        });
        f.dialog.runButton()->click();
        QVERIFY(pressed);
        QVERIFY(runningWhenPressed);
        QCOMPARE(f.d.shown(), QStringList{kStopQuestion});      // asked once, between the kinds
        QCOMPARE(f.dialog.lastResult().stopped, answerYes);
        // "Да" keeps only the section of the kind already cut; "Нет" lets the second kind be cut
        // too.
        QCOMPARE(f.sections(), answerYes ? 1 : 2);
        // With either answer the ЛДСП section is among those stored, because that kind is cut
        // first.
        QCOMPARE(f.w.scalar(QStringLiteral("select min(TMAT) from RVRT")).toString(), QStringLiteral("ЛДСП"));
        // The browser opens on the variant as far as it was calculated.
        QCOMPARE(f.browserOpened.size(), 1);
        // The stopped variant is stored, so the browser gets a real number rather than 0.
        QVERIFY(f.browserOpened[0].first != 0);
        QVERIFY(f.idle());
    }

    void nothingCalculatedStillOpensTheBrowser()
    {
        Fixture f;
        // TIP = 1 on every RGRP row leaves the run nothing to calculate, as the warning in the log
        // then confirms.
        f.w.db().exec(QStringLiteral("update RGRP set TIP = 1"));
        f.dialog.nameEdit()->setText(QStringLiteral("Пусто"));
        f.dialog.runButton()->click();
        QVERIFY(f.dialog.logText().contains(
            QStringLiteral("Внимание ! Вариант не был расчитан! Проверьте исходные данные по материалам и деталям! ")));
        QCOMPARE(f.browserOpened.size(), 1);
        // With nothing calculated the browser is still opened, but with number 0, and no RVR row
        // is written.
        QCOMPARE(f.browserOpened[0].first, 0);
        QCOMPARE(f.w.count(QStringLiteral("select count(*) from RVR")), 0);
    }

    void rememberedChoicesAreSavedAndLoaded()
    {
        Fixture f;
        // A real browser attached, with its map switch off. saveChoices also writes that switch,
        // as VRCMB2 = 0.
        VariantBrowser browser(f.w.db(), f.w.dirs());
        browser.setMapSwitch(false);
        f.dialog.setBrowser(&browser);
        f.dialog.materialStatus()->setCurrentIndex(4);
        f.dialog.method()->setCurrentIndex(2);
        f.dialog.remnants()->setChecked(true);
        f.dialog.remnantDirection()->setCurrentIndex(1);
        f.dialog.sheetOrder()->setCurrentIndex(2);
        f.dialog.searchTime()->setValue(12.5);
        f.dialog.bookSheets()->setValue(4);
        // The choices go into the RCNF row: material status, the method's combo index, remnants,
        // remnant direction, sheet order, the search time and the book.
        f.dialog.saveChoices();
        QCOMPARE(f.d.shown().last(), QStringLiteral("Параметры настройки метода раскроя сохранены."));
        RecordSet cnf = f.w.db().select(QStringLiteral("select * from RCNF"));
        QCOMPARE(cnf.i("RRCMB5"), 4);
        QCOMPARE(cnf.i("RRCMB6"), 2);
        QVERIFY(cnf.b("RRCBRasOst"));
        QCOMPARE(cnf.i("RRCMBRez"), 1);
        QCOMPARE(cnf.i("RRCBLists"), 2);
        QCOMPARE(cnf.i("VRCMB2"), 0);
        QCOMPARE(cnf.d("BestTime"), 12.5);
        QCOMPARE(cnf.i("BookSheets"), 4);

        // A second dialog on the same database starts from the stored values rather than its
        // defaults. With method 2 loaded, the threshold panel is hidden.
        CuttingRunDialog fresh(f.w.db(), f.w.dirs());
        fresh.loadRememberedChoices();
        const CuttingOptions o = fresh.options();
        QCOMPARE(o.materialStatus, 4);
        QCOMPARE(o.method, 2);
        QVERIFY(o.remnants);
        QCOMPARE(o.remnantDirection, 1);
        QCOMPARE(o.sheetOrder, 2);
        QVERIFY(fresh.remnantDirection()->isEnabled());
        QVERIFY(fresh.thresholdPanel()->isHidden());
        // Setting the status after loading overrides the remembered value.
        fresh.setMaterialStatus(1);
        QCOMPARE(fresh.options().materialStatus, 1);
        fresh.method()->setCurrentIndex(3);
        // The loaded 12.5 s becomes the limit as soon as the best-yield entry is chosen.
        QCOMPARE(fresh.options().timeLimit, 12.5);
        // The book beside the search time, for method 4 only (the others
        // count their cycles by the settings' book).
        QVERIFY(fresh.bookSheets()->parentWidget() == fresh.searchTimePanel());
        QCOMPARE(fresh.options().bookSheets, 4);
        QCOMPARE(fresh.bookSheets()->minimum(), 1);
        QCOMPARE(fresh.bookSheets()->maximum(), 10);
        fresh.method()->setCurrentIndex(0);
        // Away from method 4, options() carries 0 for the book.
        QCOMPARE(fresh.options().bookSheets, 0);
        // A screenshot of the method 4 panel is taken only when the variable names a folder; the
        // checks above do not depend on it.
        if (const QString shots = qEnvironmentVariable("SARNELO_WINDOW_SHOTS"); !shots.isEmpty()) {
            fresh.method()->setCurrentIndex(3);
            fresh.resize(1024, 700);
            fresh.show();
            QDir().mkpath(shots);
            fresh.grab().save(shots + QStringLiteral("/run_window_method4.png"));
        }
    }

    void openedByTheMainWindow()
    {
        Fixture f;
        f.dialog.nameEdit()->setText(QStringLiteral("old"));
        // With no name given, the previous text stays. false hides the external number button, and
        // the window opens without being modal.
        f.dialog.openFor(std::nullopt, false);
        QVERIFY(f.dialog.isVisible());
        QVERIFY(!f.dialog.isModal());
        QCOMPARE(f.dialog.nameEdit()->text(), QStringLiteral("old"));
        QVERIFY(f.dialog.externalNumberButton()->isHidden());
        // A given name replaces the text, and true shows the external number button.
        f.dialog.openFor(QStringLiteral("K-17"), true);
        QCOMPARE(f.dialog.nameEdit()->text(), QStringLiteral("K-17"));
        QVERIFY(!f.dialog.externalNumberButton()->isHidden());
        f.dialog.close();
    }

    void externalVariantNumber()
    {
        Fixture f;
        // l.starts collects each program start the dialog asks for, with its program and working
        // folder.
        RecordingLauncher l;
        // A number is there already: it must be finished first.
        f.w.db().exec(QStringLiteral("update RCNF set KOD = '77'"));
        f.dialog.takeExternalNumber();
        QCOMPARE(f.dialog.nameEdit()->text(), QStringLiteral("77"));
        QCOMPARE(f.d.shown().last(),
                 QStringLiteral("Необходимо закончить работу с вариантом 77 и передать его во внешнюю программу"));

        // No number and no program file.
        f.w.db().exec(QStringLiteral("update RCNF set KOD = ''"));
        QTemporaryDir other;
        const QString program = other.path() + QStringLiteral("/number.exe");
        // rpath.INI whose "[Номер]" line names a program in another folder. The file does not
        // exist yet, so the first attempt only warns.
        f.w.writeFile(QStringLiteral("rpath.INI"), QStringLiteral("c:\\\nc:\\\n[Номер]%1\n\n\n").arg(program).toUtf8());
        f.dialog.takeExternalNumber();
        // The warning ends with the full path of the missing program, and nothing is started.
        QCOMPARE(f.d.shown().last(), QStringLiteral("Проверьте в режиме ПАРАМЕТРЫ программы настройку и наличии файла "
                                                    "внешней программ ") + program);
        QVERIFY(l.starts.isEmpty());

        // The program is started in its folder; the timer waits for the number.
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.dialog.takeExternalNumber();
        QCOMPARE(l.starts.size(), 1);
        QCOMPARE(l.starts[0].program, program);
        // The program runs in its own folder, not in the workshop's.
        QCOMPARE(l.starts[0].workDir, other.path());
        // From here the dialog polls every 700 ms, and the button shows ">>>" while it waits.
        QVERIFY(f.dialog.timer1()->isActive());
        QCOMPARE(f.dialog.timer1()->interval(), 700);
        QCOMPARE(f.dialog.externalNumberButton()->text(), QStringLiteral(">>>"));
        // KOD is still empty, so the poll keeps waiting.
        f.dialog.pollExternalNumber();
        QVERIFY(f.dialog.timer1()->isActive());
        f.w.db().exec(QStringLiteral("update RCNF set KOD = 'V-301'"));
        // Once KOD holds a number, the poll takes it as the name, stops the timer and restores the
        // button to "...".
        f.dialog.pollExternalNumber();
        QCOMPARE(f.dialog.nameEdit()->text(), QStringLiteral("V-301"));
        QVERIFY(!f.dialog.timer1()->isActive());
        QCOMPARE(f.dialog.externalNumberButton()->text(), QStringLiteral("..."));
    }
};

SARNELO_TEST_CLASS(TestCuttingRunDialog);
#include "test_cutting_run_dialog.moc"
