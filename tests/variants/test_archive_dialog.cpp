// The archive window: "В архив" asks, then moves the variant (or not);
// "Отмена" closes without a question and without change.

#include "support/QtTestMain.h"
#include "Workshop.h"

#include "cutting/Archive.h"
#include "variants/ArchiveDialog.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace sarnelo;
using namespace sarnelo::test;

// Each slot builds its own Workshop and Dialogs, so no database or queued answer carries over
// between slots.
class TestArchiveDialog : public QObject {
    Q_OBJECT
private slots:
    void yesMovesTheVariantNoLeavesIt()
    {
        struct Case {
            Answer answer;
            bool moved;
        };
        // Both answers go through the same steps on a fresh workshop. Yes expects OV 1 on the RVR
        // row and one RVRT row; No expects both left at 0.
        for (const Case c : {Case{Answer::Yes, true}, Case{Answer::No, false}}) {
            Workshop w;
            Dialogs d;
            const auto v = w.handVariant(QStringLiteral("Кухня"));
            ArchiveDialog dialog(w.db());
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Перемещение варианта  раскроя  в архив"));
            QCOMPARE(dialog.archiveButton()->text(), QStringLiteral("В архив"));
            QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Отмена"));
            dialog.setVariantName(QStringLiteral("Кухня"));
            dialog.show();
            // The answer is queued before the click because the question is asked while the click
            // is being handled.
            d.answer({c.answer});
            dialog.archiveButton()->click();
            QCOMPARE(d.shown(), QStringList{QString::fromUtf8(kArchiveQuestion).arg(QStringLiteral("Кухня"))});
            QCOMPARE(dialog.moved(), c.moved);
            QVERIFY(!dialog.isVisible());     // closed either way
            // handVariant writes OV 0, so 1 here means the variant was moved.
            QCOMPARE(w.scalar(QStringLiteral("select OV from RVR where NBVR = ?"), {v.nbvr}).toInt(), c.moved ? 1 : 0);
            QCOMPARE(w.count(QStringLiteral("select count(*) from RVRT where OV = 1")), c.moved ? 1 : 0);
            if (c.moved)
                QCOMPARE(dialog.progressBar()->value(), dialog.progressBar()->maximum());
        }
    }

    void cancelAsksNothing()
    {
        Workshop w;
        Dialogs d;
        w.handVariant(QStringLiteral("Кухня"));
        ArchiveDialog dialog(w.db());
        // The zero-delay timer fires only once run() has entered its event loop, so the click
        // comes from inside the modal window.
        QTimer::singleShot(0, &dialog, [&] { dialog.cancelButton()->click(); });
        QVERIFY(!dialog.run(QStringLiteral("Кухня")));
        QVERIFY(d.shown().isEmpty());
        QCOMPARE(w.count(QStringLiteral("select count(*) from RVR where OV = 1")), 0);
    }

    void runShowsTheWindowModallyUntilItIsDone()
    {
        Workshop w;
        Dialogs d;
        w.handVariant(QStringLiteral("Кухня"));
        ArchiveDialog dialog(w.db());
        bool modal = false;
        // The active modal widget is checked from inside run's loop, before the click ends it.
        QTimer::singleShot(0, &dialog, [&] {
            modal = QApplication::activeModalWidget() == &dialog;
            dialog.archiveButton()->click();
        });
        QVERIFY(dialog.run(QStringLiteral("Кухня")));
        QVERIFY(modal);
        QCOMPARE(w.count(QStringLiteral("select count(*) from RVR where OV = 1")), 1);
    }
};

// Adds this class to the list that the shared main() runs.
SARNELO_TEST_CLASS(TestArchiveDialog);
#include "test_archive_dialog.moc"
