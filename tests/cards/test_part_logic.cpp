// The part card's rules without its window: technology code, counting,
// clearing, orientation, checks, saving and bookkeeping.

#include "CardsTestSupport.h"

#include "common/DialogService.h"
#include "common/UsageFlags.h"
#include "database/DemoData.h"
#include "main_window/cards/PartLogic.h"

#include <QtTest>

#include <memory>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// A part on the card as the user would have typed it.
PartInputs typedPart()
{
    // Every numeric field is a plain number and every edge thickness is "0", so readPartDraft
    // accepts this part with no problem; each test changes only the fields it is about.
    PartInputs in;
    in.order = QStringLiteral("К-1");
    in.number = QStringLiteral("5");
    in.gd1 = QStringLiteral("600");
    in.gd2 = QStringLiteral("400");
    in.gp1 = in.gp2 = in.gpk1 = in.gpk2 = QStringLiteral("0");
    in.tmat = QStringLiteral("ЛДСП");
    in.mat = QStringLiteral("Белый");
    in.g3 = QStringLiteral("16");
    in.count = QStringLiteral("1");
    for (int i = 0; i < kSides; ++i)
        in.edge[i] = QStringLiteral("0");
    // Filled is set to true here, but no assertion in this file reads it.
    in.filled = true;
    return in;
}

// Any problem is printed as a warning, not failed, and the draft is returned anyway, so a case
// meant to fail validation can still reach validatePart.
PartDraft draftOf(const PartInputs& in, const PartCardExtras& ex = {})
{
    PartDraft d;
    // The draft is only written through the pointer, and the result is set only when some input
    // cannot be read.
    const auto problem = readPartDraft(in, ex, &d);
    if (problem)
        qWarning() << problem->message;
    return d;
}

} // namespace

// Each private slot is one Qt Test case and runs on fresh local data, except where a CardsDb is
// shared between cases inside a single slot.
class TestPartLogic : public QObject {
    Q_OBJECT
private slots:
    // buildUtk writes seven switch characters followed by the fastening text, and splitUtk reads
    // them back in the same order.
    void technologyCodeIsBuiltAndSplit()
    {
        UtkSwitches s;
        s.curvilinear = true;
        s.edgeDrill = {false, true, false, true};
        s.faceF = true;
        s.fastening = QStringLiteral("Петли 35");
        // Curvilinear gives "1", the drill flags false,true,false,true give "0101", then faceA "0"
        // and faceF "1", which makes "1010101", and "Петли 35" follows.
        QCOMPARE(buildUtk(s), QStringLiteral("1010101Петли 35"));
        QCOMPARE(buildUtk(UtkSwitches{}), QStringLiteral("0000000"));

        // The fastening text keeps 23 characters, the code at most 30.
        s.fastening = QString(40, QLatin1Char('x'));
        // Seven switch characters plus the first 23 of the 40 x's makes 30, so the fastening text
        // is cut to fit.
        QCOMPARE(buildUtk(s).size(), 30);

        const UtkSwitches back = splitUtk(QStringLiteral("1010101Петли 35"));
        QVERIFY(back.curvilinear);
        QCOMPARE(back.edgeDrill, (std::array<bool, 4>{false, true, false, true}));
        QVERIFY(!back.faceA);
        QVERIFY(back.faceF);
        QCOMPARE(back.fastening, QStringLiteral("Петли 35"));
        // Only "1" switches on; a short code leaves the rest off.
        const UtkSwitches odd = splitUtk(QStringLiteral("2x1"));
        QVERIFY(!odd.curvilinear);
        QCOMPARE(odd.edgeDrill, (std::array<bool, 4>{false, true, false, false}));
        QVERIFY(odd.fastening.isEmpty());
    }

    // Mode '1' adds 1, '2' adds 0.1 and '3' adds 0.01, with the result printed without trailing
    // zeros. Mode '0' returns the text untouched, even when it is not a number. Text that is not a
    // plain decimal gives an empty string in the counting modes.
    void partNumbersAreCountedUp()
    {
        const struct {
            const char* text;
            char mode;
            const char* expected;
        } cases[] = {
            {"12", '1', "13"},     {"12", '2', "12.1"},  {"12", '3', "12.01"}, {"12.09", '3', "12.1"},
            {"0.2", '2', "0.3"},   {"007", '1', "8"},    {"12", '0', "12"},    {"1a", '1', ""},
            {"", '2', ""},         {"12,5", '1', ""},    {"1e3", '1', ""},     {"1a", '0', "1a"},
        };
        // For example, "12.09" in mode '3' becomes 12.10 and prints as "12.1", and "0.2" plus 0.1
        // prints as "0.3" with no floating-point tail.
        for (const auto& c : cases)
            QCOMPARE(countedPartNumber(QString::fromUtf8(c.text), QLatin1Char(c.mode)), QString::fromUtf8(c.expected));
    }

    // blankSize adds both allowances to each finished size and writes the two results with two
    // decimals. It returns false when any of the three inputs is not a number.
    void blankSizeAddsTheAllowances()
    {
        PartInputs in = typedPart();
        in.gp1 = QStringLiteral("2.5");
        in.gpk1 = QStringLiteral("30");
        in.gp2 = QString();   // empty counts as 0
        QString g1, g2;
        QVERIFY(blankSize(in, &g1, &g2));
        // The length is 600 + 2.5 + 30 = 632.50. The width is 400 + 0 (gp2 is empty) + 0 (gpk2 is
        // "0") = 400.00.
        QCOMPARE(g1, QStringLiteral("632.50"));
        QCOMPARE(g2, QStringLiteral("400.00"));
        in.gd2 = QStringLiteral("4o0");
        // A letter o in place of a zero makes the width unreadable, so the call fails.
        QVERIFY(!blankSize(in, &g1, &g2));
    }

    // Only a change between orientations 0 and 1, in either direction, turns the part. A move to
    // or from 2, or choosing the orientation already applied, changes nothing.
    void orientationSwapsPairsAndSides()
    {
        const struct {
            int applied, chosen;
            bool swaps;
        } cases[] = {{0, 1, true}, {1, 0, true}, {0, 2, false}, {2, 0, false}, {2, 1, false}, {1, 1, false}};
        // Every case starts from the same part, so the unswapped branch can compare against the
        // original values.
        for (const auto& c : cases) {
            PartInputs in = typedPart();
            PartCardExtras ex;
            in.g1 = QStringLiteral("600");
            in.g2 = QStringLiteral("400");
            in.gp1 = QStringLiteral("1");
            in.gpk2 = QStringLiteral("30");
            in.edgeName[SideB] = QStringLiteral("ПВХ 2");
            in.edge[SideB] = QStringLiteral("2.00");
            in.edgeName[SideC] = QStringLiteral("ПВХ 0.4");
            in.edge[SideC] = QStringLiteral("0.40");
            in.grooveA[SideE] = QStringLiteral("паз");
            in.grooveF[SideD] = QStringLiteral("паз F");
            ex.utk.edgeDrill[SideB] = true;
            // The return value tells whether anything was swapped, and the part and its extras are
            // changed in place.
            QCOMPARE(applyOrientation(in, ex, c.applied, c.chosen), c.swaps);
            if (!c.swaps) {
                QCOMPARE(in.gd1, QStringLiteral("600"));
                QCOMPARE(in.edgeName[SideB], QStringLiteral("ПВХ 2"));
                continue;
            }
            // After a turn the two sizes swap, and so do the two allowance pairs: gp1 moves to gp2
            // and gpk2 moves to gpk1.
            QCOMPARE(in.gd1, QStringLiteral("400"));
            QCOMPARE(in.gd2, QStringLiteral("600"));
            QCOMPARE(in.g1, QStringLiteral("400"));
            QCOMPARE(in.gp2, QStringLiteral("1"));
            QCOMPARE(in.gpk1, QStringLiteral("30"));
            // Sides B and E trade places, and so do C and D. Edge names, thicknesses, both groove
            // lists and the drill flags all follow the same mapping.
            QCOMPARE(in.edgeName[SideE], QStringLiteral("ПВХ 2"));
            QCOMPARE(in.edge[SideE], QStringLiteral("2.00"));
            QVERIFY(in.edgeName[SideB].isEmpty());
            QCOMPARE(in.edgeName[SideD], QStringLiteral("ПВХ 0.4"));
            QCOMPARE(in.edge[SideD], QStringLiteral("0.40"));
            QCOMPARE(in.grooveA[SideB], QStringLiteral("паз"));
            QCOMPARE(in.grooveF[SideC], QStringLiteral("паз F"));
            QVERIFY(ex.utk.edgeDrill[SideE]);
            QVERIFY(!ex.utk.edgeDrill[SideB]);
        }
    }

    // prepareNewPart clears the card for the next part according to the chosen switch positions.
    // The repeat flags protect single fields from clearing.
    void newPartIsClearedByTheSwitches()
    {
        PartInputs in = typedPart();
        PartCardExtras ex;
        in.number = QStringLiteral("12");
        in.prim = QStringLiteral("Полка");
        in.kodak = QStringLiteral("Ч-1");
        in.orderList = {QStringLiteral("К-1")};
        for (int i = 0; i < kSides; ++i) {
            in.edgeName[i] = QStringLiteral("ПВХ");
            in.edge[i] = QStringLiteral("2.00");
            in.grooveA[i] = QStringLiteral("паз");
        }
        ex.repeatName[SideB] = true;
        ex.repeatThickness[SideC] = true;
        ex.repeatDrawing = true;
        ex.utk.curvilinear = true;
        ex.utk.fastening = QStringLiteral("Эксцентрик");

        // Clear all but repeats, with the number counted first.
        PartInputs a = in;
        PartCardExtras ax = ex;
        // With position 1, and '1' as the counting mode, the number 12 is counted up to 13. The
        // sizes reset to "0", the count to "1", and the note and grooves are cleared. The order
        // and the material stay.
        prepareNewPart(a, ax, dialogDet({1}, QLatin1Char('1')), false);
        QCOMPARE(a.number, QStringLiteral("13"));
        QCOMPARE(a.gd1, QStringLiteral("0"));
        QCOMPARE(a.count, QStringLiteral("1"));
        QVERIFY(a.prim.isEmpty());
        QCOMPARE(a.kodak, QStringLiteral("Ч-1"));
        QCOMPARE(a.edgeName[SideB], QStringLiteral("ПВХ"));
        // Side B keeps its edge name because repeatName is set for it, but its thickness still
        // resets.
        QCOMPARE(a.edge[SideB], QStringLiteral("0"));
        QVERIFY(a.edgeName[SideC].isEmpty());
        // On side C it is the other way round: repeatThickness keeps "2.00" while the name is
        // cleared.
        QCOMPARE(a.edge[SideC], QStringLiteral("2.00"));
        QVERIFY(a.grooveA[SideB].isEmpty());
        QVERIFY(!ax.utk.curvilinear);
        QVERIFY(ax.utk.fastening.isEmpty());
        QCOMPARE(a.order, QStringLiteral("К-1"));
        QCOMPARE(a.tmat, QStringLiteral("ЛДСП"));

        // Clear on an empty list: everything, repeats included, number "1".
        PartInputs b = in;
        PartCardExtras bx = ex;
        // Position 6 with the list flagged as empty clears the order, the order list, the material
        // and every repeat flag, and restarts numbering at "1".
        prepareNewPart(b, bx, dialogDet({6}, QLatin1Char('1')), true);
        QCOMPARE(b.number, QStringLiteral("1"));
        QVERIFY(b.order.isEmpty());
        QVERIFY(b.orderList.isEmpty());
        QVERIFY(b.tmat.isEmpty() && b.mat.isEmpty());
        QCOMPARE(b.g3, QStringLiteral("0"));
        QVERIFY(b.kodak.isEmpty());
        QVERIFY(b.edgeName[SideB].isEmpty());
        QVERIFY(!bx.repeatName[SideB] && !bx.repeatThickness[SideC] && !bx.repeatDrawing);
        // Position 6 leaves the finished sizes untouched, even though position 1 resets them.
        QCOMPARE(b.gd1, QStringLiteral("600"));   // sizes stay

        // The list is not empty: position 6 does nothing.
        PartInputs c = in;
        PartCardExtras cx = ex;
        // The fourth argument is false here, so position 6 has no effect and even the number stays
        // 12.
        prepareNewPart(c, cx, dialogDet({6}), false);
        QCOMPARE(c.number, QStringLiteral("12"));
        QCOMPARE(c.order, QStringLiteral("К-1"));
    }

    // Each bad value is written into one field through a member pointer. The message names that
    // field by its card label, and the quantity message also quotes the rejected text.
    void numericInputsThatAreNotNumbersAreNamed()
    {
        const struct {
            QString PartInputs::*field;
            const char* text;
            const char* message;
        } cases[] = {
            {&PartInputs::gd1, "12a", "Значение поля «Длина» не является числом"},
            {&PartInputs::gd2, "4,0,0", "Значение поля «Ширина» не является числом"},
            {&PartInputs::gpk2, "x", "Значение поля «Припуск крив. по ширине» не является числом"},
            {&PartInputs::number, "N5", "Значение поля «Деталь №» не является числом"},
            {&PartInputs::g3, "16мм", "Значение поля «Толщина» не является числом"},
            {&PartInputs::count, "2.5", "Значение поля «Количество» должно быть целым числом от 0 до 100000 (введено «2.5»)"},
            {&PartInputs::count, "два", "Значение поля «Количество» должно быть целым числом от 0 до 100000 (введено «два»)"},
            {&PartInputs::count, "1000000000", "Значение поля «Количество» должно быть целым числом от 0 до 100000 (введено «1000000000»)"},
            {&PartInputs::count, "-1", "Значение поля «Количество» должно быть целым числом от 0 до 100000 (введено «-1»)"},
        };
        for (const auto& c : cases) {
            PartInputs in = typedPart();
            // Only one field differs from the valid part in each case, so the reported problem
            // must come from that field.
            in.*c.field = QString::fromUtf8(c.text);
            PartDraft d;
            const auto problem = readPartDraft(in, {}, &d);
            QVERIFY2(problem.has_value(), c.text);
            QCOMPARE(problem->message, QString::fromUtf8(c.message));
        }
        PartInputs in = typedPart();
        in.edge[SideD] = QStringLiteral("0.4.1");
        PartDraft d;
        // A bad edge thickness reports the field of its own side, here EdgeD.
        QCOMPARE(readPartDraft(in, {}, &d)->field, int(PartField::EdgeD));
        // Empty inputs count as 0; a name without a thickness is no edge.
        in = typedPart();
        in.gp1.clear();
        in.edgeName[SideB] = QStringLiteral("ПВХ");
        in.edge[SideB] = QStringLiteral("0");
        // An empty allowance and a zero thickness are both read without a problem.
        QVERIFY(!readPartDraft(in, {}, &d));
        QCOMPARE(d.gp1, 0.0);
        // A name with thickness 0 is dropped from the draft, so no edge is recorded on that side.
        QVERIFY(d.edgeName[SideB].isEmpty());
        // g1 was never typed on the card, yet the draft holds 600, which is the typed length with
        // zero allowances.
        QCOMPARE(d.g1, 600.0);
    }

    // validatePart returns the first failing check in order of position. A check takes part only
    // when its position is switched on, and it names the field to focus.
    void checksRunInTheirOrderWithTheirMessages()
    {
        CardsDb t;
        // Positions 7 to 15 are all on. The cases below show 8 to 15 as the individual checks, so
        // when several checks fail, the lowest position is reported.
        const QString all = dialogDet({7, 8, 9, 10, 11, 12, 13, 14, 15});
        t.addStock({{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"G1", 2800}, {"G2", 1000}, {"CNT", 1}});
        t.addStock({{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"G1", 1000}, {"G2", 2070}, {"CNT", 1}, {"OV", 1}});
        // The update marks the 1000-wide sheet through OV as well, so the two stock rows differ
        // only in their sizes.
        t.db().exec("update RLST set OV = 1 where G1 = 1000");
        const int other = t.addPart({{"CUSTNUM", "К-2"}, {"NP", 7}, {"GD1", 100}, {"GD2", 100}, {"TMAT", "ЛДСП"},
                                     {"MAT", "Белый"}, {"G3", 16}});
        Q_UNUSED(other);
        // Edge trim 20 and kerf 20 from the settings: the largest length
        // 2800 allows 2740, the largest width (another sheet) 2070 allows 2010.
        const double trim = 20, kerf = 20;

        // Each case changes the valid part in one way and states the expected position, focus
        // field and exact message.
        const struct {
            const char* name;
            std::function<void(PartInputs&)> change;
            QString switches;
            // When position is 0, focus and message are not compared.
            int position;           // 0: passes
            PartField focus;
            const char* message;
        } cases[] = {
            {"valid", [](PartInputs&) {}, all, 0, PartField::Number, ""},
            {"duplicate number in the same order",
             [](PartInputs& in) { in.order = "К-2"; in.number = "7"; }, all, 8, PartField::Number,
             "Запись детали невозможна. Деталь с указанным номером уже существует в списке"},
            {"same number in another order", [](PartInputs& in) { in.number = "7"; }, all, 0, PartField::Number, ""},
            {"empty order compares all orders",
             [](PartInputs& in) { in.order.clear(); in.number = "7"; }, dialogDet({8}), 8, PartField::Number,
             "Запись детали невозможна. Деталь с указанным номером уже существует в списке"},
            {"no number, no material: the number first",
             [](PartInputs& in) { in.number.clear(); in.mat.clear(); }, all, 9, PartField::Number,
             "Запись детали невозможна. Не указан номер детали"},
            {"no material", [](PartInputs& in) { in.mat = ""; }, all, 10, PartField::Material,
             "Запись детали невозможна. Не указан материал детали"},
            {"thickness 0", [](PartInputs& in) { in.g3 = "0"; }, all, 10, PartField::Material,
             "Запись детали невозможна. Не указан материал детали"},
            {"no order", [](PartInputs& in) { in.order = ""; }, all, 11, PartField::Order,
             "Запись детали невозможна. Не указан номер заказа детали"},
            {"no length", [](PartInputs& in) { in.gd1 = "0"; }, all, 12, PartField::FinishedLength,
             "Запись детали невозможна. Не введена длина детали"},
            {"no width", [](PartInputs& in) { in.gd2 = "0"; }, all, 13, PartField::FinishedWidth,
             "Запись детали невозможна. Не введена ширина детали"},
            {"no length and no width: the length only", [](PartInputs& in) { in.gd1 = "0"; in.gd2 = "0"; }, all, 12,
             PartField::FinishedLength, "Запись детали невозможна. Не введена длина детали"},
            {"length exactly the largest usable", [](PartInputs& in) { in.gd1 = "2700"; in.gp1 = "40"; }, all, 0,
             PartField::Number, ""},
            {"length over it", [](PartInputs& in) { in.gd1 = "2740.01"; }, all, 14, PartField::FinishedLength,
             "Запись детали невозможна. Деталь с указанной длиной не может быть раскроена при текущем наличии "
             "материала"},
            {"width from another sheet", [](PartInputs& in) { in.gd2 = "2010"; }, all, 0, PartField::Number, ""},
            {"width over it", [](PartInputs& in) { in.gd2 = "2011"; }, all, 15, PartField::FinishedWidth,
             "Запись детали невозможна, деталь с указанной шириной не может быть раскроена при текущем наличии "
             "материала"},
            {"kind without stock", [](PartInputs& in) { in.mat = "Чёрный"; }, all, 14, PartField::FinishedLength,
             "Запись детали невозможна. Деталь с указанной длиной не может быть раскроена при текущем наличии "
             "материала"},
            {"checks switched off", [](PartInputs& in) { in.order = ""; in.number = ""; }, dialogDet({7}), 0,
             PartField::Number, ""},
        };
        for (const auto& c : cases) {
            PartInputs in = typedPart();
            c.change(in);
            // Trim and kerf are passed in directly, so the size limits come from the two stock
            // rows and do not depend on settings.
            const auto failure = validatePart(t.db(), draftOf(in), 0, c.switches, trim, kerf);
            // Passing cases continue at once, because there is no failure to inspect.
            if (c.position == 0) {
                QVERIFY2(!failure, c.name);
                continue;
            }
            QVERIFY2(failure.has_value(), c.name);
            QCOMPARE(failure->position, c.position);
            QCOMPARE(failure->focus, c.focus);
            QCOMPARE(failure->message, QString::fromUtf8(c.message));
        }
        // The part itself is not its own duplicate.
        PartInputs self = typedPart();
        self.order = "К-2";
        self.number = "7";
        // Passing the stored part's own key excludes it from the duplicate check, so saving it
        // again under number 7 in "К-2" passes.
        QVERIFY(!validatePart(t.db(), draftOf(self), other, dialogDet({8}), trim, kerf));
    }

    // lookupKindValues takes trim, kerf and the linear flag for a material kind from the demo
    // data. A thickness that cannot be read finds nothing.
    void kindValuesFollowTheKind()
    {
        CardsDb t(true);
        CardSettings s = readCardSettings(t.db());
        // CardsDb(true) loads the demo data, which gives glass its own trim and kerf.
        const KindValues glass = lookupKindValues(t.db(), s, "Стекло", "Прозрачное", "4");
        QVERIFY(glass.found);
        QCOMPARE(glass.trim, 5.0);
        QCOMPARE(glass.kerf, 2.0);
        QVERIFY(!glass.linear);
        const KindValues plain = lookupKindValues(t.db(), s, "ЛДСП", "Белый W980 SM", "16.00");
        QVERIFY(plain.found);
        QCOMPARE(plain.trim, kDemoTrim);   // the demo workshop's saw
        QCOMPARE(plain.kerf, kDemoKerf);
        QVERIFY(lookupKindValues(t.db(), s, "Столешница", "Мрамор бежевый", "38").linear);
        // "1б" is not a number, so the lookup reports that nothing was found.
        QVERIFY(!lookupKindValues(t.db(), s, "ЛДСП", "Белый W980 SM", "1б").found);
        // The kerf inside the edge trim.
        s.dialogDet = dialogDet({25});
        // With position 25 switched on the kerf counts inside the edge trim, so the kerf returned
        // is 0.
        QCOMPARE(lookupKindValues(t.db(), s, "Стекло", "Прозрачное", "4").kerf, 0.0);
    }

    // savePart writes a new RDET row and returns its key. It also adds the order and any named
    // edge that has a thickness to their reference tables, and raises the orders flag in
    // listChanged.
    void savingANewPartKeepsTheBooks()
    {
        CardsDb t;
        PartInputs in = typedPart();
        in.edgeName[SideB] = QStringLiteral("ПВХ 2.0");
        in.edge[SideB] = QStringLiteral("2");
        in.edgeName[SideC] = QStringLiteral("Без толщины");
        in.orientation = 1;
        PartCardExtras ex;
        ex.utk.curvilinear = true;
        ex.utk.fastening = QStringLiteral("Конфирмат");
        PartSaveRequest r;
        r.list = 1;
        // The extras carry the technology switches into the draft, which is where the stored UTK
        // comes from.
        r.draft = draftOf(in, ex);
        const int key = savePart(t.db(), r);
        QVERIFY(key > 0);
        RecordSet row = t.db().select("select * from RDET where NBDET = ?", {key});
        QCOMPARE(row.str("NAMEVID"), QStringLiteral("Деталь"));
        // Orientation 1 is stored as "П".
        QCOMPARE(row.str("ORN"), QStringLiteral("П"));
        QCOMPARE(row.str("PK"), QStringLiteral("Ф"));
        // Only curvilinear is set, so the code is "1" followed by six "0"s and then the fastening
        // text.
        QCOMPARE(row.str("UTK"), QStringLiteral("1000000Конфирмат"));
        QCOMPARE(row.i("OV"), 1);
        QCOMPARE(row.i("CODEIZD"), 0);
        QVERIFY(row.str("KNC").isEmpty());
        QCOMPARE(row.d("G1"), 600.0);
        QVERIFY(row.i("NBGRP") > 0);
        QVERIFY(listChanged().orders);
        QCOMPARE(t.count("select CUSTID from RCUST where CUSTNUM = 'К-1'"), 1);
        QCOMPARE(t.count("select TIP from RGRP where MAT = 'Белый'"), 0);
        QCOMPARE(t.count("select count(*) from RKRM where KrmName = 'ПВХ 2.0'"), 1);
        // The edge without a thickness was dropped in the draft, so nothing is added to RKRM for
        // it.
        QCOMPARE(t.count("select count(*) from RKRM where KrmName = 'Без толщины'"), 0);
    }

    // Saving an existing part into another order and thickness raises both change flags. The row
    // for order К-1 is removed once no part refers to it, and К-9 is added.
    void changingTheKindAndOrderMovesTheFlags()
    {
        CardsDb t;
        const int key = t.addPart({{"CUSTNUM", "К-1"}, {"NP", 1}, {"GD1", 500}, {"GD2", 300}, {"TMAT", "ЛДСП"},
                                   {"MAT", "Белый"}, {"G3", 16}});
        listChanged().clear();
        PartInputs in = typedPart();
        in.order = QStringLiteral("К-9");
        in.g3 = QStringLiteral("18");
        PartSaveRequest r;
        r.nbdet = key;
        r.draft = draftOf(in);
        // When the request has a key, savePart updates that row and returns the same key.
        QCOMPARE(savePart(t.db(), r), key);
        QVERIFY(listChanged().orders);
        QVERIFY(listChanged().otherList);
        QCOMPARE(t.count("select TIP from RGRP where round(G3, 2) = 16"), 1);
        QCOMPARE(t.count("select TIP from RGRP where round(G3, 2) = 18"), 0);
        // The part was the only one in К-1, so after the move that order row is gone.
        QCOMPARE(t.count("select CUSTID from RCUST where CUSTNUM = 'К-1'"), 0);
        QCOMPARE(t.count("select CUSTID from RCUST where CUSTNUM = 'К-9'"), 1);
    }

    // A linear part is stored as "Длинномер" with CODEIZD 1 whether or not it is a block, while
    // CHBL still follows isBlock.
    void aLinearPartIsNamedSoEvenAsABlock()
    {
        CardsDb t(true);
        const struct {
            BlockState block;
            const char* name;
        } cases[] = {
            {{false, 0, 0}, "Длинномер"},
            {{true, 5, 0}, "Длинномер"},
        };
        for (const auto& c : cases) {
            PartInputs in = typedPart();
            in.tmat = QStringLiteral("Столешница");
            in.mat = QStringLiteral("Мрамор бежевый");
            in.g3 = QStringLiteral("38");
            PartSaveRequest r;
            r.draft = draftOf(in);
            r.block = c.block;
            r.linear = true;
            // The first save creates the row and returns its key, which is kept in the request so
            // that the second save takes the update path.
            r.nbdet = savePart(t.db(), r);   // new, then again as an existing part
            savePart(t.db(), r);
            RecordSet row = t.db().select("select * from RDET where NBDET = ?", {r.nbdet});
            QCOMPARE(row.str("NAMEVID"), QString::fromUtf8(c.name));
            QCOMPARE(row.i("CODEIZD"), 1);
            QCOMPARE(row.b("CHBL"), c.block.isBlock);
        }
        // storedKindName with linear off gives "Блок № 5" for a block, "Деталь" for a single part,
        // and an empty name for a block member.
        QCOMPARE(storedKindName({true, 5, 0}, false), QStringLiteral("Блок № 5"));
        QCOMPARE(storedKindName({false, 0, 0}, false), QStringLiteral("Деталь"));
        // A nonzero third value marks a block member, and an empty name leaves the member's stored
        // line unchanged.
        QVERIFY(storedKindName({false, 5, 9}, false).isEmpty());   // a member keeps its line
    }

    // blockPresentation chooses the kind line, the number text, the block button and whether the
    // size fields can be edited, based on the block state and the linear flag.
    void blockStateDecidesTheCardsLine()
    {
        const struct {
            BlockState block;
            bool linear;
            const char* line;
            const char* number;
            bool button;
            const char* buttonText;
            bool sizes;
        } cases[] = {
            {{false, 0, 0}, false, "Деталь", "", true, "Создать блок", true},
            {{false, 3, 12}, false, "Деталь блока", "№ 3", false, "", false},
            {{true, 3, 0}, false, "Блок", "№ 3", true, "Состав блока", false},
            {{false, 0, 0}, true, "Длинномер", "", false, "Создать блок", true},
        };
        for (const auto& c : cases) {
            const BlockPresentation p = blockPresentation(c.block, c.linear);
            QCOMPARE(p.kindLine, QString::fromUtf8(c.line));
            QCOMPARE(p.numberText, QString::fromUtf8(c.number));
            QCOMPARE(p.buttonVisible, c.button);
            // buttonText is compared only when the button is visible, because no text is expected
            // for a member card.
            if (c.button)
                QCOMPARE(p.buttonText, QString::fromUtf8(c.buttonText));
            QCOMPARE(p.sizesEnabled, c.sizes);
        }
    }

    // loadCardRoute reads the field route of the card from the column table and keys each step by
    // its route id. substitutionFor maps a stored field name to a substitution kind.
    void routeComesFromTheColumnTable()
    {
        CardsDb t;
        const QHash<int, CardRouteStep> route = loadCardRoute(t.db());
        QCOMPARE(route.value(route::Number).next, route::Order);
        QCOMPARE(route.value(route::Order).prev, route::Number);
        // A next value of 0 marks the end of the route after the curve width field.
        QCOMPARE(route.value(route::CurveWidth).next, 0);
        QCOMPARE(substitutionFor(route.value(route::EdgeThickness[SideB]).fieldName), Substitution::EdgeThickness);
        QCOMPARE(substitutionFor(route.value(route::Curvilinear).fieldName), Substitution::Curvilinear);
        // A raw field name is accepted as well as a route step's name. A name with no mapping
        // gives Substitution::None.
        QCOMPARE(substitutionFor(QStringLiteral("PF")), Substitution::Curvilinear);
        QCOMPARE(substitutionFor(QStringLiteral("KNB")), Substitution::None);
    }
};

// The caller owns the returned test object and runs it. The include of the moc file below provides
// the Q_OBJECT code for a class defined in this source file.
std::unique_ptr<QObject> makePartLogicTests() { return std::make_unique<TestPartLogic>(); }

#include "test_part_logic.moc"
