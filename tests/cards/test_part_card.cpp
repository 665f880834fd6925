// The part card window driven offscreen: opening and counting, the mend for
// numeric inputs, checks with their focus, orientation, keyboard route, edge
// and material choices, and the block state.

#include "CardsTestSupport.h"

#include "common/DialogService.h"
#include "database/Connection.h"
#include "common/UsageFlags.h"
#include "main_window/cards/CardWindows.h"
#include "main_window/cards/PartCard.h"
#include "main_window/cards/SheetCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Drives the part card window offscreen through widgets found by object name, with real keystrokes
// and focus checks. The Card fixture bundles a CardsDb (the demo flag selects demo data, such as
// the existing part of К-101), the PartInputs carried from one opening to the next, the card, and
// a recording dialog service installed for the fixture's lifetime. show() activates the card for a
// record, list and empty flag, then waits until the window is active before the tests type. Tests
// replace the card's chooseEdge, chooseKind and openBlock callables with lambdas, standing in for
// the directories and the block window. The last test drives CardWindows, whose install fills
// MainWindowHooks that open the cards modally.
struct Card {
    CardsDb data;
    PartInputs inputs;
    std::unique_ptr<PartCard> card;
    RecordingDialogService dialogs;
    // scope is declared after dialogs, so the service it installs is already constructed when it
    // is installed.
    ScopedDialogService scope{dialogs};

    explicit Card(bool demo = false) : data(demo)
    {
        card = std::make_unique<PartCard>(data.env(), inputs, nullptr, nullptr);
    }
    template <typename T = QLineEdit>
    T* w(const char* name) const
    {
        T* found = card->findChild<T*>(QLatin1String(name));
        // A missing widget name stops the whole run rather than failing one comparison.
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    void type(const char* name, const QString& text) { w(name)->setText(text); }
    void typeCombo(const char* name, const QString& text) { w<QComboBox>(name)->setEditText(text); }
    void show(int nbdet = 0, int list = 0, bool empty = false)
    {
        card->activate(nbdet, list, empty);
        card->show();
        card->activateWindow();
        // Pending events are processed once the window is active, so the focus set during opening
        // has taken effect before it is checked.
        QVERIFY(QTest::qWaitForWindowActive(card.get()));
        // The opening sets the focus before the window is shown.
        QApplication::processEvents();
    }
    void fillValidPart()
    {
        typeCombo("cbOrder", QStringLiteral("К-1"));
        type("edNumber", QStringLiteral("1"));
        typeCombo("cbType", QStringLiteral("ЛДСП"));
        typeCombo("cbMaterial", QStringLiteral("Белый W980 SM"));
        typeCombo("cbThickness", QStringLiteral("16"));
        type("edGD1", QStringLiteral("600"));
        type("edGD2", QStringLiteral("400"));
    }
    int parts() const { return data.count("select count(*) from RDET"); }
};

} // namespace

class TestPartCard : public QObject {
    Q_OBJECT
private slots:
    void aNewPartCountsTheNumberAndExitPutsItBack()
    {
        Card c;
        c.data.setSwitches({}, QLatin1Char('2'));
        // With filled inputs and number "12", the new card offers the counted number "12.1" and
        // puts the focus on the note.
        c.inputs.number = QStringLiteral("12");
        c.inputs.filled = true;
        c.show();
        QCOMPARE(c.w("edNumber")->text(), QStringLiteral("12.1"));
        QCOMPARE(QApplication::focusWidget(), c.w("edNote"));
        // Leaving without saving puts the shared number back to "12", and no record is kept.
        c.card->exitCard();
        QCOMPARE(c.inputs.number, QStringLiteral("12"));
        QCOMPARE(c.card->record(), 0);

        // Reopened, the same counted number is offered again and is used.
        c.show();
        QCOMPARE(c.w("edNumber")->text(), QStringLiteral("12.1"));
        c.fillValidPart();
        c.type("edNumber", QStringLiteral("12.1"));
        QVERIFY(c.card->saveAndClose());
        QVERIFY(c.card->record() > 0);
        // The counted number is stored in NP as the number 12.1, and the next opening counts on to
        // 12.2.
        QCOMPARE(c.data.db().scalar("select NP from RDET").toDouble(), 12.1);
        c.show();
        QCOMPARE(c.w("edNumber")->text(), QStringLiteral("12.2"));

        // A number with a letter in it is emptied.
        c.card->exitCard();
        // A number containing a letter is not counted on, and the field is left empty.
        c.inputs.number = QStringLiteral("12б");
        c.show();
        QVERIFY(c.w("edNumber")->text().isEmpty());
    }

    void aFieldThatIsNotANumberIsNamedAndNothingIsWritten()
    {
        Card c;
        c.show();
        c.fillValidPart();
        c.type("edGD1", QStringLiteral("12a"));
        QVERIFY(!c.card->saveAndClose());
        // Only the "not a number" message appears, naming the field "Длина". The focus goes to
        // that field, and the card stays open without writing.
        QCOMPARE(c.dialogs.shown, QStringList{QStringLiteral("Значение поля «Длина» не является числом")});
        QCOMPARE(QApplication::focusWidget(), c.w("edGD1"));
        QCOMPARE(c.parts(), 0);
        QVERIFY(c.card->isVisible());
    }

    void aFailedCheckFocusesItsField()
    {
        Card c(true);
        c.data.setSwitches({7, 8, 9, 10, 11, 12, 13});
        c.show();
        const int before = c.parts();
        c.fillValidPart();
        c.type("edNumber", QStringLiteral("99"));
        // An empty order number is the failing check. The focus may land on the editable combo or
        // on its line edit.
        c.typeCombo("cbOrder", QString());
        QVERIFY(!c.card->saveAndClose());
        QCOMPARE(c.dialogs.shown.last(), QStringLiteral("Запись детали невозможна. Не указан номер заказа детали"));
        QVERIFY(c.w<QComboBox>("cbOrder")->hasFocus() || c.w<QComboBox>("cbOrder")->lineEdit()->hasFocus());
        // In the demo data part 1 of К-101 already exists, so the duplicate check refuses it and
        // focuses the number.
        c.typeCombo("cbOrder", QStringLiteral("К-101"));   // part 1 of К-101 exists
        c.type("edNumber", QStringLiteral("1"));
        QVERIFY(!c.card->saveAndClose());
        QCOMPARE(c.dialogs.shown.last(),
                 QStringLiteral("Запись детали невозможна. Деталь с указанным номером уже существует в списке"));
        QCOMPARE(QApplication::focusWidget(), c.w("edNumber"));
        c.type("edNumber", QStringLiteral("99"));
        QVERIFY(c.card->saveAndClose());
        QCOMPARE(c.parts(), before + 1);
    }

    void orientationInsideTheCardSwapsSizesAndSides()
    {
        Card c;
        c.show();
        c.type("edGD1", QStringLiteral("600"));
        c.type("edGD2", QStringLiteral("300"));
        c.type("edEdgeNameB", QStringLiteral("ПВХ 2.0"));
        c.type("edEdgeB", QStringLiteral("2.00"));
        auto* orientation = c.w<QComboBox>("cbOrientation");
        // Index 1 swaps the sizes (600 and 300 become 300 and 600) and moves the band from side B
        // to side E.
        orientation->setCurrentIndex(1);
        QCOMPARE(c.w("edGD1")->text(), QStringLiteral("300"));
        QCOMPARE(c.w("edG1")->text(), QStringLiteral("300.00"));
        QCOMPARE(c.w("edEdgeNameE")->text(), QStringLiteral("ПВХ 2.0"));
        QVERIFY(c.w("edEdgeNameB")->text().isEmpty());
        // According to the expected values, the step 1 to 2 and the step 2 to 0 leave GD1 at 300,
        // while 0 to 1 swaps it again to 600.
        orientation->setCurrentIndex(2);
        QCOMPARE(c.w("edGD1")->text(), QStringLiteral("300"));
        orientation->setCurrentIndex(0);
        QCOMPARE(c.w("edGD1")->text(), QStringLiteral("300"));
        QCOMPARE(c.card->appliedOrientation(), 0);
        orientation->setCurrentIndex(1);
        QCOMPARE(c.w("edGD1")->text(), QStringLiteral("600"));
    }

    void aLoadedPartTurnsFromItsOwnOrientation()
    {
        Card c;
        // The stored part opens in orientation 1. The first seven characters of UTK tick boxes,
        // such as the drilling on B and the face A, and the rest is the fastening text.
        const int key = c.data.addPart({{"CUSTNUM", "К-1"}, {"NP", 3}, {"GD1", 700}, {"GD2", 200}, {"TMAT", "ЛДСП"},
                                        {"MAT", "Белый"}, {"G3", 16}, {"CUSTID", 1}, {"KB", 2}, {"KNB", "ПВХ"},
                                        {"UTK", "0100010Петли"}});
        c.show(key);
        QCOMPARE(c.card->appliedOrientation(), 1);
        QCOMPARE(c.w("edGD1")->text(), QStringLiteral("700.00"));
        QVERIFY(c.w<QCheckBox>("chDrillB")->isChecked());
        QVERIFY(c.w<QCheckBox>("chFaceA")->isChecked());
        QCOMPARE(c.w("edFastening")->text(), QStringLiteral("Петли"));
        // Turning to 0 swaps the sizes and moves the band (KNB to KNE) and the drilling from B to
        // E. The save rewrites G1, ORN and the UTK flags to match.
        c.w<QComboBox>("cbOrientation")->setCurrentIndex(0);
        QCOMPARE(c.w("edGD1")->text(), QStringLiteral("200.00"));
        QCOMPARE(c.w("edEdgeNameE")->text(), QStringLiteral("ПВХ"));
        QVERIFY(c.w<QCheckBox>("chDrillE")->isChecked());
        QVERIFY(c.card->saveAndClose());
        RecordSet row = c.data.db().select("select * from RDET where NBDET = ?", {key});
        QCOMPARE(row.d("G1"), 200.0);
        QCOMPARE(row.str("ORN"), QStringLiteral("В"));
        QCOMPARE(row.str("KNE"), QStringLiteral("ПВХ"));
        QCOMPARE(row.str("UTK"), QStringLiteral("0000110Петли"));
    }

    // Another workstation saves the part while the card is open: the card's
    // save says so through the dialog service, keeps the other's values (in
    // the database and in the card) and writes nothing; saved again, the
    // user's change goes in on top of the other's.
    void aPartChangedElsewhereIsNotOverwrittenUnseen()
    {
        Card c;
        const int key = c.data.addPart({{"CUSTNUM", "К-1"}, {"NP", 3}, {"GD1", 700}, {"GD2", 200}, {"TMAT", "ЛДСП"},
                                        {"MAT", "Белый"}, {"G3", 16}, {"CNT", 1}});
        c.show(key);
        // A second connection, named for another workstation, changes CNT and PRIM behind the open
        // card.
        Database other = connectDatabase(c.data.dir(), QStringLiteral("another-workstation"));
        other.exec("update RDET set CNT = 4, PRIM = 'цех' where NBDET = ?", {key});
        c.type("edGD1", QStringLiteral("650"));
        QVERIFY(!c.card->saveAndClose());
        // The first save only reports the conflict. It writes nothing and reloads the other
        // workstation's values into the card, which undoes the typed 650.
        QCOMPARE(c.dialogs.shown.value(0), RecordSet::conflictMessage());
        RecordSet row = c.data.db().select("select * from RDET where NBDET = ?", {key});
        QCOMPARE(row.d("GD1"), 700.0);
        QCOMPARE(row.i("CNT"), 4);
        QCOMPARE(c.w("edGD1")->text(), QStringLiteral("700.00"));
        QCOMPARE(c.w("edNote")->text(), QStringLiteral("цех"));

        // The change has to be typed again. It then saves on top of the other workstation's CNT
        // and PRIM.
        c.type("edGD1", QStringLiteral("650"));
        QVERIFY(c.card->saveAndClose());
        row = c.data.db().select("select * from RDET where NBDET = ?", {key});
        QCOMPARE(row.d("GD1"), 650.0);
        QCOMPARE(row.i("CNT"), 4);
        QCOMPARE(row.str("PRIM"), QStringLiteral("цех"));
    }

    // Another program holds the database's write lock longer than the card
    // waits: the refusal is told in the program's words (not the statement),
    // nothing is written, and the card saves once the lock is gone.
    void aSaveTheDatabaseRefusesIsToldInTheProgramsWords()
    {
        Card c;
        const int key = c.data.addPart({{"CUSTNUM", "К-1"}, {"NP", 3}, {"GD1", 700}, {"GD2", 200}, {"TMAT", "ЛДСП"},
                                        {"MAT", "Белый"}, {"G3", 16}, {"CNT", 1}});
        c.show(key);
        // The card's connection waits only 50 ms for a lock.
        c.data.db().setBusyTimeout(50);
        Database other = connectDatabase(c.data.dir(), QStringLiteral("another-program"));
        // The open transaction with a write holds the database's write lock until the rollback.
        other.begin();
        other.exec("insert into RVR (VNAME, OV) values ('чужой', 0)");
        c.type("edGD1", QStringLiteral("650"));
        QVERIFY(!c.card->saveAndClose());
        QCOMPARE(c.dialogs.shown.value(0),
                 QStringLiteral("Ошибка базы данных: база данных занята другой программой, повторите позже; "
                                "деталь не записана"));
        other.rollback();
        // Nothing was written while the lock was held. Once it is released, the same card saves.
        QCOMPARE(c.data.db().select("select GD1 from RDET where NBDET = ?", {key}).d("GD1"), 700.0);
        QVERIFY(c.card->saveAndClose());
        QCOMPARE(c.data.db().select("select GD1 from RDET where NBDET = ?", {key}).d("GD1"), 650.0);
    }

    void keyboardFollowsTheColumnTable()
    {
        Card c;
        c.data.setSwitches({3});
        // A route of our own: number -> drawing, drawing -> nowhere.
        c.data.db().exec("update RCOL set ColNext = 54 where NbCol = 22 and NumGrid = 2");
        c.data.db().exec("update RCOL set ColNext = 0, ColPrev = 22 where NbCol = 54 and NumGrid = 2");
        c.show(0);
        QLineEdit* number = c.w("edNumber");
        number->setFocus();
        // Return follows ColNext, and Up follows ColPrev.
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c.w("edDrawing"));
        QTest::keyClick(c.w("edDrawing"), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), number);
        c.w("edDrawing")->setFocus();
        // A next of 0 sends the focus to the save button.
        QTest::keyClick(c.w("edDrawing"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c.w<QPushButton>("btnSave"));

        // Left and Right write the usual edge thicknesses and the curve switch.
        QLineEdit* edgeB = c.w("edEdgeB");
        edgeB->setFocus();
        // Left and Right write fixed thicknesses into the edge input, and switch the curvilinear
        // combo between "Нет" and "Да".
        QTest::keyClick(edgeB, Qt::Key_Left);
        QCOMPARE(edgeB->text(), QStringLiteral("0.4"));
        QTest::keyClick(edgeB, Qt::Key_Right);
        QCOMPARE(edgeB->text(), QStringLiteral("2.0"));
        auto* curve = c.w<QComboBox>("cbCurvilinear");
        curve->setFocus();
        QTest::keyClick(curve, Qt::Key_Right);
        QCOMPARE(curve->currentText(), QStringLiteral("Да"));
        QTest::keyClick(curve, Qt::Key_Left);
        QCOMPARE(curve->currentText(), QStringLiteral("Нет"));

        // Leaving "Выход" by the keyboard goes to the drawing number.
        c.w<QPushButton>("btnExit")->setFocus();
        QTest::keyClick(c.w<QPushButton>("btnExit"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.w("edDrawing"));
    }

    void edgeChoiceFillsEveryTickedSide()
    {
        Card c;
        c.show();
        c.type("edEdgeNameB", QStringLiteral("Старая"));
        c.type("edEdgeB", QStringLiteral("1"));
        std::array<bool, 4> offered{};
        // The callable receives the sides to tick, preset with only the asked side. It may tick
        // more, and every side ticked on return gets the chosen band.
        c.card->chooseEdge = [&](std::array<bool, 4>& sides) -> std::optional<EdgeChoice> {
            offered = sides;
            sides[SideD] = true;   // the user ticks D as well
            return EdgeChoice{QStringLiteral("ПВХ 0.4 белый"), 0.4};
        };
        c.card->chooseEdgeFor(SideB);
        QCOMPARE(offered, (std::array<bool, 4>{true, false, false, false}));
        QCOMPARE(c.w("edEdgeNameB")->text(), QStringLiteral("ПВХ 0.4 белый"));
        // The thickness 0.4 is written as ".40", and side C, left unticked, stays empty.
        QCOMPARE(c.w("edEdgeD")->text(), QStringLiteral(".40"));
        QCOMPARE(c.w("edEdgeNameD")->text(), QStringLiteral("ПВХ 0.4 белый"));
        QVERIFY(c.w("edEdgeNameC")->text().isEmpty());
        // The band the side had is registered first.
        QCOMPARE(c.data.count("select count(*) from RKRM where KrmName = 'Старая'"), 1);
    }

    void materialFromTheDirectoryOnly()
    {
        Card c(true);
        c.data.setSwitches({2});
        int asked = 0;
        // Stands in for the kinds directory, counting its calls and returning a fixed kind.
        c.card->chooseKind = [&](int) -> std::optional<KindChoice> {
            ++asked;
            return KindChoice{QStringLiteral("Стекло"), QStringLiteral("Прозрачное"), 4};
        };
        c.show();
        // In this mode the type cannot be typed, and the material button is shown.
        QVERIFY(!c.w<QComboBox>("cbType")->isEnabled());
        QVERIFY(c.w<QPushButton>("btnMaterial")->isVisible());
        auto* material = c.w<QComboBox>("cbMaterial");
        material->setFocus();
        // Any letter key on the material opens the directory once. The choice fills the material
        // and the thickness, and the kind's trim becomes 5.
        QTest::keyClick(material, Qt::Key_A);
        QCOMPARE(asked, 1);
        QCOMPARE(material->currentText(), QStringLiteral("Прозрачное"));
        QCOMPARE(c.w<QComboBox>("cbThickness")->currentText(), QStringLiteral("4"));
        QCOMPARE(c.card->kindValues().trim, 5.0);
        // Esc does not open the directory.
        QTest::keyClick(material, Qt::Key_Escape);   // Esc is not a choice
        QCOMPARE(asked, 1);
    }

    void blocksChangeTheCardAndAreSavedOnClose()
    {
        Card c;
        const int key = c.data.addPart({{"CUSTNUM", "К-1"}, {"NP", 1}, {"GD1", 1000}, {"GD2", 600}, {"TMAT", "ЛДСП"},
                                        {"MAT", "Белый"}, {"G3", 16}});
        const int member = c.data.addPart({{"CUSTNUM", "К-1"}, {"NP", 2}, {"GD1", 500}, {"GD2", 300},
                                           {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}});
        BlockRequest seen;
        // Stands in for the block window. It makes the other part a member of the block headed by
        // the requested part (NBBL, NBL 7) and returns block number 7.
        c.card->openBlock = [&](const BlockRequest& r) {
            seen = r;
            c.data.db().exec("update RDET set NBBL = ?, NBL = 7 where NBDET = ?", {r.nbdet, member});
            return 7;
        };
        c.show(key);
        QCOMPARE(c.w<QLabel>("lbKindLine")->text(), QStringLiteral("Деталь"));
        QCOMPARE(c.w<QPushButton>("btnBlock")->text(), QStringLiteral("Создать блок"));
        c.card->blockCommand();
        // The caption is built from the type, material and thickness, and the request carries the
        // part's length, width and key.
        QCOMPARE(seen.caption, QStringLiteral("Детали блока  ЛДСП_Белый_16"));
        QCOMPARE(seen.length, 1000.0);
        QCOMPARE(seen.width, 600.0);
        QCOMPARE(seen.nbdet, key);
        QVERIFY(c.card->blockState().isBlock);
        QCOMPARE(c.w<QLabel>("lbKindLine")->text(), QStringLiteral("Блок"));
        QCOMPARE(c.w<QLabel>("lbBlockNumber")->text(), QStringLiteral("№ 7"));
        QCOMPARE(c.w<QPushButton>("btnBlock")->text(), QStringLiteral("Состав блока"));
        // As a block the card locks its sizes and marks itself to save on close, so even exitCard
        // writes CHBL, NBL and NAMEVID.
        QVERIFY(!c.w("edGD1")->isEnabled());
        QVERIFY(c.card->saveOnClose());
        c.card->exitCard();   // "Выход" still saves the block
        RecordSet row = c.data.db().select("select * from RDET where NBDET = ?", {key});
        QVERIFY(row.b("CHBL"));
        QCOMPARE(row.i("NBL"), 7);
        QCOMPARE(row.str("NAMEVID"), QStringLiteral("Блок № 7"));

        // The member shows its block and cannot change its size.
        c.show(member);
        QCOMPARE(c.w<QLabel>("lbKindLine")->text(), QStringLiteral("Деталь блока"));
        QCOMPARE(c.w<QLabel>("lbBlockNumber")->text(), QStringLiteral("№ 7"));
        QVERIFY(!c.w<QPushButton>("btnBlock")->isVisible());
        QVERIFY(!c.w("edGD1")->isEnabled());
        c.card->exitCard();
    }

    void aNewPartIsSavedBeforeItsBlockIsMade()
    {
        Card c;
        c.show();
        c.fillValidPart();
        int seenKey = -1;
        // Returning 0 means no members were added.
        c.card->openBlock = [&](const BlockRequest& r) {
            seenKey = r.nbdet;
            return 0;
        };
        c.card->blockCommand();
        // A new part is written before the block window opens, so the request carries its real
        // key, which becomes the card's record.
        QVERIFY(seenKey > 0);
        QCOMPARE(c.card->record(), seenKey);
        QVERIFY(!c.card->blockState().isBlock);   // no members: still a part
        c.card->exitCard();
        // The exit after the block command writes no second row.
        QCOMPARE(c.parts(), 1);
    }

    void aLinearKindShowsAndSavesItsLine()
    {
        Card c(true);
        c.show();
        c.fillValidPart();
        c.typeCombo("cbType", QStringLiteral("Столешница"));
        c.typeCombo("cbMaterial", QStringLiteral("Мрамор бежевый"));
        c.typeCombo("cbThickness", QStringLiteral("38"));
        // In the demo data this type and material form a linear kind. The card shows "Длинномер",
        // hides the block button and locks the unit.
        QCOMPARE(c.w<QLabel>("lbKindLine")->text(), QStringLiteral("Длинномер"));
        QVERIFY(!c.w<QPushButton>("btnBlock")->isVisible());
        QVERIFY(!c.w<QComboBox>("cbUnit")->isEnabled());
        QVERIFY(c.card->saveAndClose());
        RecordSet row = c.data.db().select("select * from RDET where NBDET = ?", {c.card->record()});
        QCOMPARE(row.str("NAMEVID"), QStringLiteral("Длинномер"));
        // NAMEVID and CODEIZD record the linear kind.
        QCOMPARE(row.i("CODEIZD"), 1);

        // A new kind typed with the linear unit is created as linear.
        c.show();
        c.typeCombo("cbMaterial", QStringLiteral("Гранит"));
        auto* unit = c.w<QComboBox>("cbUnit");
        QVERIFY(unit->isEnabled());
        // A material not in the directory unlocks the unit. Choosing index 1 creates the new RGRP
        // kind with UID 1.
        unit->setCurrentIndex(1);
        QVERIFY(c.card->saveAndClose());
        QCOMPARE(c.data.count("select UID from RGRP where MAT = 'Гранит'"), 1);
    }

    void operationsSetAllowancesAndRemoveEdges()
    {
        Card c;
        c.data.setSettings("DeltaG1", 3);
        c.data.setSettings("DeltaG2", 4);
        c.show();
        c.type("edGD1", QStringLiteral("600"));
        c.type("edGD2", QStringLiteral("300"));
        // The straight allowance uses the settings: GP1 becomes 3 and G2 becomes 300 + 4 = 304.
        c.card->addAllowance();
        QCOMPARE(c.w("edGP1")->text(), QStringLiteral("3.00"));
        QCOMPARE(c.w("edG2")->text(), QStringLiteral("304.00"));
        // The curve allowance adds 30 more to the length: 600 + 3 + 30 = 633.
        c.card->addCurveAllowance();
        QCOMPARE(c.w("edGPK1")->text(), QStringLiteral("30.00"));
        QCOMPARE(c.w("edG1")->text(), QStringLiteral("633.00"));
        c.card->removeAllowance();
        c.card->removeCurveAllowance();
        QCOMPARE(c.w("edG1")->text(), QStringLiteral("600.00"));

        c.type("edEdgeNameC", QStringLiteral("ПВХ"));
        c.type("edEdgeC", QStringLiteral("2"));
        // "Нет" keeps the bands and "Да" clears them, leaving the thickness at "0". Both times the
        // same question is asked.
        c.dialogs.answers = {Answer::No, Answer::Yes};
        c.card->removeAllEdges();
        QCOMPARE(c.w("edEdgeNameC")->text(), QStringLiteral("ПВХ"));
        c.card->removeAllEdges();
        QVERIFY(c.w("edEdgeNameC")->text().isEmpty());
        QCOMPARE(c.w("edEdgeC")->text(), QStringLiteral("0"));
        QCOMPARE(c.dialogs.shown,
                 QStringList(2, QStringLiteral("Убрать кромку по всем сторонам детали ?")));
    }

    void theHooksOpenTheCardsModally()
    {
        CardsDb data;
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        PartInputs partInputs;
        SheetInputs sheetInputs;
        CardWindows windows(data.env(), partInputs, sheetInputs);
        MainWindowHooks hooks;
        bool askedEmpty = false;
        // The callable passed to install tells the card that the list was empty. Here it records
        // that it was asked.
        windows.install(hooks, [&] { return askedEmpty = true; });
        QVERIFY(hooks.kindsDirectory && hooks.chooseKind && hooks.edgesDirectory && hooks.unitsDirectory);

        // "Выход" on a new part: nothing saved, record 0; the list was empty.
        data.setSwitches({6});
        // The zero-delay timer runs exitCard inside the modal loop that hooks.partCard opens,
        // which lets the call return.
        QTimer::singleShot(0, &windows.partCard(), [&] { windows.partCard().exitCard(); });
        // Leaving a new part without saving returns record 0 and sets the shared number to "0".
        QCOMPARE(hooks.partCard(0, 0), 0);
        QVERIFY(askedEmpty);
        QCOMPARE(partInputs.number, QStringLiteral("0"));

        // "&Записать" on a new sheet: the saved key comes back.
        sheetInputs.g1 = QStringLiteral("2800");
        sheetInputs.g2 = QStringLiteral("2070");
        sheetInputs.filled = true;
        // The sheet is saved from inside its modal loop, and the hook returns the new RLST key.
        QTimer::singleShot(0, &windows.sheetCard(), [&] { windows.sheetCard().save(); });
        const int key = hooks.sheetCard(0, 0);
        QVERIFY(key > 0);
        QCOMPARE(data.count("select count(*) from RLST where NBLST = ?", {key}), 1);
    }
};

// Creates the part-card test object and hands it to the caller, which owns it.
std::unique_ptr<QObject> makePartCardTests() { return std::make_unique<TestPartCard>(); }

#include "test_part_card.moc"
