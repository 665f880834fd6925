// The window a program shows while another program writes to the database:
// it names the wait, its "Отмена" ends it with nothing written, and it goes
// away when the other program is done.

#include "common/Database.h"
#include "common/gui/WindowWriteWait.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "support/QtTestMain.h"

#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace sarnelo;

class TestWriteWait : public QObject {
    Q_OBJECT

private slots:
    void theWindowNamesTheWaitAndItsCancelEndsIt();
    void theWaitEndsWhenTheOtherProgramIsDone();

private:
    // A database another connection writes to, as another program would.
    struct Busy {
        QTemporaryDir dir;
        Database other;
        Database mine;
        // Leaves `other` inside an open transaction with an uncommitted row in RVR. That pending
        // write is what each test's `mine` has to wait behind. `mine` is a second connection to
        // the same folder.
        Busy()
        {
            createDatabase(dir.path() + '/');
            other = connectDatabase(dir.path() + '/', QStringLiteral("wait-other"));
            mine = connectDatabase(dir.path() + '/', QStringLiteral("wait-mine"));
            other.begin();
            other.exec(QStringLiteral("insert into RVR (VNAME, OV) values ('чужой', 0)"));
        }
        // The rollback is guarded because the second test commits `other` from its timer, so by
        // then it may no longer be in a transaction.
        ~Busy()
        {
            if (other.inTransaction())
                other.rollback();
            other.close();
            mine.close();
        }
    };
};

void TestWriteWait::theWindowNamesTheWaitAndItsCancelEndsIt()
{
    Busy busy;
    WindowWriteWait wait;
    const ScopedWriteWaiter scope(wait);
    QString shown;
    // The timer fires while `begin()` below is still waiting. If no window is up by then, `shown`
    // stays empty and the comparison with the wait text fails.
    QTimer::singleShot(700, [&] {
        if (!wait.window())
            return;
        shown = wait.window()->labelText();
        wait.window()->cancel();
    });
    bool cancelled = false;
    try {
        // This call is expected to end by throwing `WaitCancelled` once the window's cancel runs,
        // instead of returning.
        busy.mine.begin();
    } catch (const WaitCancelled&) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    QCOMPARE(shown, WriteWaiter::text());
    // After the cancel, `mine` holds no transaction and the wait window has been removed.
    QVERIFY(!busy.mine.inTransaction());
    QVERIFY(!wait.window());
}

void TestWriteWait::theWaitEndsWhenTheOtherProgramIsDone()
{
    Busy busy;
    WindowWriteWait wait;
    const ScopedWriteWaiter scope(wait);
    bool windowShown = false;
    // Notes whether the window is visible at that moment, then commits `other`. That commit lets
    // the transaction on `mine` go ahead.
    QTimer::singleShot(700, [&] {
        windowShown = wait.window() && wait.window()->isVisible();
        busy.other.commit();
    });
    {
        Transaction tr(busy.mine);
        busy.mine.exec(QStringLiteral("insert into RVR (VNAME, OV) values ('мой', 0)"));
        tr.commit();
    }
    QVERIFY(windowShown);
    QVERIFY(!wait.window());
    // Two rows are expected: 'чужой', committed by the timer, and 'мой', committed here.
    QCOMPARE(busy.mine.scalar(QStringLiteral("select count(*) from RVR")).toInt(), 2);
}

SARNELO_TEST_CLASS(TestWriteWait);
#include "test_write_wait.moc"
