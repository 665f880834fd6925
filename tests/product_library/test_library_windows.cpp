// The plug-in's windows driven offscreen: the library's part card (the
// orientation swap, a bad entry), the library window over the demo
// workshop (tree, grids, groups, the pass into the orders, the design
// program's file) and the library's kinds directory in choosing mode.

#include "common/DialogService.h"
#include "main_window/CadFile.h"
#include "main_window/cards/CardWidgets.h"
#include "plugins/product_library/GroupTree.h"
#include "plugins/product_library/LibraryKindsDirectory.h"
#include "plugins/product_library/LibraryPartCard.h"
#include "plugins/product_library/LibraryWindow.h"
#include "main_window/Plugins.h"
#include "main_window/cards/EdgesDirectory.h"
#include "support/QtTestMain.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QMessageBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace sarnelo;
using namespace sarnelo::library;

namespace {

CardEnvironment envOf(const test::TestDb& t)
{
    // The environment is the test database, its folder, and a LIBMAT subfolder of it.
    return {t.db(), t.dir(), t.dir() + QStringLiteral("LIBMAT/")};
}

// Presses a button of the next modal dialog once it is shown.
void pressInNextDialog(const char* buttonName)
{
    // A zero-delay timer fires once the event loop runs again, which for a modal dialog is inside
    // the dialog's own loop. The first visible window holding a button with that object name gets
    // the click.
    QTimer::singleShot(0, [name = QString::fromLatin1(buttonName)] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* b = w->findChild<QPushButton*>(name)) {
                b->click();
                return;
            }
        }
    });
}

// Returns the query's single value as an int.
int count(const Database& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toInt();
}

} // namespace

class TestLibraryPartCard : public QObject {
    Q_OBJECT
private slots:
    // The part starts with a 4 mm allowance on its length (g1 704 against gd1 700), an edge and
    // drilling on side B, a groove on A's second slot, and a UTK string.
    void orientationSwapsSizesAndSides()
    {
        test::TestDb t;
        const int product = saveProduct(t.db(), 0, {"А-1", "Тумба", 0});
        LibraryPart p;
        p.tmat = "ЛДСП";
        p.mat = "Белый";
        p.g3 = 16;
        p.gd1 = p.g1 = 700;
        p.gd2 = p.g2 = 500;
        p.gp1 = 4;
        p.g1 = 704;
        p.edgeName[0] = "ПВХ 2";
        p.edge[0] = 2;
        p.grooveA[1] = "4x8";
        p.utk = "0100000";
        const int key = saveLibraryPart(t.db(), 0, product, p);

        LibraryPartCard card(envOf(t));
        card.activate(key, product);
        struct Step {
            int chosen;
            const char* gd1;
            const char* edgeE;
        };
        // "вдоль" -> "против" turns the part; "=" and back turns nothing.
        const Step steps[] = {{1, "500.00", "ПВХ 2"}, {2, "500.00", "ПВХ 2"}, {0, "500.00", "ПВХ 2"},
                              {1, "700.00", ""}};
        for (const Step& s : steps) {
            card.orientationBox()->setCurrentIndex(s.chosen);
            // The test calls the handler itself after setting the index, so each step runs it
            // exactly once.
            card.orientationChosen(s.chosen);
            QCOMPARE(card.inputs().gd1, QString::fromLatin1(s.gd1));
            QCOMPARE(card.inputs().edgeName[3], QString::fromUtf8(s.edgeE));
        }
        card.orientationBox()->setCurrentIndex(0);
        card.orientationChosen(0);   // from [ П ] to [ В ]: turned again
        const PartInputs& in = card.inputs();
        QCOMPARE(in.gd1, QString("500.00"));
        QCOMPARE(in.gd2, QString("700.00"));
        // A turn swaps the length and width together with their allowances and cut sizes. B's edge
        // moves to E, and the groove moves from A's second slot to its third.
        QCOMPARE(in.gp2, QString("4.00"));
        QCOMPARE(in.g2, QString("704.00"));
        QCOMPARE(in.edgeName[3], QString("ПВХ 2"));
        QCOMPARE(in.edgeName[0], QString());
        QCOMPARE(in.grooveA[2], QString("4x8"));
        QVERIFY(card.extras().utk.edgeDrill[3]);   // the drilling of side B went with it to E
        QVERIFY(!card.extras().utk.edgeDrill[0]);

        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        QVERIFY(card.saveAndClose());
        RecordSet row = t.db().select("select * from RIZDS where NBIZDS=?", {key});
        QCOMPARE(row.d("GD1"), 500.0);
        QCOMPARE(row.str("KNE"), QString("ПВХ 2"));
        // Saving stores the turned sizes and the drilling moved to E. The UTK string is rewritten
        // from 0100000 to 0000100.
        QCOMPARE(row.str("UTK"), QString("0000100"));
        QCOMPARE(row.i("CUSTID"), 0);
    }

    void aBadEntryNamesTheFieldAndStoresNothing()
    {
        test::TestDb t;
        const int product = saveProduct(t.db(), 0, {"А-1", "Тумба", 0});
        LibraryPartCard card(envOf(t));
        card.activate(0, product);
        // A new part starts with number 1.0, count 1, and not curved.
        QCOMPARE(card.inputs().number, QString("1.0"));
        QCOMPARE(card.inputs().count, QString("1"));
        QCOMPARE(card.extras().utk.curvilinear, false);
        // "7OO" is written with letter O's. The refusal names the field by its label and stores no
        // part.
        card.input("gd1")->setText("7OO");
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        QVERIFY(!card.saveAndClose());
        QCOMPARE(dialogs.shown, QStringList{"Значение поля «Длина» не является числом"});
        QCOMPARE(count(t.db(), "select count(*) from RIZDS"), 0);

        card.input("gd1")->setText("700");
        card.findChild<QComboBox*>("tmat")->setEditText("ЛДСП");
        card.findChild<QComboBox*>("mat")->setEditText("Белый");
        card.findChild<QComboBox*>("g3")->setEditText("16");
        QVERIFY(card.saveAndClose());
        // A part saved without an allowance gets a cut length equal to its nominal one, and its
        // kind is registered in use.
        QCOMPARE(count(t.db(), "select count(*) from RIZDS where GD1=700 and G1=700"), 1);
        QCOMPARE(count(t.db(), "select TIP from RGRPI where TMAT='ЛДСП'"), 0);
    }
};
SARNELO_TEST_CLASS(TestLibraryPartCard);

class TestLibraryWindow : public QObject {
    Q_OBJECT
private slots:
    void showsTheDemoLibraryAndPassesAProduct()
    {
        test::TestDb t(true);
        LibraryWindow w(envOf(t));
        w.activate();
        // The root is selected at start and shows every product of the library.
        QCOMPARE(w.productsGrid()->rowCount(), 3);   // the root shows every product
        QTreeWidgetItem* root = w.tree()->topLevelItem(0);
        // Children are read when a node expands. Collapsing and expanding again reads them afresh,
        // so the group added in between appears.
        root->setExpanded(true);
        QCOMPARE(root->childCount(), 2);
        // A group added since the expansion is seen at the next one.
        const int added = addGroup(t.db(), root->child(0)->data(0, Qt::UserRole).toInt());
        renameGroup(t.db(), added, "Новая");
        root->setExpanded(false);
        root->setExpanded(true);
        QVERIFY(root->child(0)->childCount() == 1);
        root->child(0)->setExpanded(true);
        QCOMPARE(root->child(0)->child(0)->text(0), QString("Новая"));

        w.tree()->setCurrentItem(root->child(0));   // "Кухни": two products
        QCOMPARE(w.productsGrid()->rowCount(), 2);
        QVERIFY(w.partsGrid()->rowCount() > 0);
        const int product = w.currentProduct();
        const int parts = w.partsGrid()->rowCount();

        // The quantity is entered in the grid and stored at once.
        QTableWidgetItem* quantity = w.productsGrid()->item(w.productsGrid()->currentRow(), 3);
        QVERIFY(quantity->flags() & Qt::ItemIsEditable);
        QVERIFY(!(w.productsGrid()->item(0, 1)->flags() & Qt::ItemIsEditable));
        quantity->setText("2");
        QCOMPARE(t.db().scalar("select KOL from RIZD where NBIZD=?", {product}).toDouble(), 2.0);
        const QString article = t.db().scalar("select ARTICLE from RIZD where NBIZD=?", {product}).toString();

        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // The pass closes the window as accepted and shows no message. The order is named by the
        // product's article, with one row per part and every count doubled.
        w.passToOrdersCommand();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(count(t.db(), "select count(*) from RDET where CUSTNUM=?", {article}), parts);
        QCOMPARE(count(t.db(), "select sum(CNT) from RDET where CUSTNUM=?", {article}),
                 2 * count(t.db(), "select sum(CNT) from RIZDS where NBIZD=?", {product}));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void groupCommandsAndMarks()
    {
        test::TestDb t(true);
        LibraryWindow w(envOf(t));
        w.activate();
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // Adding and pressing "Отмена": a nameless group stays under the selected one.
        const int before = count(t.db(), "select count(*) from RGIZD");
        // The group editor is modal, so the press is scheduled before the command that opens it.
        pressInNextDialog("cancelGroup");
        w.addGroupCommand();
        QCOMPARE(count(t.db(), "select count(*) from RGIZD"), before + 1);
        // The nameless group sits under the root, which is the group selected at start.
        QCOMPARE(count(t.db(), "select count(*) from RGIZD where GIZDNAME='' and KODB=?", {w.tree()->rootKey()}), 1);

        // The root is selected and shows products, so the deletion is refused.
        w.deleteGroupCommand();   // the root shows products
        QCOMPARE(dialogs.shown.last(), QString::fromUtf8(kGroupHasProducts));

        // true marks every product shown at the root and puts a check mark in column 0. false
        // clears the marks.
        w.markProductsCommand(true);
        QCOMPARE(count(t.db(), "select count(*) from RIZD where Ch<>0"), 3);
        QCOMPARE(w.productsGrid()->item(0, 0)->text(), QString("✓"));
        w.markProductsCommand(false);
        QCOMPARE(count(t.db(), "select count(*) from RIZD where Ch<>0"), 0);
        w.markPartsCommand(true);
        QCOMPARE(count(t.db(), "select count(*) from RIZDS where Ch<>0"), w.partsGrid()->rowCount());
    }

    void loadsAProductFromTheDesignProgramsFile()
    {
        test::TestDb t(true);
        LibraryWindow w(envOf(t));
        w.activate();
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // Without an exchange file in the workshop folder the command only shows kCadNotPrepared.
        w.loadFromCadCommand();
        QCOMPARE(dialogs.shown.last(), QString::fromUtf8(kCadNotPrepared));

        const QString file = t.dir() + "TrelmRas.dbf";
        test::writeCadFile(file, {test::cadRow({{"KB", 2}, {"KC", 2}}), test::cadRow({{"NP", "б/н"}})});
        // The refusal comes before the product card opens, and the file is kept so it can be
        // corrected.
        w.loadFromCadCommand();   // a bad row refuses the file before anything is asked
        QVERIFY(dialogs.shown.last().contains("строка 2"));
        QVERIFY(QFile::exists(file));

        test::writeCadFile(file, {test::cadRow({{"KB", 2}, {"KC", 2}}), test::cadRow({{"NP", "2"}})});
        const int products = count(t.db(), "select count(*) from RIZD");
        // The product card is modal too. The timer fills it in and saves from inside its loop.
        QTimer::singleShot(0, [&w] {
            w.productCard()->articleEdit()->setText("Т-9");
            w.productCard()->nameEdit()->setText("Из Трелм");
            w.productCard()->save();
        });
        w.loadFromCadCommand();
        QCOMPARE(count(t.db(), "select count(*) from RIZD"), products + 1);
        QCOMPARE(count(t.db(), "select count(*) from RIZDS s join RIZD i on i.NBIZD=s.NBIZD where "
                               "i.ARTICLE='Т-9' and s.GD1=596 and s.GD2=400"), 1);
        // After a successful load the exchange file is removed.
        QVERIFY(!QFile::exists(file));
    }

    void kindsDirectoryChoosesWithoutItsToolbar()
    {
        test::TestDb t(true);
        LibraryKindsDirectory d(envOf(t));
        // true opens the directory for choosing: the toolbar's add button is hidden and the
        // current row can be read back as a kind.
        d.activate(true);
        QVERIFY(d.grid()->rowCount() > 0);
        QVERIFY(!d.findChild<QPushButton*>("addLibraryKind")->isVisibleTo(&d));
        QCOMPARE(d.grid()->item(0, 0)->text(), QString("x"));
        d.grid()->setCurrentCell(0, 1);
        const auto kind = d.currentKind();
        QVERIFY(kind.has_value());
        d.activate(false);
        QVERIFY(d.findChild<QPushButton*>("addLibraryKind")->isVisibleTo(&d));
    }
};
SARNELO_TEST_CLASS(TestLibraryWindow);

namespace {

// Acts on the first visible top-level window with the title once it is
// shown (polling, since the window is opened by code the test waits in).
void whenShown(const QString& title, std::function<void(QWidget*)> act, int tries = 100)
{
    QTimer::singleShot(50, [title, act, tries] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == title) {
                act(w);
                return;
            }
        }
        if (tries > 0)
            whenShown(title, act, tries - 1);
    });
}

// The first visible message box.
void closeMessageBox(QStringList* texts, int tries = 100)
{
    // Records the first visible message box's text and accepts it, polling the same way as
    // whenShown.
    QTimer::singleShot(50, [texts, tries] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                *texts << box->text();
                box->accept();
                return;
            }
        }
        if (tries > 0)
            closeMessageBox(texts, tries - 1);
    });
}

// A 700 by 500 white part with no allowance, in the given type and thickness.
LibraryPart plainPart(const char* tmat, double g3)
{
    LibraryPart p;
    p.tmat = QString::fromUtf8(tmat);
    p.mat = "Белый";
    p.g3 = g3;
    p.gd1 = p.g1 = 700;
    p.gd2 = p.g2 = 500;
    return p;
}

} // namespace

class TestLibraryCommands : public QObject {
    Q_OBJECT
private slots:
    void replacePanelAsksAndReplacesByTypeAndThickness()
    {
        test::TestDb t;
        const int product = saveProduct(t.db(), 0, {"А-1", "Тумба", 0});
        saveLibraryPart(t.db(), 0, product, plainPart("ЛДСП", 16));
        saveLibraryPart(t.db(), 0, product, plainPart("ЛДСП", 18));
        ReplacePanel panel(envOf(t));
        panel.activate(product, "Тумба", "А-1");
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // Without a chosen kind the panel refuses to replace anything.
        QVERIFY(!panel.replace());   // no kind chosen yet
        panel.setKind({"ЛДСП", "Дуб", "dub.jpg", 16});
        dialogs.answers = {Answer::No};
        QVERIFY(!panel.replace());
        // The question names the product and says that parts are searched by type and thickness.
        QCOMPARE(dialogs.shown.last(),
                 QString("Заменить материал в деталях типовое изделия с названием Тумба Артикул А-1?    Поиск "
                         "деталей для замены производиться по ТИПУ и ТОЛЩИНЕ материала."));
        QCOMPARE(count(t.db(), "select count(*) from RIZDS where MAT='Дуб'"), 0);
        QVERIFY(panel.replace());
        // Only the 16 mm part is replaced. The old 16 mm kind is left without parts and raised to
        // TIP 1.
        QCOMPARE(count(t.db(), "select count(*) from RIZDS where MAT='Дуб' and G3=16"), 1);
        QCOMPARE(count(t.db(), "select TIP from RGRPI where MAT='Белый' and G3=16"), 1);   // revised
    }

    void partCardChoosesEdgesKindsAndAllowances()
    {
        test::TestDb t;
        // The allowances are set while their ChDelta switches are left as they are; the allowance
        // command below adds them on the card whatever those switches hold.
        t.db().exec("update RCNF set DeltaG1=5, DeltaG2=6, DeltaKG1=30, DeltaKG2=40");
        t.db().exec("insert into RGRPI (TMAT, MAT, G3, TIP, PICFILE) values ('МДФ', 'Ваниль', 18, 1, '')");
        const int product = saveProduct(t.db(), 0, {"А-1", "Тумба", 0});
        LibraryPart p = plainPart("ЛДСП", 16);
        p.edgeName[0] = "Старая кромка";
        p.edge[0] = 0.8;
        const int key = saveLibraryPart(t.db(), 0, product, p);
        // Emptying the edge directory shows that choosing an edge writes the side's old band back
        // into it.
        t.db().exec("delete from RKRM");
        LibraryPartCard card(envOf(t));
        card.activate(key, product);

        std::array<bool, 4> asked{};
        // The callback gets the sides with the side being chosen for already ticked. Whatever
        // sides it leaves ticked receive the chosen band and width.
        card.chooseEdge = [&asked](std::array<bool, 4>& sides) -> std::optional<EdgeChoice> {
            asked = sides;
            sides[1] = true;   // the user ticks side C as well
            return EdgeChoice{"ПВХ 1", 1};
        };
        card.chooseEdgeFor(0);
        QCOMPARE(asked, (std::array<bool, 4>{true, false, false, false}));
        // The side's band is kept in the directory before the choice.
        QCOMPARE(count(t.db(), "select count(*) from RKRM where KrmName='Старая кромка'"), 1);
        QCOMPARE(card.inputs().edgeName[0], QString("ПВХ 1"));
        QCOMPARE(card.inputs().edgeName[1], QString("ПВХ 1"));
        QCOMPARE(card.inputs().edge[1], QString("1.00"));

        card.chooseKind = [] { return std::optional<ReplacePanel::Kind>(ReplacePanel::Kind{"МДФ", "Ваниль", "", 18}); };
        // Clicking the picture runs chooseKind and fills in the type, material and thickness of
        // the chosen kind.
        emit card.findChild<PictureBox*>()->clicked();
        QCOMPARE(card.inputs().tmat, QString("МДФ"));
        QCOMPARE(card.inputs().g3, QString("18"));

        // The first argument picks the curved allowance and the second adds or removes it. For
        // example, adding both gives 700 + 5 + 30 = 735 and 500 + 6 + 40 = 546, and then removing
        // the ordinary one gives 730.
        card.allowanceCommand(false, true);
        card.allowanceCommand(true, true);
        QCOMPARE(card.inputs().g1, QString("735.00"));
        QCOMPARE(card.inputs().g2, QString("546.00"));
        card.allowanceCommand(false, false);
        QCOMPARE(card.inputs().g1, QString("730.00"));

        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        dialogs.answers = {Answer::No};
        // Answering No keeps the edges. The next call, with no answer queued, removes them.
        card.removeEdgesCommand();
        QCOMPARE(dialogs.shown.last(), QString::fromUtf8(library::kRemoveEdgesQuestion));
        QCOMPARE(card.inputs().edgeName[0], QString("ПВХ 1"));
        card.removeEdgesCommand();   // "Да"
        QCOMPARE(card.inputs().edgeName[0], QString());

        QVERIFY(card.saveAndClose());
        // The changed kind is registered, the old one is out of use.
        QCOMPARE(count(t.db(), "select TIP from RGRPI where TMAT='МДФ'"), 0);
        QCOMPARE(count(t.db(), "select TIP from RGRPI where TMAT='ЛДСП'"), 1);
    }
};
SARNELO_TEST_CLASS(TestLibraryCommands);

// The plug-in as the main program calls it.
class TestLibraryEntries : public QObject {
    Q_OBJECT
private slots:
    void showFmRLIBShowsTheWindowAndReturnsOne()
    {
        test::TestDb t(true);
        bool seen = false;
        // The window is modal, so the check and the accept are scheduled before the call that
        // shows it.
        whenShown("Библиотека типовых изделий", [&seen](QWidget* w) {
            seen = w->findChild<QTableWidget*>("productsGrid")->rowCount() == 3;
            static_cast<QDialog*>(w)->accept();
        });
        // The plug-in is loaded from its folder and called as the main program calls it. Closing
        // its window as accepted makes the call return 1.
        const std::optional<int> r = PluginCall(QStringLiteral(SARNELO_PLUGIN_DIR)).showFmRLIB(t.dir());
        QCOMPARE(r, std::optional<int>(1));
        QVERIFY(seen);
    }

    void showFmADDRLIBMakesAProductOfTheFilteredParts()
    {
        test::TestDb t(true);
        const QString order = t.db().scalar("select CUSTNUM from RDET where OV=0 order by NBDET").toString();
        const int expected = count(t.db(), "select count(*) from RDET where OV=0 and CUSTNUM=? and TMAT='ЛДСП'", {order});
        QStringList messages;
        // The save shows a message box from inside the modal card, so its closing is scheduled
        // before the save button is clicked.
        whenShown("Типовое изделие", [&messages](QWidget* w) {
            w->findChild<QLineEdit*>("article")->setText("Н-77");
            w->findChild<QLineEdit*>("productName")->setText("Набор");
            closeMessageBox(&messages);
            w->findChild<QPushButton*>("saveProduct")->click();
        });
        // The call opens the product card for the parts of the given order filtered by type ЛДСП.
        // Once the product is saved it returns 0, and the product goes into group 0.
        const std::optional<int> r = PluginCall(QStringLiteral(SARNELO_PLUGIN_DIR))
                                         .showFmADDRLIB(t.dir(), order, "ЛДСП", "Все", "Все", 1, 1, 0, 0, 0);
        QCOMPARE(r, std::optional<int>(0));
        QCOMPARE(messages, QStringList{"В библиотеку типовых изделий добавлено изделие Набор"});
        QCOMPARE(count(t.db(), "select count(*) from RIZDS s join RIZD i on i.NBIZD=s.NBIZD where "
                               "i.ARTICLE='Н-77' and i.NBGIZD=0"),
                 expected);
    }
};
SARNELO_TEST_CLASS(TestLibraryEntries);

#include "test_library_windows.moc"
