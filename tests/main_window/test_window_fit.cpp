// Every top-level window and dialog of the program, the editor and the
// plug-ins, opened on a screen of 1024 x 768: its frame lies on the screen
// and no button is cut off (buttons of a scrolling page may be scrolled to;
// those a tool bar has no room for are in its overflow menu, which opens).
// The window sizes remembered between openings never exceed the screen.

#include "editor/EditorFixture.h"

#include "common/DialogService.h"
#include "common/gui/WindowFit.h"
#include "cutting/dialog/CuttingRunDialog.h"
#include "database/DemoData.h"
#include "database/Directories.h"
#include "database/Startup.h"
#include "editor/BlankDialog.h"
#include "editor/BlockFieldPanel.h"
#include "editor/EditorWindow.h"
#include "editor/SheetChooser.h"
#include "main_window/AboutBox.h"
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
#include "main_window/CardInputs.h"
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

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

#include <clocale>
#include <memory>

using namespace sarnelo;
using namespace sarnelo::exchange;
using namespace sarnelo::library;
using namespace sarnelo::reports;

namespace {

// Opens the program's windows and dialogs on an offscreen screen of 1024 x 768. A window fails if
// its frame leaves the available area or a shown button outside a scrolling page is clipped by a
// parent. It also fails if a tool bar's overflow arrow does not open a menu offering every command
// the bar hid. expectFits drives each check: it shows the window, may save a picture, collects
// faults from offScreen and overflowFaults, and hides it. Each test starts from a fresh
// EditorFixture workshop with no remembered window sizes, and main sets up the screen before
// QApplication exists.
constexpr QSize kScreen(1024, 768);

QString nameOf(const QWidget* w)
{
    // A button with text is named by its quoted text; otherwise by its object name, or its class
    // name when it has none.
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        return QStringLiteral("\"%1\"").arg(b->text());
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A widget on a page that scrolls is reached by scrolling.
bool scrolls(const QWidget* w, const QWidget* window)
{
    // Walks the ancestors up to, but not including, the window; an ancestor that is the viewport
    // of its parent scroll area means the widget lies on a page that scrolls.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area && area->viewport() == p)
            return true;
    return false;
}

// What of the window does not lie whole on the screen: its frame, and every
// shown button that a parent cuts off.
QStringList offScreen(QWidget* window)
{
    QStringList out;
    const QRect screen = window->screen()->availableGeometry();
    // frameGeometry includes the window frame, so a window whose client area fits but whose title
    // bar lies above the screen still fails.
    if (!screen.contains(window->frameGeometry()))
        out << QStringLiteral("окно %1 x %2 в (%3, %4)")
                   .arg(window->frameGeometry().width())
                   .arg(window->frameGeometry().height())
                   .arg(window->frameGeometry().x())
                   .arg(window->frameGeometry().y());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // Skipped: buttons hidden within the window, those on a scrolling page, and those
        // belonging to another top-level window found among the children.
        if (!b->isVisibleTo(window) || scrolls(b, window) || b->window() != window)
            continue;
        // The button's rectangle is moved into each ancestor's coordinates in turn and must lie
        // inside that ancestor. For example, a 100-wide button at x = 950 in a 1000-wide panel
        // spans to 1049 and is reported. A button is reported once, at its first clipping
        // ancestor.
        QRect r = b->rect();
        for (QWidget* child = b; child != window; child = child->parentWidget()) {
            r.translate(child->pos());
            if (!child->parentWidget()->rect().contains(r)) {
                out << nameOf(b);
                break;
            }
        }
    }
    return out;
}

// With SARNELO_WINDOW_SHOTS set to a folder, each window checked is saved
// there as a picture, to be looked at as the user sees it at 1024 x 768.
void saveShot(QWidget* w, const QString& what)
{
    const QString dir = qEnvironmentVariable("SARNELO_WINDOW_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QString name = what;
    // Runs of non-word characters become '_'; with Unicode properties \w matches Cyrillic letters,
    // so "Общие параметры раскроя, Диалоги" becomes "Общие_параметры_раскроя_Диалоги".
    name.replace(QRegularExpression(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption),
                 QStringLiteral("_"));
    int n = 1;
    QString file;
    // The number grows until a free name is found, so a window checked several times, as each
    // parameters page is, keeps every picture.
    do
        file = QStringLiteral("%1/%2_%3.png").arg(dir, name).arg(n++);
    while (QFile::exists(file));
    w->grab().save(file);
}

// The overflow arrow of every bar that has one shown (a main window's own,
// or inside a page or a dialog) opens, when pressed, a menu with the
// commands the bar has no room for.
QStringList overflowFaults(QWidget* window)
{
    QStringList out;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        // The extension button a QToolBar shows when its actions do not fit; bars without it, or
        // with it hidden, need no check.
        auto* arrow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        if (!arrow || !arrow->isVisibleTo(window))
            continue;
        QStringList hidden;
        for (QAction* a : bar->actions()) {
            QWidget* w = bar->widgetForAction(a);
            // A visible command whose widget the bar has hidden is one the menu must offer: a
            // button is known by its text, another widget by its action's text unless a
            // QWidgetAction placed it.
            if (a->isVisible() && !a->isSeparator() && w && w->isHidden()) {
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    hidden << b->text().trimmed();
                else if (!qobject_cast<QWidgetAction*>(a))
                    hidden << a->text().trimmed();
            }
        }
        if (!arrow->isEnabled()) {
            out << bar->objectName() + QStringLiteral(": стрелка недоступна");
            continue;
        }
        // Clicking the arrow must make a menu the active popup; anything else is a fault.
        QTest::mouseClick(arrow, Qt::LeftButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            out << bar->objectName() + QStringLiteral(": стрелка не открывает меню");
            continue;
        }
        saveShot(menu, QStringLiteral("Меню %1").arg(bar->objectName()));
        QStringList offered;
        for (const QAction* a : menu->actions())
            offered << a->text().trimmed();   // a bar's button shows the text trimmed
        for (const QString& h : hidden)
            if (!offered.contains(h))
                out << bar->objectName() + QStringLiteral(": нет в меню ") + h;
        // Closed so the next bar's check starts with no popup open.
        menu->close();
    }
    return out;
}

void expectFits(QWidget* w, const char* what, bool overflow = true)
{
    w->show();
    // The window's own name is the failure message if it never becomes exposed.
    QVERIFY2(QTest::qWaitForWindowExposed(w), what);
    // Lets pending layout and resize events run so the geometry is final before it is measured.
    QApplication::processEvents();
    saveShot(w, QString::fromUtf8(what));
    const QStringList faults = offScreen(w) + (overflow ? overflowFaults(w) : QStringList());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), faults.join("; "))));
    // Hidden so the next check of the same object, such as another page or view, shows it again.
    w->hide();
}

} // namespace

// The tests share one RecordingDialogService, installed by init and released by cleanup, and a
// fixture rebuilt for each test.
class TestWindowFit : public QObject {
    Q_OBJECT

    std::unique_ptr<test::EditorFixture> f;
    // Folders filled by windowWorkshop for the current test's fixture.
    AppDirs dirs;
    RecordingDialogService dialogs;
    std::unique_ptr<ScopedDialogService> scope;

    // The fixture's database and the program and library folders the card and library windows are
    // built on.
    CardEnvironment env() const { return {f->db(), dirs.ProgDir, dirs.LibDir}; }

private slots:
    void initTestCase()
    {
        // Every check measures against this screen, so a platform giving another size would make
        // the results meaningless.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), kScreen);
    }

    void init()
    {
        // Removes remembered window sizes so each test starts from the sizes the windows choose
        // themselves.
        QFile::remove(windowSettingsPath());
        scope = std::make_unique<ScopedDialogService>(dialogs);
        f = test::EditorFixture::windowWorkshop(&dirs);
    }

    void cleanup()
    {
        // Undoes init in reverse: hooks set by a test are cleared and the session's database
        // closed before the fixture is destroyed, and the dialog service goes last.
        mainWindowHooks() = MainWindowHooks{};
        session().db.close();
        f.reset();
        scope.reset();
    }

    void mainProgramWindows()
    {
        ParametersDialog parameters;
        parameters.load(f->db(), dirs);
        // Each page is checked in turn, since pages differ in what they hold.
        for (int page = 0; page < parameters.tabs()->count(); ++page) {
            parameters.tabs()->setCurrentIndex(page);
            expectFits(&parameters, "Общие параметры раскроя");
        }
        // The widest state: the validations and every outside program shown.
        for (int p : {7, 17, 18, 20})
            parameters.dialogChoice(p)->setCurrentIndex(1);
        parameters.tabs()->setCurrentIndex(parameters.tabs()->count() - 1);
        expectFits(&parameters, "Общие параметры раскроя, Диалоги");

        AboutBox about(false);
        expectFits(&about, "О программе");
        for (int grid : {1, 2}) {
            ColumnEditor columns(f->db(), grid);
            expectFits(&columns, "Редактор колонок");
        }
        CuttingRunDialog run(f->db(), dirs);
        expectFits(&run, "Сарнело варианта");
        // The best-yield method shows its time and book fields too.
        run.method()->setCurrentIndex(run.method()->findText(QStringLiteral("Наилучший раскрой")));
        // findText gives -1 when the method is not listed, so this catches a missing entry before
        // the fit check runs.
        QVERIFY(run.method()->currentIndex() >= 0);
        expectFits(&run, "Сарнело варианта, наилучший раскрой");
        ArchiveDialog archive(f->db());
        expectFits(&archive, "Перемещение варианта в архив");
    }


    void cardsAndDirectories()
    {
        CardWindows cards(env(), partCardInputs(), sheetCardInputs());
        // The smallest part number picks an existing part; activating with 0 opens the card for a
        // new one.
        const int part = f->db().scalar(QStringLiteral("select min(NBDET) from RDET")).toInt();
        cards.partCard().activate(part, 0);
        expectFits(&cards.partCard(), "Деталь");
        cards.partCard().activate(0, 0);
        expectFits(&cards.partCard(), "Деталь (новая)");
        const int sheet = f->db().scalar(QStringLiteral("select min(NBLST) from RLST")).toInt();
        cards.sheetCard().activate(sheet, 0);
        expectFits(&cards.sheetCard(), "Материал");
        cards.kinds().activate(KindsDirectory::Mode::Directory);
        expectFits(&cards.kinds(), "Справочник видов материалов");
        cards.edges().activate(EdgesDirectory::Mode::Upkeep);
        expectFits(&cards.edges(), "Справочник кромочных материалов");
        cards.units().activate();
        expectFits(&cards.units(), "Справочник единиц");
        cards.orders().activate();
        expectFits(&cards.orders(), "Справочник заказов");
        cards.cells().activate(CellsDirectory::Mode::Directory);
        expectFits(&cards.cells(), "Список ячеек хранения");
        CellCard cell(env());
        cell.prepare(0);
        expectFits(&cell, "Параметры ячейки хранения");
        BlockDialog block(env());
        BlockRequest request;
        request.caption = QStringLiteral("Детали блока  ЛДСП_Белый_16");
        request.length = 1200;
        request.width = 600;
        request.tmat = QStringLiteral("ЛДСП");
        request.mat = QStringLiteral("Белый");
        request.g3Text = QStringLiteral("16");
        // A block request with sample sizes and material fills the dialog's caption and fields.
        block.activate(request);
        expectFits(&block, "Детали блока");
    }

    void editorWindows()
    {
        f->load();
        editor::EditorWindow window(f->session());
        window.show();
        window.initialState();
        window.blockField()->showField(true);
        expectFits(&window, "Модуль визуализации");
        editor::BlankDialog blank;
        expectFits(&blank, "Параметры заготовки");
        editor::SheetChooser chooser(f->session(), 1, 2);
        expectFits(&chooser, "Выбор листа");
    }

    void libraryWindows()
    {
        LibraryWindow library(env());
        library.activate();
        expectFits(&library, "Библиотека типовых изделий");
        LibraryKindsDirectory kinds(env());
        kinds.activate(false);
        expectFits(&kinds, "Справочник видов материалов библиотеки");
        // The smallest product and product-part numbers pick existing records for the cards below.
        const int product = f->db().scalar(QStringLiteral("select min(NBIZD) from RIZD")).toInt();
        const int part = f->db().scalar(QStringLiteral("select min(NBIZDS) from RIZDS")).toInt();
        LibraryPartCard card(env());
        card.activate(part, product);
        expectFits(&card, "Деталь библиотеки");
        GroupChooser groups(f->db());
        expectFits(&groups, "Выберите группу изделий");
        ProductCard productCard(f->db(), &groups);
        productCard.activate(product, 0, QString());
        expectFits(&productCard, "Типовое изделие");
        GroupNameEditor groupName;
        expectFits(&groupName, "Наименование группы");
        ReplacePanel replace(env());
        replace.activate(product, QStringLiteral("Шкаф"), QStringLiteral("Ш-1"));
        expectFits(&replace, "Заменить материалы");
    }

    void variantBrowser()
    {
        f->load();
        VariantBrowser browser(f->db(), dirs);
        browser.prepare(dirs.ProgDir, true, f->nbvr);
        browser.setMapSwitch(true);
        // The sheet and section views lay out differently, so each is checked with the map switch
        // on.
        for (int view : {int(VariantBrowser::SheetView), int(VariantBrowser::SectionView)}) {
            browser.setView(view);
            expectFits(&browser, "Просмотр вариантов раскроя");
        }
    }

    void pluginDialogs()
    {
        ImportDialog import(f->db(), dirs.ProgDir);
        expectFits(&import, "Импорт");
        // Export is checked without a variant (0) and with the fixture's variant.
        for (qint64 nbvr : {qint64(0), f->nbvr}) {
            ExportArguments args;
            args.dbDir = dirs.DbDir;
            args.progDir = dirs.ProgDir;
            args.nbvr = nbvr;
            ExportDialog exportDialog(f->db(), args);
            expectFits(&exportDialog, "Экспорт");
        }
        // One report dialog each for the source data, the fixture's variant and blocks; unique_ptr
        // frees them at the end of the test.
        std::unique_ptr<ReportDialog> reports[] = {sourceDialog(f->db(), SourceFilters{}),
                                                   variantDialog(f->db(), f->nbvr, f->nbvrt), blockDialog()};
        for (const auto& r : reports)
            expectFits(r.get(), "Отчеты");
    }

    void theMainWindowAndItsBars()
    {
        MainWindow window(dirs.ProgDir);
        window.showAsRemembered();   // as the program opens it
        // Waits up to five seconds for the parts model to have columns, so the bars and lists are
        // measured filled.
        QVERIFY(QTest::qWaitFor([&] { return window.partsModel()->columnCount() > 0; }, 5000));
        for (int tab : {0, 1}) {
            window.findChild<QTabWidget*>()->setCurrentIndex(tab);
            QApplication::processEvents();
            saveShot(&window, QStringLiteral("Главное окно %1").arg(tab));
            // The main window stays shown: offScreen and overflowFaults are called directly
            // instead of through expectFits, which would hide it between tabs.
            const QStringList faults = offScreen(&window) + overflowFaults(&window);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        }
    }

    void aSizeTheUserGaveIsRememberedWithinTheScreen()
    {
        {
            LibraryWindow library(env());
            library.activate();
            library.show();
            QVERIFY(QTest::qWaitForWindowExposed(&library));
            // The first window is resized by hand and destroyed; the second, built afresh, must
            // come up at 800 x 560.
            library.resize(800, 560);
            library.hide();
        }
        {
            LibraryWindow library(env());
            library.activate();
            library.show();
            QCOMPARE(library.size(), QSize(800, 560));
            library.hide();
        }
        // A remembered 3000 x 2000, larger than the screen, is then written under the window's
        // key; the window built after it must still fit.
        QSettings(windowSettingsPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("windows/LibraryWindow/size"), QSize(3000, 2000));
        LibraryWindow library(env());
        library.activate();
        expectFits(&library, "Библиотека с запомненным размером больше экрана");
    }

    void fittedSizesKeepWithinTheArea_data()
    {
        QTest::addColumn<QSize>("preferred");
        QTest::addColumn<QSize>("least");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("fits") << QSize(800, 600) << QSize(300, 200) << QSize(800, 600);
        // The area is 1000 x 740: 1200 x 760 is cut to the area in both directions, and a least
        // size larger than the preferred one is used instead of it.
        QTest::newRow("too wide") << QSize(1200, 760) << QSize(300, 200) << QSize(1000, 740);
        QTest::newRow("least wins") << QSize(400, 300) << QSize(500, 320) << QSize(500, 320);
    }

    void fittedSizesKeepWithinTheArea()
    {
        QFETCH(QSize, preferred);
        QFETCH(QSize, least);
        QFETCH(QSize, fitted);
        QCOMPARE(fittedSize(preferred, least, QRect(QPoint(0, 0), QSize(1000, 740))), fitted);
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform with one screen of 1024 x 768 and window frames.
    const QString workingFolder = QDir::currentPath();
    // Holds the offscreen platform's configuration and is declared before the QApplication, so it
    // is removed only after the application is gone; if it cannot be set up the run ends with 2.
    QTemporaryDir config;
    if (!config.isValid() || !test::useOffscreenScreen(config.path(), kScreen, true))
        return 2;
    test::preparePlatform();
    // Standard locations such as the settings folder point to test folders instead of the user's
    // own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QDir::setCurrent(workingFolder);   // the platform has read its screen file
    // Both the C runtime and Qt format numbers with '.', so numbers read and shown in windows do
    // not depend on the host locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_fit.moc"
