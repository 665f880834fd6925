// The variant browser as the user drives it: the tree and the lists, the
// piece filter and the two views, the map switch saved in the settings,
// the selected piece on the map, the block panel, the section hint, the
// deletes, the archive command, remnants and the import.

#include "support/QtTestMain.h"
#include "Workshop.h"

#include "common/EditorLock.h"
#include "variants/ArchiveDialog.h"
#include "variants/CuttingMapWidget.h"
#include "variants/RowsModel.h"
#include "variants/VariantBrowser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

struct Fixture {
    Workshop w;
    Dialogs d;
    // Three hand-made variants. The tests use A's section for the sheet and piece checks, and C as
    // the only variant on the archived list.
    Workshop::HandVariant a, b, c;
    VariantBrowser browser{w.db(), w.dirs()};

    Fixture()
    {
        a = w.handVariant(QStringLiteral("A"), 0, 0);
        b = w.handVariant(QStringLiteral("B"), 0, 3);
        // Given 1 as its second argument, C appears only when the archived list (index 1) is
        // chosen.
        c = w.handVariant(QStringLiteral("C"), 1, 2);
        // Window size for the fixture.
        browser.resize(1400, 900);
    }
    // The names under the single top node "Все", in the order the tree shows them.
    QStringList treeNames() const
    {
        QStringList names;
        QTreeWidgetItem* root = browser.tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            names << root->child(i)->text(0);
        return names;
    }
    int pieces() const { return browser.piecesModel()->rowCount(); }
    // The row of the piece whose NUMD is given. The tests use it to click or read a particular
    // piece, whatever the sort order.
    int rowOfNumd(double numd) const { return browser.piecesModel()->findRow(QStringLiteral("NUMD"), numd); }
};

} // namespace

class TestVariantBrowser : public QObject {
    Q_OBJECT
private slots:
    void openingLoadsTheListsOnceUnlessCleared()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false);
        QCOMPARE(f.browser.windowTitle(), QStringLiteral("Варианты расчета "));
        QCOMPARE(f.browser.tree()->topLevelItem(0)->text(0), QStringLiteral("Все"));
        QCOMPARE(f.treeNames(), QStringList({"A", "B"}));
        // One section each for A and B; C is on the other list.
        QCOMPARE(f.browser.sectionsModel()->rowCount(), 2);
        QVERIFY(f.browser.isLoaded());

        // Loaded: a new variant shows only after the loaded flag is cleared.
        const auto late = f.w.handVariant(QStringLiteral("D"));
        // The lists are already loaded, so this call leaves the tree as it was and D is not yet
        // shown.
        f.browser.prepare(f.w.dir(), true);
        QCOMPARE(f.treeNames(), QStringList({"A", "B"}));
        // The fourth argument true clears the loaded flag, so the lists are reread. D appears,
        // selected, with its one section current.
        f.browser.prepare(f.w.dir(), false, late.nbvr, true);
        QCOMPARE(f.treeNames(), QStringList({"A", "B", "D"}));
        QCOMPARE(f.browser.selectedVariant(), late.nbvr);
        QCOMPARE(f.browser.tree()->currentItem()->text(0), QStringLiteral("D"));
        QCOMPARE(f.browser.sectionsModel()->rowCount(), 1);
        QCOMPARE(f.browser.currentSection(), late.nbvrt);
    }

    void externalButtonOnTheShownWindowFollowsTheSwitch()
    {
        Fixture f;
        for (bool on : {false, true, false}) {
            // The second argument of prepare decides whether the external button is shown. It is
            // checked on an exposed window, because isVisible is false until the window is on
            // screen.
            f.browser.prepare(f.w.dir(), on);
            f.browser.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.browser));
            QCOMPARE(f.browser.externalButton()->isVisible(), on);
            f.browser.reject();
        }
    }

    void reopeningKeepsTheSelectedVariantsNameWithItsKey()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false);
        f.browser.show();
        // The selection is made and the window closed, so the checks below show what survives a
        // reopening.
        f.browser.selectVariant(f.a.nbvr);
        f.browser.reject();

        // Opened again by the main window: the lists and the selection stay.
        f.browser.prepare(f.w.dir(), false);
        f.browser.show();
        QCOMPARE(f.browser.tree()->currentItem()->text(0), QStringLiteral("A"));
        QCOMPARE(f.browser.selectedVariant(), f.a.nbvr);
        QCOMPARE(f.browser.selectedVariantName(), QStringLiteral("A"));
        // The answer "No" keeps A. The question is read only to see that it names the variant kept
        // through the reopening.
        f.d.answer({Answer::No});
        f.browser.deleteVariantCommand();
        QCOMPARE(f.d.shown().last(), QStringLiteral("Удалить вариант с названием (A) из списка ?"));

        // The archive window gets the name and moves the variant.
        QString archived;
        // singleShot(0) runs once archiveCommand's modal ArchiveDialog is spinning its own event
        // loop. It reads the name and clicks archive; archiveCommand returns when the window
        // closes.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<ArchiveDialog*>(QApplication::activeModalWidget())) {
                archived = d->variantName();
                d->archiveButton()->click();
            }
        });
        f.browser.archiveCommand();
        QCOMPARE(archived, QStringLiteral("A"));
        // The archived variant's RVR row now has OV = 1.
        QCOMPARE(f.w.scalar(QStringLiteral("select OV from RVR where NBVR = ?"), {f.a.nbvr}).toInt(), 1);
        f.browser.reject();
    }

    void aVariantDeletedMeanwhileIsReportedNotWorkedOn()
    {
        // Both commands are called through member pointers, each on a fresh fixture.
        for (auto command : {&VariantBrowser::archiveCommand, &VariantBrowser::deleteVariantCommand}) {
            Fixture f;
            f.browser.prepare(f.w.dir(), false, f.b.nbvr);
            // B's row vanishes while the browser still has it selected.
            f.w.db().exec(QStringLiteral("delete from RVR where NBVR = ?"), {f.b.nbvr});   // by another program
            (f.browser.*command)();
            // No question and no archive window: the message, and the lists reread.
            QCOMPARE(f.d.shown(), QStringList{"Вариант с названием (B) больше не хранится в списке вариантов"});
            // The selection is cleared and the tree reread, so only A is left.
            QCOMPARE(f.browser.selectedVariant(), 0);
            QCOMPARE(f.treeNames(), QStringList({"A"}));
        }
    }

    void pieceFilterAndViews()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false, f.a.nbvr);
        // The section view switches the map off and disables the switch, but
        // the user's choice stays saved.
        f.browser.setMapSwitch(false);
        // Switching off and then on again saves VRCMB2 = 1.
        f.browser.setMapSwitch(true);
        QCOMPARE(f.w.scalar(QStringLiteral("select VRCMB2 from RCNF")).toInt(), 1);
        f.browser.setView(VariantBrowser::SectionView);
        QVERIFY(!f.browser.mapSwitchOn());
        QVERIFY(!f.browser.mapSwitch()->isEnabled());
        // Disabling the switch on the section view does not overwrite the saved choice.
        QCOMPARE(f.w.scalar(QStringLiteral("select VRCMB2 from RCNF")).toInt(), 1);
        QVERIFY(f.browser.sheetCaption()->isHidden());
        struct Case {
            int view;
            PieceFilter filter;
            int rows;
        };
        // The section view counts every piece of A's section for the filter. The sheet view counts
        // only the current sheet's pieces, so there are 4 rows there against 6.
        const Case cases[] = {
            {VariantBrowser::SectionView, PieceFilter::All, 6},     {VariantBrowser::SectionView, PieceFilter::Parts, 5},
            {VariantBrowser::SectionView, PieceFilter::Blocks, 1},  {VariantBrowser::SectionView, PieceFilter::Remnants, 1},
            {VariantBrowser::SectionView, PieceFilter::Unplaced, 1}, {VariantBrowser::SheetView, PieceFilter::All, 4},
            {VariantBrowser::SheetView, PieceFilter::Parts, 3},     {VariantBrowser::SheetView, PieceFilter::Unplaced, 0},
        };
        for (const Case& c : cases) {
            f.browser.setView(c.view);
            // Changing the combo goes through its signal, as a user's pick would, rather than
            // calling setPieceFilter.
            f.browser.filterChoice()->setCurrentIndex(int(c.filter));   // as the user picks it
            QCOMPARE(f.pieces(), c.rows);
        }
        // Back on the sheet tab the switch is as the user left it: on.
        QVERIFY(f.browser.mapSwitch()->isEnabled());
        QVERIFY(f.browser.mapSwitchOn());
        QCOMPARE(f.browser.sheetCaption()->text(), QStringLiteral("№ 1"));
        // Switched off by the user, it stays off across the tabs.
        f.browser.mapSwitch()->setChecked(false);
        QCOMPARE(f.w.scalar(QStringLiteral("select VRCMB2 from RCNF")).toInt(), 0);
        f.browser.setView(VariantBrowser::SectionView);
        f.browser.setView(VariantBrowser::SheetView);
        QVERIFY(!f.browser.mapSwitchOn());

        // The switch on: saved, the map drawn, some columns make room.
        f.browser.mapSwitch()->setChecked(true);
        QCOMPARE(f.w.scalar(QStringLiteral("select VRCMB2 from RCNF")).toInt(), 1);
        QVERIFY(f.browser.map()->hasSheet());
        // Drawing the map sets the filter back to All, so the map and the list hold the same
        // pieces.
        QCOMPARE(f.browser.pieceFilter(), PieceFilter::All);    // the drawing resets the filter
        QCOMPARE(f.browser.map()->pieces().size(), 4);
        // These columns are hidden while the map takes room, and shown again when the map is
        // switched off.
        for (int col : {3, 5, 8, 9})
            QVERIFY(f.browser.piecesView()->isColumnHidden(col));
        f.browser.mapSwitch()->setChecked(false);
        QVERIFY(!f.browser.piecesView()->isColumnHidden(3));
        QVERIFY(f.browser.map()->isHidden());
    }

    void sheetClickDrawsItsMapAndAPieceClickOutlinesIt()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false, f.a.nbvr);
        f.browser.setMapSwitch(true);
        f.browser.setView(VariantBrowser::SheetView);
        // The Remnants filter is set so the reset by the following sheet click is visible.
        f.browser.setPieceFilter(int(PieceFilter::Remnants));
        // Row 1 of the sheet list is sheet number 2; the caption and currentSheet give the number.
        f.browser.clickSheet(1);
        QCOMPARE(f.browser.pieceFilter(), PieceFilter::All);
        QCOMPARE(f.browser.currentSheet(), std::optional<int>(2));
        QCOMPARE(f.browser.sheetCaption()->text(), QStringLiteral("№ 2"));
        QCOMPARE(f.browser.map()->pieces().size(), 1);
        // The line above the map: sheet 2 of 2 with its one part.
        QVERIFY(f.browser.mapLine()->text().startsWith(QStringLiteral("Лист 2 из 2   2800 × 2070 мм   выход ")));
        QVERIFY(f.browser.mapLine()->text().endsWith(QStringLiteral("деталей 1")));

        f.browser.clickSheet(0);
        const int second = f.rowOfNumd(2);
        f.browser.clickPiece(second);
        // The clicked piece's position in millimetres, with one decimal. On the map it is piece
        // index 1, and its outline rectangle is remembered.
        QCOMPARE(f.browser.piecesHint(), QStringLiteral("X=600.0, Y=0.0"));
        QCOMPARE(f.browser.map()->selectedPiece(), 1);
        QCOMPARE(f.browser.map()->rememberedRect(), f.browser.map()->pieceRect(1));
        QVERIFY(f.browser.blockPanel()->isHidden());

        // A block shows its parts below the pieces.
        f.browser.clickPiece(f.rowOfNumd(3));
        // NUMD 3 is a block. Its two parts are listed in the panel below, which hides again when a
        // plain part is clicked.
        QVERIFY(!f.browser.blockPanel()->isHidden());
        QCOMPARE(f.browser.blockModel()->rowCount(), 2);
        QCOMPARE(f.browser.blockModel()->cellText(0, 2), QStringLiteral("Левая"));
        f.browser.clickPiece(f.rowOfNumd(1));
        QVERIFY(f.browser.blockPanel()->isHidden());

        // The number cell takes the colour of the piece's kind.
        const QModelIndex unplacedless = f.browser.piecesModel()->index(f.rowOfNumd(4), 2);
        // Any background at all is accepted here for NUMD 4's number cell.
        QVERIFY(f.browser.piecesModel()->data(unplacedless, Qt::BackgroundRole).isValid());

        // On the section view a click shows no coordinates.
        f.browser.setView(VariantBrowser::SectionView);
        f.browser.clickPiece(f.rowOfNumd(6));
        // NUMD 6, the unplaced piece, has its number cell painted red on the section view.
        QVERIFY(f.browser.piecesHint().isEmpty());
        QCOMPARE(f.browser.piecesModel()->data(f.browser.piecesModel()->index(f.rowOfNumd(6), 2), Qt::BackgroundRole)
                     .value<QColor>(),
                 QColor(Qt::red));
    }

    void sectionHintByClickAndByKeyboard()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false);
        // Sections by name: A (cross), B (linear).
        f.browser.clickSection(1);
        QCOMPARE(f.browser.sectionsHint(),
                 QStringLiteral("Метод раскроя: [ Погонажный ][ Обход по краю =20.00 мм. ][ Ширина реза =4.00 мм. ]"));
        QCOMPARE(f.browser.currentSection(), f.b.nbvrt);
        f.browser.keySection(0);
        QCOMPARE(f.browser.sectionsHint(), QStringLiteral("Метод раскроя: [ Поперечный ]"));
        QCOMPARE(f.browser.currentSection(), f.a.nbvrt);
        // Selecting a linear section from the keyboard changes the current section but keeps the
        // previous hint.
        f.browser.keySection(1);    // the linear method is not written from the keyboard
        QCOMPARE(f.browser.sectionsHint(), QStringLiteral("Метод раскроя: [ Поперечный ]"));
        QCOMPARE(f.browser.currentSection(), f.b.nbvrt);
    }

    void deleteOneVariant()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false);
        // With nothing selected, the delete action only asks for a choice.
        f.browser.action(QStringLiteral("Удалить вариант раскроя"))->trigger();
        QCOMPARE(f.d.shown().last(), QStringLiteral("Выберите вариант для операции удаления из списка !"));

        f.browser.selectVariant(f.a.nbvr);
        QCOMPARE(f.browser.statusText(), QStringLiteral("Выбран вариант ID = %1").arg(f.a.nbvr));
        QCOMPARE(f.browser.selectedVariantName(), QStringLiteral("A"));
        f.d.answer({Answer::No});
        f.browser.deleteVariantCommand();
        QCOMPARE(f.d.shown().last(), QStringLiteral("Удалить вариант с названием (A) из списка ?"));
        QCOMPARE(f.treeNames(), QStringList({"A", "B"}));
        f.d.answer({Answer::Yes});
        // "Yes" removes A from the tree and clears the selection. Only A's RVBDET rows go; the
        // other variants' 4 remain.
        f.browser.deleteVariantCommand();
        QCOMPARE(f.treeNames(), QStringList({"B"}));
        QCOMPARE(f.browser.selectedVariant(), 0);
        QCOMPARE(f.w.count(QStringLiteral("select count(*) from RVBDET where NBVR = ?"), {f.a.nbvr}), 0);
        QCOMPARE(f.w.count(QStringLiteral("select count(*) from RVBDET")), 4);
    }

    void deleteAllOfTheArchivedListRemovesArchivedOnly()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false);
        // Index 1 is the archived list, where only C shows. Archiving and removing remnants are
        // disabled there.
        f.browser.listChoice()->setCurrentIndex(1);
        QCOMPARE(f.browser.list(), 1);
        QCOMPARE(f.treeNames(), QStringList({"C"}));
        QVERIFY(!f.browser.action(QStringLiteral("Переместить вариант раскроя в архив"))->isEnabled());
        QVERIFY(!f.browser.action(QStringLiteral("Убрать остатки"))->isEnabled());
        f.d.answer({Answer::Yes});
        // "Delete all" empties only the list being shown: A and B keep their RVR rows.
        f.browser.action(QStringLiteral("Удалить все варианты  раскроя"))->trigger();
        QCOMPARE(f.d.shown().last(), QStringLiteral("Удалить текущие варианты из списка ?"));
        QVERIFY(f.treeNames().isEmpty());
        QCOMPARE(f.w.count(QStringLiteral("select count(*) from RVR")), 2);
        QCOMPARE(f.w.count(QStringLiteral("select count(*) from RVBDET where NBVR = ?"), {f.c.nbvr}), 0);

        // Back on the current list, archiving is enabled again.
        f.browser.setList(0);
        QCOMPARE(f.treeNames(), QStringList({"A", "B"}));
        QVERIFY(f.browser.action(QStringLiteral("Переместить вариант раскроя в архив"))->isEnabled());
    }

    void archiveCommandMovesTheSelectedVariant()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false);
        f.browser.archiveCommand();
        // A refusal for lack of a selection leaves the changed flag unset.
        QCOMPARE(f.d.shown().last(), QStringLiteral("Выберите вариант для операции перемещения в архив!"));
        QVERIFY(!f.browser.changed());

        f.browser.selectVariant(f.a.nbvr);
        f.d.answer({Answer::Yes});
        // Clicks archive in the modal window once it is open; the trigger returns after that
        // window closes.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<ArchiveDialog*>(QApplication::activeModalWidget()))
                d->archiveButton()->click();
        });
        f.browser.action(QStringLiteral("Переместить вариант раскроя в архив"))->trigger();
        QCOMPARE(f.w.scalar(QStringLiteral("select OV from RVR where NBVR = ?"), {f.a.nbvr}).toInt(), 1);
        QCOMPARE(f.treeNames(), QStringList({"B"}));
        // takeChanged reports the flag and clears it, so a second call returns false.
        QVERIFY(f.browser.takeChanged());
        QVERIFY(!f.browser.takeChanged());
    }

    void fitsA1024By768Screen()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false, f.a.nbvr);
        f.browser.setMapSwitch(true);
        f.browser.show();
        // Map on and warning shown give the widest layout to measure.
        QVERIFY(f.browser.unplacedButton()->isVisible());   // the widest state: the warning shown
        // The requested size is below the minimum, so the window stays at its least size, which
        // must fit 1024 × 740.
        f.browser.resize(600, 400);                          // held at its least size
        const QSize least = f.browser.size();
        QVERIFY2(least.width() <= 1024 && least.height() <= 740,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    }

    void unplacedWarningShowsTheCountAndOpensTheList()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false, f.a.nbvr);
        f.browser.setMapSwitch(true);
        f.browser.setView(VariantBrowser::SheetView);
        QToolButton* warning = f.browser.unplacedButton();
        QVERIFY(!warning->isHidden());
        // The count comes from the section's stored count, not from the list's rows: the warning
        // says 2 while the Unplaced filter shows one row.
        QCOMPARE(warning->text(), QStringLiteral("Не размещено деталей: 2"));   // the section's НРД
        warning->click();
        QCOMPARE(f.browser.view(), int(VariantBrowser::SectionView));
        QCOMPARE(f.browser.pieceFilter(), PieceFilter::Unplaced);
        QCOMPARE(f.pieces(), 1);
        QCOMPARE(f.browser.piecesModel()->rows().d("NUMD"), 6.0);
        // A section that placed everything shows no warning.
        f.w.scalar(QStringLiteral("update RVRT set OSTDET = 0 where NBVRT = ?"), {f.a.nbvrt});
        f.browser.reloadAll();
        QVERIFY(warning->isHidden());
    }

    void remnantsOverTheSectionAndRemoval()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false, f.a.nbvr);
        f.browser.setView(VariantBrowser::SectionView);
        // remnantsAcross adds remnant rows (NBDET = 0) on both sheets of A's section, and the list
        // grows at once.
        f.browser.remnantsAcross();
        const auto remnantsOn = [&](int sheet) {
            return f.w.count(QStringLiteral("select count(*) from RVDET where NBVRT = ? and NBDET = 0 and NUMLST = ?"),
                             {f.a.nbvrt, sheet});
        };
        QVERIFY(remnantsOn(1) > 0);
        QVERIFY(remnantsOn(2) > 0);
        QCOMPARE(f.pieces(), 5 + remnantsOn(1) + remnantsOn(2));   // the list shows them at once

        f.browser.setView(VariantBrowser::SheetView);
        f.browser.clickSheet(1);
        // On the sheet view only the current sheet's remnants go; row 1 is sheet 2. On the section
        // view every sheet's remnants go.
        f.browser.removeRemnantsCommand();                         // this sheet only
        QCOMPARE(remnantsOn(2), 0);
        QVERIFY(remnantsOn(1) > 0);
        f.browser.setView(VariantBrowser::SectionView);
        f.browser.removeRemnantsCommand();
        QCOMPARE(remnantsOn(1), 0);
    }

    void editorWaitsForTheEditorsWindowAndRereads()
    {
        Fixture f;
        RecordingLauncher l;
        // An editor program file in the workshop folder, for editorCommand to launch.
        f.w.writeFile(QStringLiteral("Vizorka.exe"), "", true);
        f.browser.prepare(f.w.dir(), false, f.a.nbvr);
        f.browser.editorCommand();
        // The editor is launched once. The bars are disabled and the browser checks every 1000 ms,
        // with the section's NBVRT written to RCNF for the editor.
        QCOMPARE(l.starts.size(), 1);
        QVERIFY(!f.browser.barsEnabled());
        QVERIFY(f.browser.editorTimer().isActive());
        QCOMPARE(f.browser.editorTimer().interval(), 1000);
        QCOMPARE(f.w.scalar(QStringLiteral("select NBVRT from RCNF")).toLongLong(), f.a.nbvrt);

        // Holding the lock stands for the editor's open window. A tick then shortens the check to
        // 300 ms and keeps the bars disabled.
        EditorLock editor(f.w.dirs().DbDir);    // the editor's window is open
        QVERIFY(editor.acquire());
        f.browser.editorTick();
        QVERIFY(!f.browser.barsEnabled());
        QCOMPARE(f.browser.editorTimer().interval(), 300);
        f.browser.editorCommand();              // a second editor is not started
        QCOMPARE(l.starts.size(), 1);

        // The editor stores its work and closes: the browser rereads.
        f.w.db().exec(QStringLiteral("delete from RVDET where NBVRT = ? and NBDET = 0"), {f.a.nbvrt});
        editor.release();
        // With the lock released, the next tick rereads: the bars come back, the timer stops, and
        // sheet 1's map drops from 4 pieces to 3.
        f.browser.editorTick();
        QVERIFY(f.browser.barsEnabled());
        QVERIFY(!f.browser.editorTimer().isActive());
        QVERIFY(f.browser.action(QStringLiteral("Убрать остатки"))->isEnabled());
        QCOMPARE(f.browser.map()->pieces().size(), 3);
    }

    void importOfAVariantFile()
    {
        Fixture f;
        f.browser.prepare(f.w.dir(), false);
        // A file that cannot be read still sets the changed flag, but adds no variant to the tree.
        f.browser.importFile(f.w.dir() + QStringLiteral("none.dbf"));   // unreadable: its error, no crash
        QVERIFY(f.browser.changed());
        QCOMPARE(f.treeNames(), QStringList({"A", "B"}));
    }
};

SARNELO_TEST_CLASS(TestVariantBrowser);
#include "test_variant_browser.moc"
