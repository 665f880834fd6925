// The sheet card: saving new and existing rows with the kinds in use, the
// status locked by a storage cell, the mend for numeric inputs, the kind
// lookup and the keyboard route.

#include "CardsTestSupport.h"

#include "common/DialogService.h"
#include "common/UsageFlags.h"
#include "database/Connection.h"
#include "main_window/cards/SheetCard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Fixture for one sheet-card test. Members are built in declaration order, so data and inputs
// exist before the constructor body creates the card. scope is declared after dialogs, so it is
// built once dialogs exists and torn down before it. The card is destroyed before data.
struct Sheet {
    CardsDb data;
    SheetInputs inputs;
    std::unique_ptr<SheetCard> card;
    RecordingDialogService dialogs;
    ScopedDialogService scope{dialogs};

    // The card gets a null parent, so the unique_ptr alone owns it. The demo flag only reaches
    // CardsDb.
    explicit Sheet(bool demo = false) : data(demo)
    {
        card = std::make_unique<SheetCard>(data.env(), inputs, nullptr);
    }
    // The default type is QLineEdit, so most calls give just the object name. Comboboxes and
    // labels need the type spelled out.
    template <typename T = QLineEdit>
    T* w(const char* name) const
    {
        T* found = card->findChild<T*>(QLatin1String(name));
        // qFatal stops the whole run. A renamed widget then fails at once instead of crashing
        // later on a null pointer.
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    // The tests pass a key of 0 to open a new row and an existing NBLST to load that row. The
    // second argument goes to activate as well.
    void show(int nblst = 0, int list = 0)
    {
        card->activate(nblst, list);
        card->show();
        card->activateWindow();
        // The window must be active before the focus and key-click checks, or the focus widget
        // would not belong to the card.
        QVERIFY(QTest::qWaitForWindowActive(card.get()));
    }
    // Reads TIP of the RGRP row matching the condition, through the same count helper that the
    // tests also use for count(*) queries. The tests compare the result with 0 and 1.
    int tip(const char* where) const
    {
        return data.count(QStringLiteral("select TIP from RGRP where ") + QLatin1String(where));
    }
};

} // namespace

class TestSheetCard : public QObject {
    Q_OBJECT
private slots:
    // A ДВП sheet of thickness 3.2 starts with its kind reading 0. Numbers load with two decimals:
    // 3.2 shows as "3.20" and 2745 as "2745.00".
    void changingTheKindMovesTheInUseFlags()
    {
        Sheet s;
        const int key = s.data.addStock({{"TMAT", "ДВП"}, {"MAT", "Белый"}, {"G3", 3.2}, {"G1", 2745}, {"G2", 1700},
                                         {"CNT", 6}, {"VID", 1}});
        QCOMPARE(s.tip("round(G3, 2) = 3.2"), 0);
        s.show(key);
        QCOMPARE(s.w<QComboBox>("cbThickness")->currentText(), QStringLiteral("3.20"));
        QCOMPARE(s.w("edLength")->text(), QStringLiteral("2745.00"));
        s.w<QComboBox>("cbThickness")->setEditText(QStringLiteral("4"));
        // Saving an existing row keeps its key, so this is an update, not an insert. Afterwards
        // the 4 mm kind reads 0 and the 3.2 mm kind reads 1, and both listChanged flags are set.
        s.card->save();
        QCOMPARE(s.card->record(), key);
        QCOMPARE(s.tip("round(G3, 2) = 4"), 0);
        QCOMPARE(s.tip("round(G3, 2) = 3.2"), 1);
        QVERIFY(listChanged().otherList);
        QVERIFY(listChanged().kinds);
        RecordSet row = s.data.db().select("select * from RLST where NBLST = ?", {key});
        QCOMPARE(row.d("G3"), 4.0);
        QCOMPARE(row.str("LO"), QStringLiteral("Лист"));
    }

    // Another workstation saved the sheet meanwhile: the save says so, the
    // other's values stay and the card shows them; saved again, it goes in.
    void aSheetChangedElsewhereIsNotOverwrittenUnseen()
    {
        Sheet s;
        const int key = s.data.addStock({{"TMAT", "ДВП"}, {"MAT", "Белый"}, {"G3", 3.2}, {"G1", 2745}, {"G2", 1700},
                                         {"CNT", 6}, {"VID", 1}});
        s.show(key);
        // A second connection under another name writes CNT 2 after the card has loaded the row.
        // The card's copy is therefore stale.
        Database other = connectDatabase(s.data.dir(), QStringLiteral("another-workstation"));
        other.exec("update RLST set CNT = 2 where NBLST = ?", {key});
        s.w("edLength")->setText(QStringLiteral("2800"));
        s.card->save();
        // The first save is refused with the conflict text as the first dialog. G1 keeps 2745, and
        // the card reloads so edCount shows the other's 2.
        QCOMPARE(s.dialogs.shown.value(0), RecordSet::conflictMessage());
        RecordSet row = s.data.db().select("select * from RLST where NBLST = ?", {key});
        QCOMPARE(row.d("G1"), 2745.0);
        QCOMPARE(row.i("CNT"), 2);
        QCOMPARE(s.w("edCount")->text(), QStringLiteral("2"));
        // The reload replaced the typed length, so it is typed again. The second save then stores
        // 2800 and keeps the other's CNT 2.
        s.w("edLength")->setText(QStringLiteral("2800"));
        s.card->save();
        row = s.data.db().select("select * from RLST where NBLST = ?", {key});
        QCOMPARE(row.d("G1"), 2800.0);
        QCOMPARE(row.i("CNT"), 2);
    }

    void aNewRowGoesToTheListWithItsStatus()
    {
        Sheet s;
        // A new row starts with count 1 and the status combo enabled, since no cell holds it yet.
        s.show(0, 1);
        QCOMPARE(s.w("edCount")->text(), QStringLiteral("1"));
        QVERIFY(s.w<QComboBox>("cbStatus")->isEnabled());
        s.w("edArticle")->setText(QStringLiteral("W980"));
        s.w("edLength")->setText(QStringLiteral("1200"));
        s.w("edWidth")->setText(QStringLiteral("800"));
        s.w<QComboBox>("cbType")->setEditText(QStringLiteral("ЛДСП"));
        s.w<QComboBox>("cbMaterial")->setEditText(QStringLiteral("Белый"));
        s.w<QComboBox>("cbThickness")->setEditText(QStringLiteral("16"));
        // Status index 1 is stored as VID 2, with LO "Остаток", OV 1 and an empty NUMCELL.
        s.w<QComboBox>("cbStatus")->setCurrentIndex(1);
        s.card->save();
        QVERIFY(s.card->record() > 0);
        RecordSet row = s.data.db().select("select * from RLST where NBLST = ?", {s.card->record()});
        QCOMPARE(row.i("VID"), 2);
        QCOMPARE(row.str("LO"), QStringLiteral("Остаток"));
        QCOMPARE(row.i("OV"), 1);
        QVERIFY(row.str("NUMCELL").isEmpty());
        QCOMPARE(s.tip("MAT = 'Белый'"), 0);
        // The card keeps its values for the next new row.
        s.show(0, 0);
        QCOMPARE(s.w("edArticle")->text(), QStringLiteral("W980"));
        QCOMPARE(s.w<QComboBox>("cbStatus")->currentIndex(), 0);
    }

    void aRemnantInACellKeepsItsStatus()
    {
        Sheet s;
        // A remnant (VID 2) stored in cell A-3.
        const int key = s.data.addStock({{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"G1", 900}, {"G2", 500},
                                         {"CNT", 1}, {"VID", 2}, {"NUMCELL", "A-3"}});
        s.show(key);
        QCOMPARE(s.w<QLabel>("lbCell")->text(), QStringLiteral("A-3"));
        // While NUMCELL is filled the status is locked on "Остатки". After NUMCELL is cleared in
        // the database, a reload unlocks it.
        QVERIFY(!s.w<QComboBox>("cbStatus")->isEnabled());
        QCOMPARE(s.w<QComboBox>("cbStatus")->currentText(), QStringLiteral("Остатки"));
        s.data.db().exec("update RLST set NUMCELL = '' where NBLST = ?", {key});
        s.show(key);
        QVERIFY(s.w<QComboBox>("cbStatus")->isEnabled());
    }

    void aFieldThatIsNotANumberIsNamedAndNothingIsWritten()
    {
        Sheet s;
        s.show();
        // The letter o makes "12o0" unreadable as a number. The message names the field by its
        // label, focus goes to that input and RLST stays empty.
        s.w("edLength")->setText(QStringLiteral("12o0"));
        s.card->save();
        QCOMPARE(s.dialogs.shown, QStringList{QStringLiteral("Значение поля «Длина мм.» не является числом")});
        QCOMPARE(QApplication::focusWidget(), s.w("edLength"));
        QCOMPARE(s.data.count("select count(*) from RLST"), 0);
        s.w("edLength")->setText(QStringLiteral("1200"));
        // 1.5 is not whole, 999999999 is above 100000 and -3 is below 0. Each is echoed in the
        // message, and nothing is written.
        for (const QString& count : {QStringLiteral("1.5"), QStringLiteral("999999999"), QStringLiteral("-3")}) {
            s.w("edCount")->setText(count);
            s.card->save();
            QCOMPARE(s.dialogs.shown.last(), QStringLiteral("Значение поля «Количество шт.» должно быть целым числом "
                                                            "от 0 до 100000 (введено «%1»)").arg(count));
            QCOMPARE(QApplication::focusWidget(), s.w("edCount"));
            QCOMPARE(s.data.count("select count(*) from RLST"), 0);
        }
    }

    void theKindDecidesUnitAndChoice()
    {
        Sheet s(true);
        KindChoice offered{QStringLiteral("Столешница"), QStringLiteral("Мрамор бежевый"), 38};
        int position = -1;
        // Replaces the kind dialog. The lambda records the key it is asked about and always
        // returns the fixed offered choice.
        s.card->chooseKind = [&](int nbgrp) -> std::optional<KindChoice> {
            position = nbgrp;
            return offered;
        };
        s.show();
        s.w<QComboBox>("cbType")->setEditText(QStringLiteral("Нет такого"));
        QVERIFY(s.w<QComboBox>("cbUnit")->isEnabled());
        s.card->pickKind();
        // "Нет такого" matches no kind, so the card asks with 0.
        QCOMPARE(position, 0);
        QCOMPARE(s.w<QComboBox>("cbThickness")->currentText(), QStringLiteral("38"));
        QVERIFY(!s.w<QComboBox>("cbUnit")->isEnabled());
        // The chosen kind sets thickness 38 and locks the unit on "п.м.", and linearFlag turns
        // true.
        QCOMPARE(s.w<QComboBox>("cbUnit")->currentText(), QStringLiteral("п.м."));
        QVERIFY(s.card->linearFlag());
    }

    void keyboardGoesRoundTheFiveInputs()
    {
        Sheet s;
        s.show();
        const char* order[] = {"edArticle", "edLength", "edWidth", "edCount", "edNote", "edArticle"};
        s.w(order[0])->setFocus();
        // Odd steps press Down and even steps press Tab: Article, Length, Width, Count, Note, then
        // back to Article. After that, Up from Article goes to Note.
        for (int i = 1; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Down : Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), s.w(order[i]));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), s.w("edNote"));
    }
};

// Lets a runner outside this file create the test object. The caller owns it.
std::unique_ptr<QObject> makeSheetCardTests() { return std::make_unique<TestSheetCard>(); }

#include "test_sheet_card.moc"
