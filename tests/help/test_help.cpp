// The help: the manuals as `make docs` builds them (pages, pictures, contents,
// CHM files read back by an independent reader), the contents tree, and F1 in
// every top-level window and dialog of the program, the editor and the
// plug-ins opening that window's page in the help window.
//
// The manuals are built for this run by the ctest fixture help_docs into a
// program folder of the test's own (SARNELO_HELP_PROGDIR); run by hand
// without it, the tests that need them skip.

#include "editor/EditorFixture.h"

#include "common/DialogService.h"
#include "common/Files.h"
#include "common/gui/ContextHelp.h"
#include "common/gui/HelpPages.h"
#include "common/gui/HelpWindow.h"
#include "common/gui/WindowFit.h"
#include "cutting/dialog/CuttingRunDialog.h"
#include "database/DemoData.h"
#include "database/Startup.h"
#include "database/Directories.h"
#include "editor/BlankDialog.h"
#include "editor/EditorWindow.h"
#include "editor/SheetChooser.h"
#include "main_window/AboutBox.h"
#include "main_window/CardInputs.h"
#include "main_window/ColumnEditor.h"
#include "main_window/GridModel.h"
#include "main_window/MainWindow.h"
#include "main_window/MainWindowHooks.h"
#include "main_window/ParametersDialog.h"
#include "main_window/cards/BlockDialog.h"
#include "main_window/cards/CardWindows.h"
#include "main_window/cards/CellsDirectory.h"
#include "main_window/cards/EdgesDirectory.h"
#include "main_window/cards/KindsDirectory.h"
#include "main_window/cards/OrdersDirectory.h"
#include "main_window/cards/PartCard.h"
#include "main_window/cards/SheetCard.h"
#include "main_window/cards/UnitsDirectory.h"
#include "plugins/exchange/ExportDialog.h"
#include "plugins/exchange/ImportDialog.h"
#include "plugins/product_library/LibraryDialogs.h"
#include "plugins/product_library/LibraryKindsDirectory.h"
#include "plugins/product_library/LibraryPartCard.h"
#include "plugins/product_library/LibraryWindow.h"
#include "plugins/reports/ReportDialogs.h"
#include "variants/ArchiveDialog.h"
#include "variants/VariantBrowser.h"

#include "support/TestPlatform.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <clocale>
#include <functional>
#include <memory>

using namespace sarnelo;
using namespace sarnelo::exchange;
using namespace sarnelo::library;
using namespace sarnelo::reports;

namespace {

// Each name is both a folder under HLP and the stem of that manual's .hhc, .hhp and .chm files.
const QStringList kManuals = {QStringLiteral("Sarnelo"), QStringLiteral("Sarnelo3")};

// The program folder the fixture built the help into, or empty.
QString builtProgDir()
{
    // The folder counts as built only if the variable is set and the forms manual's index.html is
    // there. Otherwise callers get an empty string and skip.
    const QString dir = qEnvironmentVariable("SARNELO_HELP_PROGDIR");
    // The trailing slash lets callers append "HLP/..." directly.
    return !dir.isEmpty() && QFileInfo(dir + QStringLiteral("/HLP/Sarnelo/index.html")).isFile() ? dir + '/'
                                                                                                   : QString();
}

// A missing or unreadable file reads as empty text. Its page then shows no links, and a project
// read this way lists no pages, so the later checks fail.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every link and picture of a page, as written.
QStringList targetsOf(const QString& html)
{
    QStringList out;
    // Captures the double-quoted value of each href or src attribute, in any case and with spaces
    // allowed around '='. For example, <img SRC = "pic/a.png"> gives pic/a.png. Single-quoted or
    // unquoted values are not found.
    static const QRegularExpression re(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                       QRegularExpression::CaseInsensitiveOption);
    for (auto it = re.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Links with a scheme, and mailto links, are not looked up as files. "page.html#top" still counts
// as local.
bool external(const QString& target)
{
    return target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:"));
}

// The folder must end with a slash. A missing .hhc gives an empty tree, so every "in the contents"
// check fails.
QVector<help::Topic> contentsOf(const QString& folder, const QString& manual)
{
    QFile f(folder + manual + QStringLiteral(".hhc"));
    return f.open(QIODevice::ReadOnly) ? help::parseContents(f.readAll()) : QVector<help::Topic>{};
}

// Paths are relative to the folder, for example "pics/a.png", so the same path can be looked up
// inside the extracted CHM.
QStringList filesUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

// Each test slot that needs program windows calls makeWorkshop first. init and cleanup give each
// test its own dialog recorder scope and clear the saved window settings.
class TestHelp : public QObject {
    Q_OBJECT

    std::unique_ptr<test::EditorFixture> f;
    // Filled in by makeWorkshop through windowWorkshop(&dirs), so its folders are valid only after
    // that call.
    AppDirs dirs;
    // Messages shown during a test are recorded here, not displayed. aMissingManualIsNamed and
    // theHelpWindow read them.
    RecordingDialogService dialogs;
    // Created anew in init and dropped in cleanup, so each test's messages go to dialogs.
    std::unique_ptr<ScopedDialogService> scope;
    // Created once for the whole run with the built program folder, which may be empty.
    std::unique_ptr<ContextHelp> contextHelp;

    // Usable only after makeWorkshop, since before that the fixture pointer is null.
    CardEnvironment env() const { return {f->db(), dirs.ProgDir, dirs.LibDir}; }

    // F1 in W opens its page, the page is in the manual's contents, and the
    // help window shows it.
    void expectHelp(QWidget* w, const char* what, const QString& expected = {})
    {
        // An empty result means the context table gives this widget no page.
        const QString page = helpPageOf(w);
        QVERIFY2(!page.isEmpty(), qPrintable(QStringLiteral("%1: нет страницы справки").arg(what)));
        // With no expected page, only a non-empty mapping is required.
        if (!expected.isEmpty())
            QCOMPARE(page, expected);
        const QString progDir = builtProgDir();
        // Without the built help, only the mapping is checked and no F1 is sent.
        if (progDir.isEmpty())
            return;
        const QString folder = progDir + QStringLiteral("HLP/Sarnelo/");
        // Every page is looked for in the forms manual (Sarnelo), whichever window it belongs to.
        QVERIFY2(help::pagesOf(contentsOf(folder, QStringLiteral("Sarnelo"))).contains(page),
                 qPrintable(QStringLiteral("%1: %2 нет в оглавлении").arg(what, page)));
        // The window must be shown, exposed and active so the key press reaches it as a user's
        // would.
        if (!w->isVisible())
            w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        // F1 goes to the focused child if there is one, so the key travels the same path it would
        // for a user.
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(target, Qt::Key_F1);
        HelpWindow& help = HelpWindow::shared();
        // The shared help window must now be visible, on the same page, with some text.
        QVERIFY2(help.isVisible(), what);
        QCOMPARE(help.currentPage(), page);
        QVERIFY2(!help.browser()->toPlainText().trimmed().isEmpty(), what);
        // Both windows are hidden, so the next call starts with a hidden help window.
        help.hide();
        w->hide();
    }

private slots:
    void initTestCase()
    {
        // With an empty folder, the F1 key presses later in the run are skipped by expectHelp.
        contextHelp = std::make_unique<ContextHelp>(builtProgDir());
    }

    void init()
    {
        // Removing saved window settings makes every window open at its default size and place.
        QFile::remove(windowSettingsPath());
        dialogs.shown.clear();
        scope = std::make_unique<ScopedDialogService>(dialogs);
    }

    void cleanup()
    {
        // Hooks a test set on the main window are reset, so they don't reach the next test.
        mainWindowHooks() = MainWindowHooks{};
        if (f) {
            // The session database is closed before the fixture holding it is destroyed.
            session().db.close();
            f.reset();
        }
        scope.reset();
    }

    // The contents file of the CHM project format, as the help window reads it.
    void contentsTree_data()
    {
        QTest::addColumn<QByteArray>("hhc");
        QTest::addColumn<QString>("tree");
        // One topic with a page, no children.
        QTest::newRow("flat") << QByteArray("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"А\">"
                                            "<param name=\"Local\" value=\"a.html\"></OBJECT></UL>")
                              << "А=a.html";
        // The site-properties object is skipped. Tags are lower case, closing LI tags are missing,
        // &quot; is decoded and a nested UL becomes children.
        QTest::newRow("nested, lower case, no closing LI")
            << QByteArray("<object type=\"text/site properties\"><param name=\"Name\" value=\"skip\"></object>"
                          "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Группа\">"
                          "<param name=\"Local\" value=\"g.html\"></object><ul><li><object type=\"text/sitemap\">"
                          "<param name=\"Name\" value=\"Одна &quot;1&quot;\"><param name=\"Local\" value=\"1.html\">"
                          "</object></ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Б\">"
                          "<param name=\"Local\" value=\"b.html\"></object></ul>")
            << "Группа=g.html(Одна \"1\"=1.html) Б=b.html";
        // A topic with no Local param keeps an empty page but still holds its children.
        QTest::newRow("heading without a page")
            << QByteArray("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Раздел\"></OBJECT>"
                          "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"В\">"
                          "<param name=\"Local\" value=\"v.html\"></OBJECT></UL></UL>")
            << "Раздел=(В=v.html)";
        // The name's bytes are in the code page the meta tag declares, so the parser must honour
        // that tag to get the expected title.
        QByteArray cp1251 = "<meta charset=windows-1251><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
                            "value=\"";
        cp1251 += "\xc4\xe5\xf2\xe0\xeb\xfc";   // "Деталь" in 1251
        cp1251 += "\"><param name=\"Local\" value=\"d.html\"></OBJECT></UL>";
        QTest::newRow("windows-1251") << cp1251 << "Деталь=d.html";
        // Empty input gives an empty tree and an empty string.
        QTest::newRow("empty") << QByteArray() << "";
    }

    void contentsTree()
    {
        QFETCH(QByteArray, hhc);
        QFETCH(QString, tree);
        // Recursion needs std::function, since a plain lambda can't name itself. Topics are
        // written as title=page, children go in parentheses and siblings are separated by spaces.
        // For example, "Раздел=(В=v.html)" is a heading with no page and one child.
        const std::function<QString(const QVector<help::Topic>&)> show = [&](const QVector<help::Topic>& ts) {
            QStringList parts;
            for (const help::Topic& t : ts)
                parts << t.title + '=' + t.page + (t.children.isEmpty() ? QString() : '(' + show(t.children) + ')');
            return parts.join(' ');
        };
        QCOMPARE(show(help::parseContents(hhc)), tree);
    }

    // Every page the context table names is a page of the forms manual's
    // sources, and every page of a manual is in its contents and its project.
    void manualSources()
    {
        // The sources come from a compile-time path, so this test runs without the built help.
        const QString src = QStringLiteral(SARNELO_HELP_SOURCES "/");
        for (const QString& m : kManuals) {
            const QString folder = src + m + '/';
            const QStringList listed = help::pagesOf(contentsOf(folder, m));
            const QString project = readText(folder + m + QStringLiteral(".hhp"));
            const QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files);
            // Requiring more than five pages stops an empty or wrong folder from passing, since
            // the loops below would then check nothing.
            QVERIFY(pages.size() > 5);
            for (const QString& p : pages) {
                QVERIFY2(listed.contains(p), qPrintable(m + ": " + p + " нет в оглавлении"));
                // The name must stand on its own line, with a newline before and after it, so
                // "a.html" doesn't match inside "data.html".
                QVERIFY2(project.contains('\n' + p + '\n'), qPrintable(m + ": " + p + " нет в проекте"));
            }
            // The other direction: the contents must not name a file that doesn't exist.
            for (const QString& p : listed)
                QVERIFY2(pages.contains(p), qPrintable(m + ": в оглавлении нет файла " + p));
        }
        // Context pages must all be pages of the forms manual, the one F1 opens.
        const QStringList forms = QDir(src + QStringLiteral("Sarnelo")).entryList({QStringLiteral("*.html")});
        for (const QString& p : help::contextPages())
            QVERIFY2(forms.contains(p), qPrintable(p));
    }

    // The link checker: in the built HLP every link and picture of every page
    // resolves to a file of the same manual, and every picture is a picture.
    void builtManualsLinks()
    {
        const QString progDir = builtProgDir();
        if (progDir.isEmpty())
            QSKIP("the help is not built (the ctest fixture help_docs builds it)");
        for (const QString& m : kManuals) {
            const QString folder = progDir + QStringLiteral("HLP/") + m + '/';
            int pictures = 0;
            for (const QString& page : QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files)) {
                for (QString target : targetsOf(readText(folder + page))) {
                    if (external(target))
                        continue;
                    // The fragment is dropped. A link that is only "#anchor" leaves nothing and is
                    // skipped.
                    target = target.section('#', 0, 0);
                    if (target.isEmpty())
                        continue;
                    // Targets are resolved against the manual's folder.
                    QVERIFY2(QFileInfo(folder + target).isFile(),
                             qPrintable(QStringLiteral("%1/%2: нет %3").arg(m, page, target)));
                    // Only .png targets are loaded as pictures, and only these are counted.
                    if (target.endsWith(QStringLiteral(".png"))) {
                        QVERIFY2(!QImage(folder + target).isNull(), qPrintable(target));
                        ++pictures;
                    }
                }
            }
            // Each manual must have more than five picture references, so a build without pictures
            // fails.
            QVERIFY2(pictures > 5, qPrintable(m));
        }
    }

    // An independent reader (libchm's extract_chmLib) takes the CHM files
    // apart: every page and picture of the HTML copy is inside, and the
    // contents inside name every page.
    void chmFilesReadBack()
    {
        const QString progDir = builtProgDir();
        if (progDir.isEmpty())
            QSKIP("the help is not built (the ctest fixture help_docs builds it)");
        // The reader is looked for on PATH. Without it the test skips instead of failing.
        const QString reader = QStandardPaths::findExecutable(QStringLiteral("extract_chmLib"));
        if (reader.isEmpty())
            QSKIP("extract_chmLib (libchm-bin) is not installed");
        for (const QString& m : kManuals) {
            QTemporaryDir out;
            QProcess extract;
            extract.start(reader, {progDir + QStringLiteral("HLP/") + m + QStringLiteral(".chm"), out.path()});
            // The extraction is given up to 60 seconds.
            QVERIFY(extract.waitForFinished(60000));
            QCOMPARE(extract.exitCode(), 0);
            const QString inside = out.path() + '/';
            const QString html = progDir + QStringLiteral("HLP/") + m + '/';
            for (const QString& file : filesUnder(html)) {
                // The contents and index files are not compared byte for byte. The contents is
                // checked by its page list below.
                if (file.endsWith(QStringLiteral(".hhc")) || file.endsWith(QStringLiteral(".hhk")))
                    continue;
                QFile a(html + file), b(inside + file);
                QVERIFY2(b.open(QIODevice::ReadOnly), qPrintable(m + QStringLiteral(".chm: нет ") + file));
                QVERIFY(a.open(QIODevice::ReadOnly));
                // Each page and picture must come out of the CHM byte for byte as in the HTML
                // copy.
                QVERIFY2(a.readAll() == b.readAll(), qPrintable(m + QStringLiteral(".chm: другой ") + file));
            }
            // The contents inside the CHM (in the viewer's code page).
            const QStringList names = QDir(inside).entryList({QStringLiteral("*.hhc")}, QDir::Files);
            // The CHM must hold exactly one contents file at its top level.
            QCOMPARE(names.size(), 1);
            QFile hhc(inside + names[0]);
            QVERIFY(hhc.open(QIODevice::ReadOnly));
            const QVector<help::Topic> tree = help::parseContents(hhc.readAll());
            // Page lists are compared in order, so the CHM contents must list the same pages in
            // the same order as the HTML copy.
            QCOMPARE(help::pagesOf(tree), help::pagesOf(contentsOf(html, m)));
            // Passes if any one of the three holds: the #SYSTEM entry, the keyword index entry, or
            // a non-empty contents tree.
            QVERIFY(QFileInfo::exists(inside + QStringLiteral("#SYSTEM")) ||
                    QFileInfo::exists(inside + QStringLiteral("$WWKeywordLinks/BTree")) || !tree.isEmpty());
        }
    }

    // A missing manual is told, naming what is missing; nothing opens.
    void aMissingManualIsNamed()
    {
        // An empty temporary folder serves as a program folder with no manuals.
        QTemporaryDir prog;
        const QString dir = prog.path() + '/';
        // The call must fail and show exactly one message, beginning with the fixed text and
        // ending with the missing file's name.
        QVERIFY(!showManual(dir, QStringLiteral("Sarnelo.chm")));
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown[0].startsWith(QStringLiteral("Не найден файл")));
        QVERIFY(dialogs.shown[0].endsWith(QStringLiteral("Sarnelo.chm")));
        // A CHM without the pages beside it, where no viewer is registered.
        if (!chmViewerRegistered()) {
            QDir().mkpath(dir + QStringLiteral("HLP"));
            QFile chm(dir + QStringLiteral("HLP/Sarnelo3.chm"));
            QVERIFY(chm.open(QIODevice::WriteOnly));
            chm.close();
            QVERIFY(!showManual(dir, QStringLiteral("Sarnelo3.chm")));
            QVERIFY(dialogs.shown.last().endsWith(QDir::toNativeSeparators(QStringLiteral("Sarnelo3/index.html"))));
        }
        // Neither failure opens the help window.
        QVERIFY(!HelpWindow::shared().isVisible());
    }

    // The help window: contents on the left, back and forward, search.
    void theHelpWindow()
    {
        const QString progDir = builtProgDir();
        if (progDir.isEmpty())
            QSKIP("the help is not built (the ctest fixture help_docs builds it)");
        // With no page given, the manual opens at index.html.
        QVERIFY(showManual(progDir, QStringLiteral("Sarnelo3.chm")));
        HelpWindow& help = HelpWindow::shared();
        QCOMPARE(help.currentPage(), QStringLiteral("index.html"));
        QVERIFY(help.contents()->topLevelItemCount() > 5);
        // Switching to the other manual and page reuses the same shared window.
        QVERIFY(showManual(progDir, QStringLiteral("Sarnelo.chm"), QStringLiteral("kinds.html")));
        QCOMPARE(help.currentPage(), QStringLiteral("kinds.html"));
        QVERIFY(help.contents()->currentItem());
        // The contents tree follows the page. The current item's title must equal the page's
        // document title.
        QCOMPARE(help.contents()->currentItem()->text(0), help.browser()->documentTitle());
        // Searched by exact title through the whole tree. value(0) gives null if nothing matches,
        // and QVERIFY catches that.
        QTreeWidgetItem* edges = help.contents()->findItems(QStringLiteral("Справочник кромочных материалов"),
                                                            Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(edges);
        // Emitting the signal acts like a click without needing the item's screen position.
        emit help.contents()->itemClicked(edges, 0);
        QCOMPARE(help.currentPage(), QStringLiteral("edges.html"));
        // The click must have left history, so back and forward move between the two pages.
        QVERIFY(help.browser()->isBackwardAvailable());
        help.browser()->backward();
        QCOMPARE(help.currentPage(), QStringLiteral("kinds.html"));
        help.browser()->forward();
        QCOMPARE(help.currentPage(), QStringLiteral("edges.html"));
        help.findBox()->setText(QStringLiteral("Толщина"));
        // findNext selects the first match, and the selection must be exactly the word searched
        // for.
        QVERIFY(help.findNext());
        QCOMPARE(help.browser()->textCursor().selectedText(), QStringLiteral("Толщина"));
        help.findBox()->setText(QStringLiteral("нет такого текста"));
        // Text that isn't on the page makes findNext return false.
        QVERIFY(!help.findNext());
        // A link of the page.
        help.browser()->setSource(help.browser()->source().resolved(QUrl(QStringLiteral("index.html"))));
        QCOMPARE(help.currentPage(), QStringLiteral("index.html"));
        help.hide();
        // The whole walk shows no message.
        QVERIFY(dialogs.shown.isEmpty());
    }

    // F1 in every top-level window and dialog (the windows of
    // test_window_fit) opens its page in the help window.
    void mainProgramWindows()
    {
        makeWorkshop();
        ParametersDialog parameters;
        parameters.load(f->db(), dirs);
        // One page per tab, in tab order. The count check keeps this list in step with the
        // dialog's tabs.
        const QStringList tabPages = {"params_geometry.html", "params_maps.html", "params_archive.html",
                                      "params_folders.html", "params_dialogs.html"};
        QCOMPARE(parameters.tabs()->count(), tabPages.size());
        // The page follows the current tab, so F1 is tried once per tab.
        for (int page = 0; page < parameters.tabs()->count(); ++page) {
            parameters.tabs()->setCurrentIndex(page);
            expectHelp(&parameters, "Общие параметры раскроя", tabPages[page]);
        }
        AboutBox about(false);
        expectHelp(&about, "О программе", "about.html");
        ColumnEditor columns(f->db(), 1);
        expectHelp(&columns, "Редактор колонок", "column_editor.html");
        CuttingRunDialog run(f->db(), dirs);
        expectHelp(&run, "Сарнело варианта", "cutting_run.html");
        ArchiveDialog archive(f->db());
        expectHelp(&archive, "Перемещение варианта в архив", "archive.html");
        VariantBrowser browser(f->db(), dirs);
        browser.prepare(dirs.ProgDir, false);
        expectHelp(&browser, "Варианты расчета", "variant_browser.html");
        MainWindow window(dirs.ProgDir);
        window.showAsRemembered();
        // Waits up to five seconds until the parts model has columns, so F1 isn't sent before the
        // window has loaded its data.
        QVERIFY(QTest::qWaitFor([&] { return window.partsModel()->columnCount() > 0; }, 5000));
        // The main window's own F1 command gives way to its page.
        expectHelp(&window, "Программа  Сарнело", "main_window.html");
    }

    void cardsAndDirectories()
    {
        makeWorkshop();
        CardWindows cards(env(), partCardInputs(), sheetCardInputs());
        // The card is opened on the smallest part number in RDET. The sheet card below is opened
        // on the smallest number in RLST.
        cards.partCard().activate(f->db().scalar(QStringLiteral("select min(NBDET) from RDET")).toInt(), 0);
        expectHelp(&cards.partCard(), "Деталь", "part_card.html");
        cards.sheetCard().activate(f->db().scalar(QStringLiteral("select min(NBLST) from RLST")).toInt(), 0);
        expectHelp(&cards.sheetCard(), "Материал", "sheet_card.html");
        cards.kinds().activate(KindsDirectory::Mode::Directory);
        expectHelp(&cards.kinds(), "Справочник видов материалов", "kinds.html");
        cards.edges().activate(EdgesDirectory::Mode::Upkeep);
        expectHelp(&cards.edges(), "Справочник кромочных материалов", "edges.html");
        cards.units().activate();
        expectHelp(&cards.units(), "Справочник единиц", "units.html");
        cards.orders().activate();
        expectHelp(&cards.orders(), "Справочник заказов", "orders.html");
        cards.cells().activate(CellsDirectory::Mode::Directory);
        expectHelp(&cards.cells(), "Список ячеек хранения", "cells.html");
        CellCard cell(env());
        cell.prepare(0);
        expectHelp(&cell, "Параметры ячейки хранения", "cell_card.html");
        BlockDialog block(env());
        // The request gets sizes and material so the dialog has a block to show when F1 is
        // pressed.
        BlockRequest request;
        request.length = 1200;
        request.width = 600;
        request.tmat = QStringLiteral("ЛДСП");
        request.mat = QStringLiteral("Белый");
        request.g3Text = QStringLiteral("16");
        block.activate(request);
        expectHelp(&block, "Детали блока", "block_dialog.html");
    }

    void editorWindows()
    {
        makeWorkshop();
        // The workshop is loaded before the editor window is built on its session.
        f->load();
        editor::EditorWindow window(f->session());
        window.show();
        // The window is brought to its starting state before F1 is sent.
        window.initialState();
        expectHelp(&window, "Модуль визуализации", "editor.html");
        editor::BlankDialog blank;
        expectHelp(&blank, "Параметры заготовки", "blank.html");
        editor::SheetChooser chooser(f->session(), 1, 2);
        expectHelp(&chooser, "Выбор листа", "sheet_chooser.html");
    }

    void libraryWindows()
    {
        makeWorkshop();
        LibraryWindow library(env());
        library.activate();
        expectHelp(&library, "Библиотека типовых изделий", "library.html");
        LibraryKindsDirectory kinds(env());
        kinds.activate(false);
        expectHelp(&kinds, "Справочник видов материалов библиотеки", "library_kinds.html");
        // The product and its part are the smallest numbers in their tables, so both exist in the
        // workshop.
        const int product = f->db().scalar(QStringLiteral("select min(NBIZD) from RIZD")).toInt();
        const int part = f->db().scalar(QStringLiteral("select min(NBIZDS) from RIZDS")).toInt();
        LibraryPartCard card(env());
        card.activate(part, product);
        expectHelp(&card, "Деталь библиотеки", "library_part.html");
        GroupChooser groups(f->db());
        expectHelp(&groups, "Выберите группу изделий", "groups.html");
        ProductCard productCard(f->db(), &groups);
        productCard.activate(product, 0, QString());
        expectHelp(&productCard, "Типовое изделие", "product_card.html");
        GroupNameEditor groupName;
        // The group name editor shares groups.html with the group chooser.
        expectHelp(&groupName, "Наименование группы", "groups.html");
        ReplacePanel replace(env());
        replace.activate(product, QStringLiteral("Шкаф"), QStringLiteral("Ш-1"));
        expectHelp(&replace, "Заменить материалы", "replace.html");
    }

    void pluginDialogs()
    {
        makeWorkshop();
        ImportDialog import(f->db(), dirs.ProgDir);
        expectHelp(&import, "Импорт", "import.html");
        ExportArguments args;
        args.dbDir = dirs.DbDir;
        args.progDir = dirs.ProgDir;
        args.nbvr = f->nbvr;
        ExportDialog exportDialog(f->db(), args);
        expectHelp(&exportDialog, "Экспорт", "export.html");
        // The three report dialogs differ but all map to reports.html.
        std::unique_ptr<ReportDialog> reports[] = {sourceDialog(f->db(), SourceFilters{}),
                                                   variantDialog(f->db(), f->nbvr, f->nbvrt), blockDialog()};
        for (const auto& r : reports)
            expectHelp(r.get(), "Отчеты", "reports.html");
        // The stock print preview dialog also has a page of its own.
        QPrintPreviewDialog preview;
        expectHelp(&preview, "Просмотр перед печатью", "printouts.html");
        // The help window itself has a page, so F1 inside it opens the help on the help.
        expectHelp(&HelpWindow::shared(), "Справка", "help_window.html");
    }

    // A window the table does not know is helped by the window it came from.
    void anUnknownWindowTakesItsOwnersPage()
    {
        makeWorkshop();
        CuttingRunDialog run(f->db(), dirs);
        // The inner dialog is unknown to the table, so its page comes from its parent.
        QDialog inner(&run);
        QCOMPARE(ContextHelp::pageFor(&inner), QStringLiteral("cutting_run.html"));
        // With no parent and no entry, the page falls back to index.html.
        QDialog alone;
        QCOMPARE(ContextHelp::pageFor(&alone), QStringLiteral("index.html"));
    }

private:
    void makeWorkshop()
    {
        // Replaces any earlier fixture and refills dirs for the windows built next.
        f = test::EditorFixture::windowWorkshop(&dirs);
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform with one screen of 1024 x 768.
    const QString workingFolder = QDir::currentPath();
    // The temporary folder holds the offscreen screen setup. If either step fails, the run ends
    // with code 2 before any test.
    QTemporaryDir config;
    if (!config.isValid() || !sarnelo::test::useOffscreenScreen(config.path(), QSize(1024, 768), false))
        return 2;
    // Test mode keeps standard paths, and the settings under them, apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    sarnelo::test::preparePlatform();
    QApplication app(argc, argv);
    // The working folder is restored once the platform has read its screen file.
    QDir::setCurrent(workingFolder);   // the platform has read its screen file
    // The C numeric locale in both C and Qt keeps number formatting independent of the machine's
    // settings.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    TestHelp test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_help.moc"
