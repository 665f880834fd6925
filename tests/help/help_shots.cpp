// The pictures of the help manuals, taken from the real windows: the demo
// workshop is made in a folder of its own and cut once, then every window the
// manuals show is opened on it, offscreen on a screen of 1024 x 768, and
// saved as OUT/<name>.png. `make docs` runs it, so the pictures follow the
// windows whenever they change.
//
//   sarnelo-help-shots OUT [PAGES]     PAGES: the forms manual's HTML folder,
//                                      for the picture of the help window
//   sarnelo-help-shots --list          the names of the pictures, one a line
//   sarnelo-help-shots --help-page PAGES PICTURES PAGE OUT.png
//                                      the help window on one page (to look at)

#include "common/Translation.h"
#include "common/gui/HelpPages.h"
#include "common/gui/HelpWindow.h"
#include "common/gui/WindowFit.h"
#include "cutting/CuttingRun.h"
#include "cutting/RunReporter.h"
#include "cutting/dialog/CuttingRunDialog.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"
#include "database/Directories.h"
#include "editor/BlankDialog.h"
#include "editor/BlockFieldPanel.h"
#include "editor/EditorSession.h"
#include "editor/EditorWindow.h"
#include "editor/SheetChooser.h"
#include "main_window/AboutBox.h"
#include "main_window/CardInputs.h"
#include "main_window/ColumnEditor.h"
#include "main_window/GridModel.h"
#include "main_window/MainWindow.h"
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
#include "plugins/map_printouts/MapPages.h"
#include "plugins/map_printouts/MapPainter.h"
#include "plugins/pages/PageOutput.h"
#include "plugins/product_library/LibraryDialogs.h"
#include "plugins/product_library/LibraryKindsDirectory.h"
#include "plugins/product_library/LibraryPartCard.h"
#include "plugins/product_library/LibraryWindow.h"
#include "plugins/reports/ReportDialogs.h"
#include "variants/ArchiveDialog.h"
#include "variants/CuttingMapWidget.h"
#include "variants/VariantBrowser.h"

#include "support/TestPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>

#include <clocale>
#include <functional>
#include <memory>

using namespace sarnelo;

namespace {

// Every picture the program makes, in the order it makes them.
const QStringList kShots = {
    "main_window", "main_stock", "migration", "column_editor", "params_geometry", "params_maps", "params_archive",
    "params_folders", "params_dialogs", "about", "part_card", "block_dialog", "sheet_card", "kinds", "edges",
    "units", "orders", "cells", "cell_card", "cutting_run", "variant_browser", "cutting_map", "archive",
    "printouts", "editor", "block_field", "blank", "sheet_chooser", "export", "import", "reports_variant",
    "library", "library_kinds", "library_part", "groups", "product_card", "replace", "help_window"};

class Shots {
public:
    // m_out is joined to each name with no separator, so it must end in '/'; the --help-page mode
    // passes an empty string because there the name is already a full file path.
    explicit Shots(QString out) : m_out(std::move(out)) {}

    // Shows W, lets it lay itself out and paint, and saves its picture.
    void take(QWidget* w, const QString& name)
    {
        // Only hidden widgets are shown here; each caller hides a window after its picture, so the
        // next window is the only one being laid out.
        if (!w->isVisible())
            w->show();
        // settle runs the layout and paint events that show queued, so grab sees the window at its
        // final size rather than half drawn.
        settle();
        save(w->grab(), name);
    }

    void save(const QPixmap& picture, const QString& name)
    {
        // A name must be one of kShots or a full path ending in .png, as in --help-page; anything
        // else aborts the run, so a misspelt name fails loudly instead of writing a stray file.
        if (!kShots.contains(name) && !name.endsWith(QStringLiteral(".png")))
            qFatal("unknown picture %s", qPrintable(name));
        // Example: with m_out "/tmp/docs/" the name "about" becomes "/tmp/docs/about.png", while
        // "/home/x/page.png" is used as it stands.
        const QString file = name.endsWith(QStringLiteral(".png")) ? name : m_out + name + QStringLiteral(".png");
        if (!picture.save(file))
            qFatal("cannot write %s", qPrintable(file));
        // The name is recorded as given, so a full path never matches kShots; missing is not asked
        // in the --help-page mode.
        m_saved << name;
    }

    // processEvents handles what is queued now, and qWait keeps handling events for 120 ms more,
    // so timers and deferred layouts also finish. It is static so withMenu and the preview timer
    // can call it without a Shots.
    static void settle()
    {
        QApplication::processEvents();
        QTest::qWait(120);
    }

    // Gives the kShots names not yet saved, in kShots order; it is empty when every picture was
    // taken, and saving a name twice changes nothing.
    QStringList missing() const
    {
        QStringList out;
        for (const QString& s : kShots)
            if (!m_saved.contains(s))
                out << s;
        return out;
    }

private:
    QString m_out;
    QStringList m_saved;
};

// The demo workshop, in a program folder of its own, cut once.
struct DemoWorkshop {
    // Declared first, so it is destroyed last, after db, and the folder outlives the connection to
    // the database inside it.
    QTemporaryDir tmp;
    AppDirs dirs;
    Database db;
    // Both stay zero until the constructor has cut; they are then passed to the printout, the
    // editor's settings and the variant report.
    qint64 nbvr = 0;
    qint64 nbvrt = 0;

    // The database is created, connected and filled in the temporary folder, every directory in
    // dirs points into that same folder with DB_SYS/ and LIBMAT/ made beneath it, and then one cut
    // is run with a default RunReporter.
    DemoWorkshop()
    {
        const QString dir = tmp.path() + QLatin1Char('/');
        createDatabase(dir);
        db = connectDatabase(dir, QStringLiteral("help-shots"));
        fillDemoData(db);
        dirs.ProgDir = dir;
        dirs.DataDir = dir + QStringLiteral("DB_SYS/");
        dirs.DbDir = dir;
        dirs.LibDir = dir + QStringLiteral("LIBMAT/");
        dirs.HomeDir = dir;
        QDir().mkpath(dirs.DataDir);
        QDir().mkpath(dirs.LibDir);
        RunReporter quiet;
        CuttingRun run(db, &quiet);
        CuttingOptions o;
        o.name = QStringLiteral("Смена 1");
        o.remnants = true;
        // Only the nbvr of the run's result is kept; the section is then looked up from RVRT for
        // that nbvr.
        nbvr = run.run(o).nbvr;
        // The section with the most sheets shows the most.
        nbvrt = db.scalar(QStringLiteral("select NBVRT from RVRT where NBVR = ? order by ISPLST desc, NBVRT"), {nbvr})
                    .toLongLong();
    }

    // Bundles what the card windows need: the database, the program folder and the library folder.
    CardEnvironment env() const { return {db, dirs.ProgDir, dirs.LibDir}; }
    // Runs a query with one value and reads it as an integer; the callers use it for the lowest
    // key of a table, so each card opens on a record that exists.
    qint64 first(const char* sql) const { return db.scalar(QString::fromLatin1(sql)).toLongLong(); }
};

// The main window with one of its menus open, as one picture.
QPixmap withMenu(QMainWindow& window, const QString& menuTitle)
{
    // The window is grabbed first; the open menu is a separate popup that this grab does not hold,
    // so its own grab is painted on top afterwards.
    QPixmap picture = window.grab();
    for (QAction* a : window.menuBar()->actions()) {
        // Titles are compared with '&' removed, so "&Сервис" matches "Сервис"; if no menu matches,
        // the plain window picture is returned.
        if (!a->menu() || QString(a->text()).remove(QLatin1Char('&')) != menuTitle)
            continue;
        const QRect at = window.menuBar()->actionGeometry(a);
        // The menu drops from the bottom left corner of its title, mapped into window coordinates;
        // the same point places the popup on screen and the menu's picture on the window's.
        const QPoint origin = window.menuBar()->mapTo(&window, at.bottomLeft());
        a->menu()->popup(window.mapToGlobal(origin));
        // Lets the popup lay itself out and paint before it is grabbed.
        Shots::settle();
        QPainter p(&picture);
        p.drawPixmap(origin, a->menu()->grab());
        // Closed before the loop ends, so no popup is left open over the windows that follow.
        a->menu()->close();
        break;
    }
    return picture;
}

void mainProgram(Shots& shots, DemoWorkshop& w)
{
    MainWindow window(w.dirs.ProgDir);
    window.showAsRemembered();
    // The lists fill after the window is shown; this waits up to 5 seconds for the parts model to
    // have columns, and aborts if it never does.
    if (!QTest::qWaitFor([&] { return window.partsModel()->columnCount() > 0; }, 5000))
        qFatal("the main window shows no lists");
    auto* tabs = window.findChild<QTabWidget*>();
    tabs->setCurrentIndex(0);
    shots.take(&window, "main_window");
    tabs->setCurrentIndex(1);
    shots.take(&window, "main_stock");
    // Back on the first tab, so the menu picture shows the same list as main_window behind it.
    tabs->setCurrentIndex(0);
    Shots::settle();
    shots.save(withMenu(window, QStringLiteral("Сервис")), "migration");
    window.hide();

    ColumnEditor columns(w.db, 1);
    shots.take(&columns, "column_editor");
    columns.hide();

    ParametersDialog parameters;
    parameters.load(w.db, w.dirs);
    const char* pages[] = {"params_geometry", "params_maps", "params_archive", "params_folders", "params_dialogs"};
    // Bounded by both the dialog's tab count and the five names; if the dialog has fewer tabs, the
    // names left over are never saved and missing reports them.
    for (int page = 0; page < parameters.tabs()->count() && page < 5; ++page) {
        parameters.tabs()->setCurrentIndex(page);
        shots.take(&parameters, pages[page]);
    }
    parameters.hide();

    AboutBox about(false);
    shots.take(&about, "about");
    about.hide();
}

void cardsAndDirectories(Shots& shots, DemoWorkshop& w)
{
    CardWindows cards(w.env(), partCardInputs(), sheetCardInputs());
    // Opens on the lowest NBDET among rows of RDET with CHBL = 0.
    cards.partCard().activate(int(w.first("select min(NBDET) from RDET where CHBL = 0")), 0);
    shots.take(&cards.partCard(), "part_card");
    cards.partCard().hide();

    BlockDialog block(w.env());
    // The block is described by hand rather than read from the database: its caption, 1200 by 600,
    // and its material texts.
    BlockRequest request;
    request.caption = QStringLiteral("Детали  блока  ЛДСП_Белый_16");
    request.length = 1200;
    request.width = 600;
    request.tmat = QStringLiteral("ЛДСП");
    request.mat = QStringLiteral("Белый");
    request.g3Text = QStringLiteral("16");
    block.activate(request);
    shots.take(&block, "block_dialog");
    block.hide();

    cards.sheetCard().activate(int(w.first("select min(NBLST) from RLST")), 0);
    shots.take(&cards.sheetCard(), "sheet_card");
    cards.sheetCard().hide();
    cards.kinds().activate(KindsDirectory::Mode::Directory);
    shots.take(&cards.kinds(), "kinds");
    cards.kinds().hide();
    cards.edges().activate(EdgesDirectory::Mode::Upkeep);
    shots.take(&cards.edges(), "edges");
    cards.edges().hide();
    cards.units().activate();
    shots.take(&cards.units(), "units");
    cards.units().hide();
    cards.orders().activate();
    shots.take(&cards.orders(), "orders");
    cards.orders().hide();
    cards.cells().activate(CellsDirectory::Mode::Directory);
    shots.take(&cards.cells(), "cells");
    cards.cells().hide();
    // The cell card is a window of its own, apart from CardWindows.
    CellCard cell(w.env());
    cell.prepare(0);
    shots.take(&cell, "cell_card");
    cell.hide();
}

void variants(Shots& shots, DemoWorkshop& w)
{
    CuttingRunDialog run(w.db, w.dirs);
    shots.take(&run, "cutting_run");
    run.hide();

    VariantBrowser browser(w.db, w.dirs);
    browser.prepare(w.dirs.ProgDir, false);
    browser.setMapSwitch(true);
    // Shown and settled before the clicks, so the section and sheet lists have rows to select.
    browser.show();
    Shots::settle();
    browser.clickSection(0);
    browser.clickSheet(0);
    shots.take(&browser, "variant_browser");
    // map() may return null; then cutting_map is not taken and the run ends with it reported as
    // missing.
    if (CuttingMapWidget* map = browser.map()) {
        // Zooms by 2 about a point 30% across and 60% down the map.
        map->zoomAt(QPointF(map->width() * 0.3, map->height() * 0.6), 2.0);
        shots.take(map, "cutting_map");
    }
    browser.hide();

    ArchiveDialog archive(w.db);
    shots.take(&archive, "archive");
    archive.hide();

    // The printout's preview as the program shows it: taken while it runs.
    maps::MapDocument doc = maps::loadMapDocument(w.db, maps::printoutForRasCol(0), w.nbvr, w.nbvrt);
    const maps::MapPageDocument pages(std::move(doc));
    // The timer is set before showPreview, which runs the preview until it closes. After 400 ms
    // the callback finds the modal preview, sizes it to 1024 x 740, takes its picture and rejects
    // it, which lets showPreview return.
    QTimer::singleShot(400, [&shots] {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            preview->resize(1024, 740);
            Shots::settle();
            shots.take(preview, "printouts");
            preview->reject();
        }
    });
    pages::showPreview(pages, maps::printoutTitle(maps::printoutForRasCol(0), QStringLiteral("Смена 1")));
}

void editorWindows(Shots& shots, DemoWorkshop& w)
{
    // Sets NBVR and NBVRT in every RCNF row to the cut run and its section before the session
    // loads.
    w.db.exec(QStringLiteral("update RCNF set NBVR = ?, NBVRT = ?"), {w.nbvr, w.nbvrt});
    editor::Session session(w.db);
    session.load();
    editor::EditorWindow window(session);
    window.resize(1024, 740);
    window.show();
    window.initialState();
    shots.take(&window, "editor");
    // block_field is the same editor window, taken again with the block field shown.
    window.blockField()->showField(true);
    shots.take(&window, "block_field");
    window.hide();
    editor::BlankDialog blank;
    shots.take(&blank, "blank");
    blank.hide();
    editor::SheetChooser chooser(session, 1, 2);
    shots.take(&chooser, "sheet_chooser");
    chooser.hide();
}

void plugins(Shots& shots, DemoWorkshop& w)
{
    using namespace sarnelo::exchange;
    using namespace sarnelo::library;
    using namespace sarnelo::reports;
    ExportArguments args;
    args.dbDir = w.dirs.DbDir;
    args.progDir = w.dirs.ProgDir;
    // Unlike the printout and report, the export dialog gets nbvr 0, not the cut run.
    args.nbvr = 0;
    ExportDialog exportDialog(w.db, args);
    shots.take(&exportDialog, "export");
    exportDialog.hide();
    ImportDialog import(w.db, w.dirs.ProgDir);
    shots.take(&import, "import");
    import.hide();
    // variantDialog hands over ownership; the dialog is destroyed when this function returns.
    const std::unique_ptr<ReportDialog> reports = variantDialog(w.db, w.nbvr, w.nbvrt);
    shots.take(reports.get(), "reports_variant");
    reports->hide();

    LibraryWindow library(w.env());
    library.activate();
    shots.take(&library, "library");
    library.hide();
    LibraryKindsDirectory kinds(w.env());
    kinds.activate(false);
    shots.take(&kinds, "library_kinds");
    kinds.hide();
    // The lowest NBIZD is used for the part card, the product card and the replace panel alike.
    const int product = int(w.first("select min(NBIZD) from RIZD"));
    LibraryPartCard card(w.env());
    card.activate(int(w.first("select min(NBIZDS) from RIZDS")), product);
    shots.take(&card, "library_part");
    card.hide();
    GroupChooser groups(w.db);
    shots.take(&groups, "groups");
    groups.hide();
    // The product card gets a pointer to groups, which is declared first and so outlives it.
    ProductCard productCard(w.db, &groups);
    productCard.activate(product, 0, QString());
    shots.take(&productCard, "product_card");
    productCard.hide();
    ReplacePanel replace(w.env());
    replace.activate(product, QStringLiteral("Шкаф"), QStringLiteral("Ш-1"));
    shots.take(&replace, "replace");
    replace.hide();
}

void helpWindow(Shots& shots, const QString& pages, const QString& out,
                const QString& page = QStringLiteral("cutting_run.html"), const QString& name = QStringLiteral("help_window"))
{
    // The manual as the program folder will hold it: its pages and style
    // beside the pictures just taken.
    QTemporaryDir manual;
    // pages ends in '/', so dirName gives its last folder: for "/x/forms/html/" it is "html", the
    // copy goes to "<tmp>/html/" and the contents file is "<tmp>/html/html.hhc".
    const QString manualName = QDir(pages).dirName();
    const QString dir = manual.path() + QLatin1Char('/') + manualName + QLatin1Char('/');
    QDir().mkpath(dir + QStringLiteral("img"));
    // Only files are copied, not subfolders; pages is joined to each name directly, so it must end
    // in '/'.
    for (const QString& f : QDir(pages).entryList(QDir::Files))
        QFile::copy(pages + f, dir + f);
    // The style sheet is taken from the folder above the pages.
    QFile::copy(pages + QStringLiteral("../style.css"), dir + QStringLiteral("style.css"));
    // Every .png in out goes to img/, so in the --help-page mode the PICTURES folder supplies
    // them.
    for (const QString& f : QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files))
        QFile::copy(out + f, dir + QStringLiteral("img/") + f);
    // The shared help window is not owned here; it is only resized, shown, taken and hidden. The
    // temporary manual is removed when this function returns, after the picture.
    HelpWindow& help = HelpWindow::shared();
    help.resize(1024, 740);
    help.showManual(dir, dir + manualName + QStringLiteral(".hhc"), page);
    shots.take(&help, name);
    help.hide();
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform's notes on what it cannot do to a window say
    // nothing about the pictures.
    static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
    // standard is static so that this lambda, which captures nothing and so can convert to a plain
    // QtMessageHandler, can still pass on every message that does not start with the offscreen
    // note.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.startsWith(QStringLiteral("This plugin does not support")))
            standard(type, context, text);
    });
    // One screen of 1024 x 768, as the smallest the program is made for.
    QTemporaryDir config;
    const QString screen = config.path() + QStringLiteral("/screen.json");
    {
        QFile f(screen);
        // Exits with 2, the same code as a usage error.
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": 1024, \"height\": 768, "
                "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    }
    // Set before QApplication is constructed, because the platform is chosen while the application
    // starts.
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + screen).toLocal8Bit());
    // Nothing of the user's: the window sizes and the registry file of this run.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("SARNELO_REGISTRY", (config.path() + QStringLiteral("/registry.ini")).toLocal8Bit());
    sarnelo::test::preparePlatform();
    QApplication app(argc, argv);
    installRussianTranslation(app);
    // Numbers are formatted with the C locale, both in the C library and in Qt, whatever the
    // system's locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());

    // Exactly two arguments with --list, or six with --help-page; otherwise OUT, with PAGES as an
    // optional third.
    const QStringList a = app.arguments();
    if (a.size() == 2 && a[1] == QLatin1String("--list")) {
        QTextStream(stdout) << kShots.join(QLatin1Char('\n')) << '\n';
        return 0;
    }
    if (a.size() == 6 && a[1] == QLatin1String("--help-page")) {
        // out is empty because the name given below is already the absolute path of the .png.
        Shots shots(QString{});
        helpWindow(shots, QDir(a[2]).absolutePath() + QLatin1Char('/'), QDir(a[3]).absolutePath() + QLatin1Char('/'),
                   a[4], QFileInfo(a[5]).absoluteFilePath());
        return 0;
    }
    if (a.size() < 2 || a.size() > 3) {
        QTextStream(stderr) << "usage: sarnelo-help-shots OUT [PAGES] | --list\n";
        return 2;
    }
    // Removes the file at windowSettingsPath before any window opens, so no size saved earlier is
    // reused.
    QFile::remove(windowSettingsPath());
    const QString out = QDir(a[1]).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);
    Shots shots(out);
    {
        DemoWorkshop w;
        mainProgram(shots, w);
        cardsAndDirectories(shots, w);
        variants(shots, w);
        editorWindows(shots, w);
        plugins(shots, w);
        w.db.close();
    }
    // Without PAGES the help window is skipped, so help_window stays missing and the run returns
    // 1.
    if (a.size() == 3)
        helpWindow(shots, QDir(a[2]).absolutePath() + QLatin1Char('/'), out);
    const QStringList missing = shots.missing();
    if (!missing.isEmpty()) {
        QTextStream(stderr) << "pictures not taken: " << missing.join(QStringLiteral(", ")) << '\n';
        return 1;
    }
    QTextStream(stdout) << "pictures: " << kShots.size() << " in " << QDir::toNativeSeparators(out) << '\n';
    return 0;
}
