// A small program for looking at the variant browser's cutting map: opens a
// database folder (made with `sarnelo-cli init-db DIR --demo` and cut), shows
// the browser at a given size on a chosen section and sheet, optionally zoomed
// in, and saves a picture of it. Not a test: run it by hand under a display.
//
//   sarnelo-map-shots DIR WIDTH HEIGHT OUT.png [SECTION_ROW [SHEET_ROW [ZOOM]]]

#include "database/Connection.h"
#include "database/Directories.h"
#include "variants/CuttingMapWidget.h"
#include "variants/RowsModel.h"
#include "variants/VariantBrowser.h"

#include "support/TestPlatform.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace sarnelo;

int main(int argc, char** argv)
{
    sarnelo::test::preparePlatform();
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) {
        QTextStream(stderr) << "usage: sarnelo-map-shots DIR WIDTH HEIGHT OUT.png [SECTION [SHEET [ZOOM]]]\n";
        return 2;
    }
    const QString dir = QDir(a[1]).absolutePath() + QLatin1Char('/');
    QTemporaryDir prog;
    AppDirs dirs;
    dirs.ProgDir = prog.path() + QLatin1Char('/');
    dirs.DataDir = dirs.ProgDir + QStringLiteral("DB_SYS/");
    dirs.DbDir = dir;
    dirs.LibDir = dir + QStringLiteral("LIBMAT/");
    QDir().mkpath(dirs.DataDir);
    Database db = connectDatabase(dir, QStringLiteral("map-shots"));
    VariantBrowser browser(db, dirs);
    browser.prepare(dirs.ProgDir, false);
    browser.setMapSwitch(true);
    browser.setWindowState(Qt::WindowNoState);
    browser.resize(a[2].toInt(), a[3].toInt());
    browser.move(0, 0);
    browser.show();
    QTest::qWait(200);
    const int section = a.size() > 5 ? a[5].toInt() : 0;
    const int sheet = a.size() > 6 ? a[6].toInt() : 0;
    browser.clickSection(section);
    browser.clickSheet(sheet);
    QTest::qWait(200);
    if (a.size() > 7) {
        CuttingMapWidget* map = browser.map();
        map->zoomAt(QPointF(map->width() * 0.25, map->height() * 0.7), a[7].toDouble());
    }
    QTest::qWait(300);
    browser.grab().save(a[4]);
    QTextStream(stdout) << "sections " << browser.sectionsModel()->rowCount() << ", sheets "
                        << browser.sheetsModel()->rowCount() << ", pieces " << browser.piecesModel()->rowCount()
                        << ", window " << browser.width() << "x" << browser.height() << "\n";
    if (qEnvironmentVariableIsSet("SARNELO_SHOTS_WAIT"))
        QTest::qWait(qEnvironmentVariableIntValue("SARNELO_SHOTS_WAIT"));
    return 0;
}
