// The Vizorka program itself: started in a program folder of its own beside a
// database whose settings row names a section, it loads the section into the
// working tables and holds the editor's lock while its window exists.

#include "support/QtTestMain.h"
#include "EditorFixture.h"

#include "common/EditorLock.h"
#include "database/Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace sarnelo;

class TestEditorProgram : public QObject {
    Q_OBJECT
private slots:
    void startsLoadsAndHoldsTheLock()
    {
        test::EditorFixture f;
        f.sheet(1);
        f.piece(1, 11, 10, 10, 600, 400);
        f.piece(-1, 12, 0, 0, 300, 200, 2);
        const QString program = f.t.dir() + QFileInfo(QStringLiteral(VIZORKA)).fileName();
        QVERIFY(QFile::copy(QStringLiteral(VIZORKA), program));
        QCOMPARE(editorProgram(f.t.dir()), program);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(f.t.dir());
        p.start(program, {});
        QVERIFY(p.waitForStarted(10000));
        QElapsedTimer t;
        t.start();
        bool loaded = false;
        while (t.elapsed() < 20000 && !loaded) {
            QTest::qWait(100);
            loaded = isEditorOpen(f.t.dir()) &&
                     f.db().scalar(QStringLiteral("select count(*) from RZDET where NBDET <> 0")).toInt() == 3;
        }
        QVERIFY(loaded);
        QVERIFY(isEditorOpen(f.t.dir()));
        QCOMPARE(p.state(), QProcess::Running);
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(!isEditorOpen(f.t.dir()));   // a dead editor's lock does not count
    }
};

SARNELO_TEST_CLASS(TestEditorProgram);
#include "test_editor_program.moc"
