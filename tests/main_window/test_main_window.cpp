// The main window's start: the lists on the demo data, and the repair when the
// settings cannot be opened.

#include "common/DialogService.h"
#include "common/Registry.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"
#include "database/Connection.h"
#include "database/RegistryRepair.h"
#include "database/Startup.h"
#include "main_window/MainWindow.h"
#include "main_window/Splash.h"
#include "support/QtTestMain.h"

#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace sarnelo;

// Tests the main window's start-up against a registry file kept in a temporary folder. Given a
// database filled with demo data, the window opens the session and lists as many records as RDET
// has rows with OV = 0. It shows that count and the version in its status bar and raises no
// dialog. Given an empty folder, it shows one repair message, hides itself and records the
// expected database path without creating the database. The splash is checked to stop at its step
// count.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // m_tmp lives as long as the test object, so the path set once here stays valid for every
        // test.
        qputenv("SARNELO_REGISTRY", (m_tmp.path() + "/registry.ini").toUtf8());
    }

    void startsOnTheDemoData()
    {
        QTemporaryDir prog;
        createDatabase(prog.path() + "/");
        fillDemoData(connectDatabase(prog.path() + "/", "fill"));
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);

        MainWindow w(prog.path());
        QCOMPARE(w.windowTitle(), QStringLiteral("Программа  Сарнело"));
        w.show();
        // The session opens after show returns, so QTRY_ polls; the count below is read through
        // that same connection.
        QTRY_VERIFY(session().db.isOpen());
        const int parts = session().db.scalar("select count(*) from RDET where OV = 0").toInt();
        QTRY_COMPARE(w.recordCount(), parts);
        const auto labels = w.statusBar()->findChildren<QLabel*>();
        QStringList texts;
        for (const QLabel* l : labels)
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Записей :  %1").arg(parts)));
        QVERIFY(texts.contains(QStringLiteral("Версия 3.0")));
        QVERIFY(dialogs.shown.isEmpty());
        w.close();
        // Closed here so the next test starts without an open session.
        session().db.close();
    }

    void repairsAndClosesWhenTheSettingsCannotBeOpened()
    {
        QTemporaryDir prog;            // no database at all
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        MainWindow w(prog.path());
        w.show();
        QTRY_COMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0], QString::fromUtf8(kRepairMessage));
        QTRY_VERIFY(!w.isVisible());
        RegistryFile r;
        r.load();
        QCOMPARE(r.value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Sarnelo\\Database", "DATABASE NAME"),
                 prog.path() + "/DBSARNELO.sqlite");
        QVERIFY(!QFileInfo::exists(prog.path() + "/DBSARNELO.sqlite"));
    }

    void theSplashCountsSixSteps()
    {
        Splash s;
        // Eight advances, two more than kSteps, check that the position stops at 6 instead of
        // running past it.
        for (int i = 0; i < 8; ++i)
            s.advance();
        QCOMPARE(s.position(), Splash::kSteps);
        QCOMPARE(Splash::kSteps, 6);
    }

private:
    QTemporaryDir m_tmp;
};

SARNELO_TEST_CLASS(TestMainWindow);
#include "test_main_window.moc"
