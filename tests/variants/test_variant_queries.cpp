// The browser's selections and changes without a window: the piece filter,
// the deletes of one or all variants with their block rows, and the
// recomputation and removal of remnants over a section or a sheet.

#include "support/QtTestMain.h"
#include "Workshop.h"

#include "cutting/RunReporter.h"
#include "variants/VariantQueries.h"

#include <QtTest>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Records every (position, maximum) pair passed to gauge2, so a test can check how many progress
// steps were reported and what the last one was.
class Gauges : public RunReporter {
public:
    QVector<std::pair<int, int>> steps;
    void gauge2(int position, int maximum) override { steps.append({position, maximum}); }
};

// The five tables that rowsOf checks for a variant's rows through their NBVR column.
const char* const kTables[] = {"RVR", "RVRT", "RVLST", "RVDET", "RVBDET"};

// The table name is put into the SQL text with arg, and NBVR is bound as a parameter.
int rowsOf(const Workshop& w, const char* table, qint64 nbvr)
{
    return w.count(QStringLiteral("select count(*) from %1 where NBVR = ?").arg(QLatin1String(table)), {nbvr});
}

// Collects NUMD in the order the query returns its rows; a query without rows gives an empty list.
QList<double> numds(RecordSet rs)
{
    QList<double> out;
    for (rs.first(); !rs.eof(); rs.next())
        out << rs.d("NUMD");
    return out;
}

} // namespace

class TestVariantQueries : public QObject {
    Q_OBJECT
private slots:
    // The cases give the hand variant's pieces: NUMD 1 to 4 on sheet 1, NUMD 5 on sheet 2, NUMD 6
    // on no sheet. NUMD 3 is returned both as a part and as a block, NUMD 4 is the only remnant,
    // and NUMD 6 the only unplaced piece.
    void pieceFilterOverSectionAndSheet()
    {
        Workshop w;
        const auto v = w.handVariant(QStringLiteral("V"));
        struct Case {
            PieceFilter filter;
            std::optional<int> sheet;
            QList<double> numd;
        };
        const Case cases[] = {
            {PieceFilter::All, std::nullopt, {1, 2, 3, 4, 5, 6}},
            {PieceFilter::Parts, std::nullopt, {1, 2, 3, 5, 6}},
            {PieceFilter::Blocks, std::nullopt, {3}},
            {PieceFilter::Remnants, std::nullopt, {4}},
            {PieceFilter::Unplaced, std::nullopt, {6}},
            {PieceFilter::All, 1, {1, 2, 3, 4}},
            {PieceFilter::Parts, 1, {1, 2, 3}},
            {PieceFilter::Blocks, 1, {3}},
            {PieceFilter::Remnants, 1, {4}},
            {PieceFilter::Unplaced, 1, {}},
            {PieceFilter::All, 2, {5}},
        };
        for (const Case& c : cases) {
            const QList<double> got = numds(piecesQuery(v.nbvrt, c.sheet, c.filter).open(w.db()));
            // The message names the filter by its item text and prints sheet 0 for the case
            // without a sheet.
            QVERIFY2(got == c.numd, qPrintable(QStringLiteral("filter %1 sheet %2")
                                                  .arg(pieceFilterItems()[int(c.filter)])
                                                  .arg(c.sheet.value_or(0))));
        }
        // The failure message above indexes this list by int(filter), so the order of the items
        // must follow the enum.
        QCOMPARE(pieceFilterItems(), QStringList({"Все", "Детали", "Блоки", "Остатки", "НРД"}));
        // The block row blockNbvdet has two parts under it.
        QCOMPARE(blockPartsQuery(v.nbvrt, v.blockNbvdet).open(w.db()).count(), 2);
    }

    // C is created with the extra argument 1, and only the list-1 queries return it. With nbvr 0
    // every variant of the list counts, with a.nbvr only A's: 2, 1 and 1 rows.
    void sectionsOfOneVariantOrOfTheWholeList()
    {
        Workshop w;
        const auto a = w.handVariant(QStringLiteral("A"));
        w.handVariant(QStringLiteral("B"));
        w.handVariant(QStringLiteral("C"), 1);
        QCOMPARE(sectionsQuery(0, 0).open(w.db()).count(), 2);
        QCOMPARE(sectionsQuery(0, a.nbvr).open(w.db()).count(), 1);
        QCOMPARE(sectionsQuery(1, 0).open(w.db()).count(), 1);
        QCOMPARE(variantsQuery(1).open(w.db()).str("VNAME"), QStringLiteral("C"));
    }

    // The text for 2 keeps its padding space exactly. sectionHint writes both sizes with two
    // decimals, so 20 becomes "20.00" and 4.5 becomes "4.50".
    void methodHints()
    {
        QCOMPARE(methodHint(0), QStringLiteral("Метод раскроя: [ Поперечный ]"));
        QCOMPARE(methodHint(1), QStringLiteral("Метод раскроя: [ Продольный ]"));
        QCOMPARE(methodHint(2), QStringLiteral("Метод раскроя: [ Смешанный  ]"));
        QCOMPARE(methodHint(3), QStringLiteral("Метод раскроя: [ Погонажный ]"));
        QCOMPARE(methodHint(4), QStringLiteral("Метод раскроя: [ Наилучший раскрой ]"));
        QCOMPARE(sectionHint(2, 20, 4.5),
                 QStringLiteral("Метод раскроя: [ Смешанный  ][ Обход по краю =20.00 мм. ][ Ширина реза =4.50 мм. ]"));
    }

    // Every kTables table loses A's rows and keeps B's.
    void deleteOneVariantTakesAllItsRowsAndNoOthers()
    {
        Workshop w;
        const auto a = w.handVariant(QStringLiteral("A"));
        const auto b = w.handVariant(QStringLiteral("B"));
        QVERIFY(deleteVariant(w.db(), a.nbvr));
        for (const char* t : kTables) {
            QVERIFY2(rowsOf(w, t, a.nbvr) == 0, t);
            QVERIFY2(rowsOf(w, t, b.nbvr) > 0, t);
        }
        QVERIFY(!deleteVariant(w.db(), a.nbvr));   // gone already
    }

    void deleteAllRemovesEveryVariantOfTheShownListOnly()
    {
        Workshop w;
        const auto a = w.handVariant(QStringLiteral("A"));
        const auto b = w.handVariant(QStringLiteral("B"));
        const auto archived = w.handVariant(QStringLiteral("C"), 1);

        Gauges g;
        // The call returns the number of variants deleted. One variant of list 1 gave four gauge
        // calls, the last of them (4, 4).
        QCOMPARE(deleteAllVariants(w.db(), 1, &g), 1);
        QCOMPARE(g.steps.size(), 4);
        QCOMPARE(g.steps.last(), std::make_pair(4, 4));
        for (const char* t : kTables) {
            QVERIFY2(rowsOf(w, t, archived.nbvr) == 0, t);
            QVERIFY2(rowsOf(w, t, a.nbvr) > 0 && rowsOf(w, t, b.nbvr) > 0, t);
        }

        // The reporter is optional. List 0 takes A and B, and C went earlier, so all five tables
        // end up empty.
        QCOMPARE(deleteAllVariants(w.db(), 0), 2);
        for (const char* t : kTables)
            QVERIFY2(w.count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))) == 0, t);
    }

    void remnantsRecomputedOncePerSheetOfTheSection()
    {
        Workshop w;
        const auto v = w.handVariant(QStringLiteral("V"));
        // Counts the section's RVDET rows on one sheet with NBDET = 0; these are the rows the
        // remnant functions add and remove.
        const auto remnantsOn = [&](int sheet) {
            return w.count(QStringLiteral("select count(*) from RVDET where NBVRT = ? and NBDET = 0 and NUMLST = ?"),
                           {v.nbvrt, sheet});
        };
        Gauges g;
        // With no sheet given, every sheet of the section is recomputed: 2 is returned, and each
        // sheet reports one step out of 2.
        QCOMPARE(recomputeRemnants(w.db(), v.nbvrt, std::nullopt, RemnantDirection::Across, &g), 2);
        QCOMPARE(g.steps, (QVector<std::pair<int, int>>{{1, 2}, {2, 2}}));
        const int first = remnantsOn(1), second = remnantsOn(2);
        QVERIFY(first > 0);
        QVERIFY(second > 0);   // sheet 2 had none before
        // Again: the remnants are replaced, never doubled.
        recomputeRemnants(w.db(), v.nbvrt, std::nullopt, RemnantDirection::Across);
        QCOMPARE(remnantsOn(1), first);
        QCOMPARE(remnantsOn(2), second);
    }

    void remnantsOfOneSheetAndTheirRemoval()
    {
        Workshop w;
        const auto v = w.handVariant(QStringLiteral("V"));
        const auto remnants = [&](int sheet) {
            return w.count(QStringLiteral("select count(*) from RVDET where NBVRT = ? and NBDET = 0 and NUMLST = ?"),
                           {v.nbvrt, sheet});
        };
        // Sheet 2 has no remnant yet, so the removal returns 0; sheet 1 keeps the single remnant
        // it starts with.
        QCOMPARE(removeRemnants(w.db(), v.nbvrt, 2), 0);
        QCOMPARE(remnants(1), 1);
        Gauges g;
        // With one sheet named, only that sheet is recomputed and 1 is returned.
        QCOMPARE(recomputeRemnants(w.db(), v.nbvrt, 2, RemnantDirection::Along, &g), 1);
        QCOMPARE(g.steps.last(), std::make_pair(2, 2));
        QVERIFY(remnants(2) > 0);
        QCOMPARE(remnants(1), 1);     // the other sheet untouched
        // Counted before the removal: the order in which a call's arguments are
        // evaluated differs between compilers.
        const int before = remnants(1) + remnants(2);
        QCOMPARE(removeRemnants(w.db(), v.nbvrt, std::nullopt), before);
        QCOMPARE(remnants(1) + remnants(2), 0);
        // Of the six pieces, only NUMD 4 was a remnant, so 6 - 1 = 5 rows remain once all the
        // recomputed remnants are gone too.
        QCOMPARE(w.count(QStringLiteral("select count(*) from RVDET where NBVRT = ?"), {v.nbvrt}), 5);   // parts stay
    }

    void partListShowsEveryPieceOfAPartAsEnteredAndTheMapAsLaid()
    {
        Workshop w;
        const auto v = w.handVariant(QStringLiteral("V"));
        w.db().exec(QStringLiteral("insert into RDET (CUSTNUM, NP, G1, G2, G3, TMAT, MAT, CNT, CUSTID, OV) "
                                   "values ('K-1', 3, 564, 100, 16, 'ЛДСП', 'Белый', 2, 2, 0)"));
        // The part just inserted has the largest NBDET of RDET here.
        const qint64 part = w.scalar(QStringLiteral("select max(NBDET) from RDET")).toLongLong();
        // NUMD 1 lies as entered, NUMD 2 turned; NUMD 5's part is gone.
        w.db().exec(QStringLiteral("update RVDET set NBDET = ?, G1DET = 564, G2DET = 100, ORN = 2 where NUMD = 1"),
                    {part});
        w.db().exec(QStringLiteral("update RVDET set NBDET = ?, G1DET = 100, G2DET = 564, ORN = 2 where NUMD = 2"),
                    {part});
        struct Case {
            double numd, length, width, laidLength;
        };
        // ownLength and ownWidth give the part's size as entered, 564 x 100, for both NUMD 1 and
        // NUMD 2. The map width follows G1DET, so it is 564 when the piece lies as entered and 100
        // when it is turned. NUMD 4 and 5 give the sizes shown without a linked part.
        const Case cases[] = {
            {1, 564, 100, 564}, {2, 564, 100, 100}, {4, 1600, 400, 1600}, {5, 2000, 1500, 2000},
        };
        RecordSet rows = piecesQuery(v.nbvrt, std::nullopt, PieceFilter::All).open(w.db());
        for (const Case& c : cases) {
            // locate moves the record set's cursor, and the three helpers read the current row.
            QVERIFY(rows.locate({QStringLiteral("NUMD")}, {c.numd}));
            QCOMPARE(ownLength(rows), c.length);
            QCOMPARE(ownWidth(rows), c.width);
            QCOMPARE(mapPieceFrom(rows).piece.w, c.laidLength);
        }
    }

    void sectionWithoutSheetsRecomputesNothing()
    {
        Workshop w;
        const auto v = w.handVariant(QStringLiteral("V"));
        // Emptying RVLST leaves the section without sheets, so nothing is recomputed and the one
        // original remnant stays.
        w.db().exec(QStringLiteral("delete from RVLST"));
        QCOMPARE(recomputeRemnants(w.db(), v.nbvrt, std::nullopt, RemnantDirection::Across), 0);
        QCOMPARE(w.count(QStringLiteral("select count(*) from RVDET where NBDET = 0")), 1);
    }
};

SARNELO_TEST_CLASS(TestVariantQueries);
#include "test_variant_queries.moc"
