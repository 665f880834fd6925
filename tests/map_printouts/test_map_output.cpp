// The pages leave the model: painted onto an image, written to PDF and read
// back, written by the command line, and the plug-in's five entries.

#include "MapFixture.h"

#include "cli/Cli.h"
#include "common/PluginLibrary.h"
#include "plugins/PluginEntry.h"
#include "plugins/map_printouts/MapPages.h"
#include "plugins/map_printouts/MapPainter.h"
#include "plugins/pages/PageOutput.h"
#include "support/CliCall.h"

#include <QFile>
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLibrary>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::maps;

namespace {

// The text of a PDF file as pdftotext reads it; pages end with a form feed.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

using test::CliRun;
using test::runCli;

} // namespace

TEST(MapPainter, PaintsThePiecesInTheSettingsColoursAtTheirPlace)
{
    test::MapFixture f;
    const MapPage page = loadMapDocument(f.db.db(), Printout::Kr1, 0, f.sectionA).pages[0];
    QImage image(1100, 760, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintMapPage(p, page);
    p.end();
    // The remnant (green) and the block (blue) in the band below the header;
    // the middle of the sheet outside every piece stays white.
    const auto inBand = [&](const QRect& r) { return r.center() + QPoint(0, kHeaderHeight); };
    EXPECT_EQ(QColor(image.pixel(inBand(page.pieces[1].rect) + QPoint(0, 20))), QColor(Qt::green));
    EXPECT_EQ(QColor(image.pixel(inBand(page.pieces[2].rect) + QPoint(0, 20))), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(780, kHeaderHeight + 460)), QColor(Qt::white));
}

TEST(MapPdf, PagesReadBackWithCyrillicAndPointDecimals)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    test::MapFixture f;
    QTemporaryDir out;
    const QString pdf = out.path() + QStringLiteral("/карты.pdf");
    const MapPageDocument doc(loadMapDocument(f.db.db(), Printout::Kr1, 0, f.sectionA));
    ASSERT_TRUE(pages::writePdf(doc, pdf));
    const QString text = pdfText(pdf);
    const QStringList pagesText = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pagesText.size(), 2) << text.toStdString();
    for (const char* expected : {"Карта раскроя вариант № Неделя 50", "Лист-1", "ЛДСП", "Белый",
                                 "Размер 2800x2070x16", "A-3", "Страница 1 из 2", "К-101/1-1 [600.5x400]",
                                 "Остаток 2 [1500x1000]", "Неподписан. детали", "2800", "2070"})
        EXPECT_TRUE(pagesText[0].contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                        << pagesText[0].toStdString();
    EXPECT_TRUE(pagesText[1].contains(QStringLiteral("Страница 2 из 2")));

    // A file that cannot be written is reported, not taken for success.
    QString error;
    EXPECT_FALSE(pages::writePdf(doc, out.path() + QStringLiteral("/нет/такого/каталога.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(MapPdf, CommandLineWritesEveryStyleAndRefusesWhatDoesNotExist)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    test::MapFixture f;
    QTemporaryDir out;
    struct Case {
        const char* style;
        int pages;
        const char* text;
    };
    const Case cases[] = {
        {"1", 3, "Неподписан. детали"},          // both sections, one page per sheet
        {"2", 3, "Заказы № :К-101;"},
        {"3", 3, "S деталей КИМ  (%) = 45.68"},
        {"4", 3, "Страница 3 из 3"},
        {"blocks", 1, "Блок-3"},                 // section B has no blocks
    };
    for (const Case& c : cases) {
        const QString pdf = out.path() + QStringLiteral("/style-%1.pdf").arg(QLatin1String(c.style));
        const CliRun r = runCli({"print-maps", f.db.dir(), "--variant", "Неделя 50", "--style", c.style, "--pdf", pdf});
        ASSERT_EQ(r.rc, 0) << c.style << r.err.toStdString();
        const QString text = pdfText(pdf);
        EXPECT_EQ(text.split(QChar('\f'), Qt::SkipEmptyParts).size(), c.pages) << c.style;
        // pdftotext reads runs of blanks as one.
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(c.text).simplified()))
            << c.style << "\n" << text.toStdString();
    }
    // One section by its kind; the variant printout warns of the part not placed.
    const QString one = out.path() + QStringLiteral("/one.pdf");
    CliRun r = runCli({"print-maps", f.db.dir(), "--variant", "Неделя 50", "--section", "МДФ;Серый;19", "--style", "4",
                    "--pdf", one});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(pdfText(one).split(QChar('\f'), Qt::SkipEmptyParts).size(), 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("неразмещенные детали")));

    // What does not exist: exit 1 with one line; usage errors: exit 2.
    for (const QStringList& args :
         {QStringList{"print-maps", f.db.dir(), "--variant", "Нет такого", "--pdf", one},
          QStringList{"print-maps", f.db.dir(), "--variant", "Неделя 50", "--section", "ДВП;Белый;3.2", "--pdf", one}}) {
        r = runCli(args);
        EXPECT_EQ(r.rc, 1) << args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    for (const QStringList& args : {QStringList{"print-maps", f.db.dir(), "--variant", "Неделя 50"},
                                    QStringList{"print-maps", f.db.dir(), "--pdf", one},
                                    QStringList{"print-maps", f.db.dir(), "--variant", "Неделя 50", "--style", "5",
                                                "--pdf", one}})
        EXPECT_EQ(runCli(args).rc, 2) << args.join(' ').toStdString();
}

namespace {

// Stands in for the user at the plug-in's modal windows: answers a question
// with "Да", and closes the preview after noting its title and page count.
class ModalUser {
public:
    ModalUser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { act(); });
        m_timer.start();
    }
    QStringList seen;        // window titles, or message texts
    QVector<int> pages;      // page counts of the previews

private:
    void act()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen << box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Да") || b->text() == QStringLiteral("OK")) {
                    b->click();
                    return;
                }
            box->close();
            return;
        }
        const auto* preview = w->findChild<QPrintPreviewWidget*>();
        if (preview && preview->pageCount() == 0)
            return;   // not painted yet
        seen << w->windowTitle();
        pages << (preview ? preview->pageCount() : -1);
        w->close();
    }
    QTimer m_timer;
};

} // namespace

TEST(ListovkaPlugin, FiveEntriesResolveAndShowTheirPreview)
{
    const QString path = pluginFileName(QStringLiteral(LISTOVKA_DIR), QStringLiteral("Listovka"));
    QLibrary lib(path);
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    for (const char* entry : {"ShowFmPrintKr1", "ShowFmPrintKr2", "ShowFmPrintKr3", "ShowFmPrintKr5", "ShowFmPrintKr7"})
        EXPECT_NE(lib.resolve(entry), nullptr) << entry;
    // The shared code linked into it stays inside it.
    EXPECT_EQ(lib.resolve("_ZN7sarnelo4maps9roundEvenEd"), nullptr);
    lib.unload();

    // Called as the browser calls them, through the plug-in loader: each shows
    // its preview until it is closed and returns 0.
    test::MapFixture f;
    const QByteArray dir = f.db.dir().toUtf8();
    struct Case {
        const char* entry;
        qint64 nbvr, nbvrt;
        int pages;
        const char* title;
    };
    const Case cases[] = {
        {"ShowFmPrintKr1", 0, f.sectionA, 2, "Карта раскроя вариант № Неделя 50"},
        {"ShowFmPrintKr2", 0, f.sectionA, 2, "Карта раскроя вариант № Неделя 50"},
        {"ShowFmPrintKr3", 0, f.sectionA, 1, "Карта раскроя блоков  - вариант Неделя 50"},
        {"ShowFmPrintKr5", 0, f.sectionA, 2, "Карта раскроя вариант № Неделя 50"},
    };
    for (const Case& c : cases) {
        ModalUser user;
        const std::optional<int> rc = callPlugin<SarneloVariantEntry>(
            QStringLiteral(LISTOVKA_DIR), "Listovka", c.entry, dir.constData(), dir.constData(), int(c.nbvr),
            int(c.nbvrt), 1);
        EXPECT_EQ(rc, std::optional<int>(0)) << c.entry;
        EXPECT_EQ(user.seen, QStringList{QString::fromUtf8(c.title)}) << c.entry;
        EXPECT_EQ(user.pages, QVector<int>{c.pages}) << c.entry;
    }
    // The variant printout asks first about the part not placed.
    {
        ModalUser user;
        callPlugin<SarneloVariantEntry>(QStringLiteral(LISTOVKA_DIR), "Listovka", "ShowFmPrintKr7", dir.constData(),
                                        dir.constData(), int(f.week), int(f.sectionA), 1);
        EXPECT_EQ(user.seen, QStringList({unplacedQuestion(), QStringLiteral("Карта раскроя вариант № Неделя 50")}));
        EXPECT_EQ(user.pages, QVector<int>{3});
    }
    // A section that does not exist and a folder without a database are
    // reported in a message; nothing is thrown into the host.
    QTemporaryDir empty;
    const QByteArray none = empty.path().toUtf8();
    for (const QByteArray& folder : {dir, none}) {
        ModalUser user;
        const std::optional<int> rc = callPlugin<SarneloVariantEntry>(
            QStringLiteral(LISTOVKA_DIR), "Listovka", "ShowFmPrintKr1", folder.constData(), folder.constData(), 0,
            9999, 1);
        EXPECT_EQ(rc, std::optional<int>(0));
        ASSERT_EQ(user.seen.size(), 1);
        EXPECT_TRUE(user.pages.isEmpty());
    }
}
