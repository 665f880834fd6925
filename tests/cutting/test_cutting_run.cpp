// The cutting run: its checks and log, kind after kind, stop, the stock order,
// the linear method, recalculation, and a whole run on the demo workshop.

#include "common/Database.h"
#include "common/DialogService.h"
#include "cutting/CuttingRun.h"
#include "cutting/RunReporter.h"
#include "cutting/VariantStorage.h"
#include "database/Connection.h"
#include "database/DemoData.h"
#include "database/Records.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

using namespace sarnelo;

namespace {

// Collects every logged line and turns pressStopOnce into a stop request at the next processEvents
// call. That lets a test press stop at the first point where the run hands control to the event
// loop. clearStopRequest lets the run drop a stop it has already answered.
class Recorder : public RunReporter {
public:
    QStringList lines;
    bool stop = false;
    bool pressStopOnce = false;    // the user presses "СТОП ..." while the run goes
    void log(const QString& line) override { lines << line; }
    void processEvents() override
    {
        if (pressStopOnce) {
            stop = true;
            pressStopOnce = false;
        }
    }
    bool stopRequested() const override { return stop; }
    void clearStopRequest() override { stop = false; }
};

// Each test gets its own database from test::TestDb and one Recorder shared by every run in that
// test. run() clears the log before each run, but the stop flags carry over unless the run clears
// them.
class Run : public ::testing::Test {
protected:
    test::TestDb t;
    Recorder rec;
    const Database& db() { return t.db(); }

    // Builds a fresh CuttingRun for every call and clears the log first, so rec.lines holds only
    // this run's lines. Tests that need a scripted engine build the CuttingRun themselves instead.
    CuttingResult run(CuttingOptions o)
    {
        rec.lines.clear();
        CuttingRun r(db(), &rec);
        return r.run(o);
    }
    // Leaves every option at its default except the name. The tests rely on express being on by
    // default: they switch it off explicitly to cut a single kind, and the logs of named() runs
    // carry the express heading.
    static CuttingOptions named(const char* name)
    {
        CuttingOptions o;
        o.name = QString::fromUtf8(name);
        return o;
    }
    // Inserts a part of the kind most tests use, ЛДСП, Белый, 16 mm. The expected logs name this
    // kind ЛДСП__Белый__16 мм.
    void white(double g1, double g2, int cnt, const char* cust = "K-1")
    {
        insertPart(db(), {{"G1", g1}, {"G2", g2}, {"CNT", cnt}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16},
                          {"CUSTNUM", cust}});
    }
    // Inserts stock of the same kind. vid is the field that materialStatus filters on in
    // StatusFiltersTheStock, and nls names the row so a test can tell which sheet a run used.
    void whiteStock(double g1, double g2, int cnt, int vid = 1, const char* nls = "")
    {
        insertStock(db(), {{"G1", g1}, {"G2", g2}, {"CNT", cnt}, {"VID", vid}, {"TMAT", "ЛДСП"},
                           {"MAT", "Белый"}, {"G3", 16}, {"NLS", nls}});
    }
    int count(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toInt(); }
};

// Each case must be refused before anything is written. started stays false, the log matches line
// for line, the archived row stays the only RVR row, and no section exists.
TEST_F(Run, ChecksThatStopARunAreLoggedAndNothingIsStored)
{
    white(600, 400, 1);
    whiteStock(2800, 2070, 1);
    // Adds an archived variant (OV = 1) named Архив, so the third case finds its name already
    // taken in the archive list.
    db().exec("insert into RVR (VNAME, OV) values ('Архив', 1)");
    // The run logs a line of 135 dashes under its heading and between kinds.
    const QString sep(135, '-');
    struct Case {
        const char* name;
        CuttingOptions options;
        QStringList log;
    };
    // A non-express run with no type, material or thickness set, so the log names all three
    // missing filters in turn.
    CuttingOptions noFilters = named("V");
    noFilters.express = false;
    // The filters ask for thickness 18 while the only part is 16 mm, so the chosen kind has no
    // parts.
    CuttingOptions noParts = named("V");
    noParts.express = false;
    noParts.tmat = "ЛДСП";
    noParts.mat = "Белый";
    noParts.thickness = "18";
    // A name made only of spaces is refused the same way as an empty one.
    CuttingOptions blank = named("   ");
    const Case cases[] = {
        {"no filters", noFilters,
         {"Сарнело по виду материала", sep, "Внимание ! Не указан тип материала !!! ",
          "Внимание ! Не указан материал !!! ", "Внимание ! Не указана толщина материала !!! "}},
        {"no parts of the kind", noParts,
         {"Сарнело по виду материала", sep, "Тип      ЛДСП", "Материал Белый", "Толщина  18мм.",
          "Внимание ! Нет деталей  указанного вида материала для раскроя !!! "}},
        {"archived name", named("Архив"),
         {"Экспресс - сарнело по видам материалов", sep,
          "Внимание ! Вариант с названием [ Архив ] существует в архивном списке вариантов! для пересчета "
          "переместите его в список текщих вариантов!  "}},
        {"empty name", blank,
         {"Экспресс - сарнело по видам материалов", sep, "Внимание ! Необходимо ввести наименование варианта!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CuttingResult r = run(c.options);
        EXPECT_FALSE(r.started);
        EXPECT_EQ(rec.lines, c.log);
        // The archived row is still the only RVR row, so a refused run leaves no variant behind.
        EXPECT_EQ(count("select count(*) from RVR"), 1);
        EXPECT_EQ(count("select count(*) from RVRT"), 0);
    }
    // A part list of the main window that is not empty lets the kind through.
    noFilters.tmat = "ЛДСП";
    noFilters.mat = "Белый";
    noFilters.thickness = "16";
    // With thickness 16 the filters match the white part and its stock, so the same options that
    // were refused above now start.
    EXPECT_TRUE(run(noFilters).started);
}

// With no parts and no stock the express run still starts, but the variant it made is removed:
// nbvr comes back 0 and RVR ends up empty.
TEST_F(Run, ExpressWithNothingInUseRemovesTheNewVariant)
{
    const CuttingResult r = run(named("Пусто"));
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.nbvr, 0);
    EXPECT_EQ(rec.lines.last(),
              QStringLiteral("Внимание ! Вариант не был расчитан! Проверьте исходные данные по материалам и деталям! "));
    EXPECT_EQ(count("select count(*) from RVR"), 0);
}

// One kind has parts but no stock, the other has stock but no parts. The expected log gives a
// warning for each kind in that order, and only the kind with parts gets an unplaced line and a
// summary.
TEST_F(Run, KindsWithoutStockOrWithoutPartsAreLogged)
{
    white(600, 400, 2);
    // The part's key, which the log quotes in the line about the unplaced part.
    const QString part = db().scalar("select NBDET from RDET").toString();
    // Stock of another kind (МДФ, Ваниль, 18 mm) that has no parts at all.
    insertStock(db(), {{"G1", 2800}, {"G2", 2070}, {"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}});
    const CuttingResult r = run(named("V"));
    ASSERT_NE(r.nbvr, 0);
    const QString sep(135, '-');
    EXPECT_EQ(rec.lines, (QStringList{"Экспресс - сарнело по видам материалов", sep, "ЛДСП__Белый__16 мм.",
                                      "ПРЕДУПРЕЖДЕНИЕ САРНЕЛО НЕ ПРОИЗВОДИТСЯ !",
                                      "Отстутствуют ЛИСТЫ для раскроя имеющихся деталей", " САРНЕЛО ПРОИЗВОДИТСЯ",
                                      "Не размещена деталь " + part + " (2 шт.): нет листов этого вида материала",
                                      "Итог: листов использовано 0, раскладок 0, циклов пилы 0 при пакете 1, листов осталось 0, "
                                      "деталей не размещено 2, "
                                      "выход 0.0 %",
                                      sep, "МДФ__Ваниль__18 мм.", "ПРЕДУПРЕЖДЕНИЕ САРНЕЛО НЕ ПРОИЗВОДИТСЯ !",
                                      "Отстутствуют ДЕТАЛИ для раскроя имеющихся листов", sep,
                                      "Внимание ! Остались неразмещенные детали: ЛДСП__Белый__16 мм."}));
    // Only the kind with parts counts as unplaced, and an unplaced kind does not make the run
    // failed().
    EXPECT_EQ(r.unplacedKinds, QStringList{"ЛДСП__Белый__16 мм."});
    EXPECT_FALSE(r.failed());
    // The kind with parts and no stock is stored with all its parts unplaced.
    EXPECT_EQ(count("select count(*) from RVRT"), 1);
    EXPECT_EQ(count("select sum(CNT) from RVDET where NUMLST = -1"), 2);
    EXPECT_EQ(count("select OSTDET from RVRT"), 2);
}

TEST_F(Run, ALinearKindIsCutLinearlyWhateverTheMethod)
{
    // The global kerf and trim (4 and 10) differ from this kind's own values in RGRP (3 and 5).
    // The checks below can therefore tell which pair the linear layout used.
    db().exec("update RCNF set Lrez = 4, Lkr = 10");
    db().exec("insert into RGRP (TMAT, MAT, G3, UID, CHGN, LREZ, LKR, TIP) values ('Столешница', 'Мрамор', 38, 1, 1, 3, 5, 0)");
    insertPart(db(), {{"G1", 1800}, {"G2", 600}, {"CNT", 1}, {"TMAT", "Столешница"}, {"MAT", "Мрамор"}, {"G3", 38}});
    insertPart(db(), {{"G1", 1000}, {"G2", 600}, {"CNT", 1}, {"TMAT", "Столешница"}, {"MAT", "Мрамор"}, {"G3", 38}});
    // A 3000 bar holds both pieces: 5 + 1800 + 3 + 1000 = 2808, which stays within 3000 less the
    // far-end trim of 5.
    insertStock(db(), {{"G1", 3000}, {"G2", 600}, {"CNT", 1}, {"TMAT", "Столешница"}, {"MAT", "Мрамор"}, {"G3", 38}});
    // Both iterations use the same name. The second still finds exactly two RVDET rows, so the
    // repeated name recalculates the variant instead of adding a second one.
    for (int method : {0, 2}) {
        SCOPED_TRACE(method);
        CuttingOptions o = named("Погонаж");
        o.method = method;
        ASSERT_NE(run(o).nbvr, 0);
        RecordSet sec = db().select("select * from RVRT");
        // MTD 3 is the code that expectSoundLayout treats as linear, and it is stored whichever
        // method was asked for.
        EXPECT_EQ(sec.i("MTD"), 3);
        EXPECT_EQ(sec.d("LREZ"), 3.0);    // the kind's own kerf and trim
        EXPECT_EQ(sec.d("LKR"), 5.0);
        // Pieces end to end along the bar, from the trim on.
        RecordSet p = db().select("select * from RVDET order by XDET");
        ASSERT_EQ(p.count(), 2);
        // The first piece starts at the kind's trim of 5. A bar has one row, so Y is 0.
        EXPECT_EQ(p.d("XDET"), 5.0);
        EXPECT_EQ(p.d("YDET"), 0.0);
        p.next();
        // The second piece starts after the 1800 piece and one kerf: 5 + 1800 + 3 = 1808.
        EXPECT_EQ(p.d("XDET"), 5.0 + 1800 + 3);
    }
}

TEST_F(Run, RemnantsFirstFromTheShortest)
{
    // Three 500 x 500 pieces to place.
    white(500, 500, 3);
    whiteStock(2800, 2070, 1, 1, "L1");
    whiteStock(900, 600, 1, 2, "R-long");
    whiteStock(700, 600, 1, 2, "R-short");
    whiteStock(2750, 1830, 1, 1, "L2");
    CuttingOptions o = named("V");
    o.materialStatus = 4;       // "Остатки Листы"
    o.sheetOrder = 2;           // "с наименьшего по  ДЛИНЕ"
    ASSERT_NE(run(o).nbvr, 0);
    RecordSet sheets = db().select("select NLS from RVLST order by NUM");
    QStringList used;
    for (sheets.first(); !sheets.eof(); sheets.next())
        used << sheets.str("NLS");
    // Shortest first: R-short (700) takes one piece, and R-long (900) takes one more, since two
    // 500 pieces exceed 900. L2 (2750) comes before L1 (2800) and takes the last piece, so L1
    // stays unused, hence OSTLST 1.
    EXPECT_EQ(used, (QStringList{"R-short", "R-long", "L2"}));
    EXPECT_EQ(count("select OSTLST from RVRT"), 1);
}

// Each status admits exactly one stock row, so the sheet used shows the filter. OSTLST 0 shows
// that the row kept out by the status is not counted as left over.
TEST_F(Run, StatusFiltersTheStock)
{
    white(500, 500, 1);
    whiteStock(2800, 2070, 1, 1, "L");
    whiteStock(900, 600, 1, 2, "R");
    // Both runs use the name V, so the second recalculates the first and RVLST again holds a
    // single sheet.
    for (int status : {1, 2}) {
        CuttingOptions o = named("V");
        o.materialStatus = status;
        ASSERT_NE(run(o).nbvr, 0);
        EXPECT_EQ(db().scalar("select NLS from RVLST").toString(), status == 1 ? QString("L") : QString("R"));
        EXPECT_EQ(count("select OSTLST from RVRT"), 0);
    }
}

TEST_F(Run, ARecalculationKeepsTheOtherKindsAndTheSectionRow)
{
    white(600, 400, 2);
    whiteStock(2800, 2070, 1);
    insertPart(db(), {{"G1", 700}, {"G2", 500}, {"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}});
    insertStock(db(), {{"G1", 2800}, {"G2", 2070}, {"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}});
    // First an express run over both kinds, remembering the variant and the white kind's section
    // key.
    const qint64 nbvr = run(named("V")).nbvr;
    ASSERT_NE(nbvr, 0);
    const int whiteSection = db().scalar("select NBVRT from RVRT where MAT = 'Белый'").toInt();

    // Adds a new white part, then runs a non-express pass over the white kind alone under the same
    // name.
    white(300, 300, 1);
    CuttingOptions o = named("V");
    o.express = false;
    o.tmat = "ЛДСП";
    o.mat = "Белый";
    o.thickness = "16";
    // The same name recalculates into the existing variant. nbvr is unchanged, there is still one
    // RVR row and two sections, and the white section keeps its NBVRT.
    EXPECT_EQ(run(o).nbvr, nbvr);
    EXPECT_EQ(count("select count(*) from RVR"), 1);
    EXPECT_EQ(count("select count(*) from RVRT"), 2);
    EXPECT_EQ(db().scalar("select NBVRT from RVRT where MAT = 'Белый'").toInt(), whiteSection);
    // The expected counts are three white RVDET rows including the new part, and the МДФ kind's
    // single row left as it was.
    EXPECT_EQ(count("select count(*) from RVDET where MAT = 'Белый'"), 3);
    EXPECT_EQ(count("select count(*) from RVDET where MAT = 'Ваниль'"), 1);
}

TEST_F(Run, AStopIsHonouredBetweenKindsWhenConfirmed)
{
    white(600, 400, 1);
    whiteStock(2800, 2070, 1);
    insertPart(db(), {{"G1", 700}, {"G2", 500}, {"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}});
    insertStock(db(), {{"G1", 2800}, {"G2", 2070}, {"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}});
    const char* question = "ВНИМАНИЕ!!! Процедура раскроя не завершена. Данный вариант расчитан  не поностью. "
                           "Прервать операцию раскроя?";
    struct Case {
        Answer answer;
        int sections;
        bool stopped;
    };
    // An answer of No lets the run carry on, so both kinds are cut. Yes stops the run before the
    // first kind, leaving no sections and removing the variant.
    for (const Case& c : {Case{Answer::No, 2, false}, Case{Answer::Yes, 0, true}}) {
        // Each case scripts a single answer. The check on dialogs.shown relies on the scope object
        // routing the run's question to this recorder.
        RecordingDialogService dialogs;
        dialogs.answers = {c.answer};
        ScopedDialogService scope(dialogs);
        // The stop is pressed at the first processEvents call. The Yes case's zero sections show
        // that this call comes before the first kind is cut.
        rec.pressStopOnce = true;
        const CuttingResult r = run(named(c.answer == Answer::Yes ? "Стоп" : "Дальше"));
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(r.sections, c.sections);
        // The question is asked exactly once per run, whatever the answer.
        EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8(question)});
    }
    // Stopped before the first kind: nothing calculated, the variant removed.
    EXPECT_EQ(count("select count(*) from RVR where VNAME = 'Стоп'"), 0);
}

TEST_F(Run, EveryKindEndsWithASummaryLine)
{
    white(600, 400, 2);
    whiteStock(2800, 2070, 3);
    const CuttingResult r = run(named("V"));
    // One of three sheets is used and two are left. 2 × 600 × 400 = 480000 of 2800 × 2070 =
    // 5796000 mm² is 8.28 %, logged with one decimal.
    ASSERT_NE(r.nbvr, 0);
    // Two parts of 600 x 400 on one sheet of 2800 x 2070: 8.3 % of the sheet.
    EXPECT_TRUE(rec.lines.contains(
        "Итог: листов использовано 1, раскладок 1, циклов пилы 1 при пакете 1, листов осталось 2, деталей не "
        "размещено 0, выход 8.3 %"))
        << rec.lines.join('\n').toStdString();
    // A run that places everything names no unplaced kind and logs no warning about unplaced
    // parts.
    EXPECT_TRUE(r.unplacedKinds.isEmpty());
    EXPECT_FALSE(rec.lines.join('\n').contains("неразмещенные"));
}

TEST_F(Run, ANameLongerThanItsColumnIsRefusedAndOneThatFitsIsKeptWhole)
{
    white(600, 400, 1);
    whiteStock(2800, 2070, 1);
    // A name exactly variantNameLength() characters long. The expected message gives that limit as
    // 30 and the refused name's length as 31.
    const QString fits(variantNameLength(), QChar(u'Ж'));
    const CuttingResult refused = run(named(qPrintable(fits + "Z")));
    // The long name is refused before anything is stored, so RVR stays empty.
    EXPECT_FALSE(refused.started);
    EXPECT_EQ(rec.lines.last(),
              QStringLiteral("Внимание ! Наименование варианта длиннее 30 символов (31)! Сократите наименование!"));
    EXPECT_EQ(count("select count(*) from RVR"), 0);

    CuttingOptions o;
    // Set straight from the QString rather than through named(), which takes a UTF-8 char pointer.
    o.name = fits;
    ASSERT_NE(run(o).nbvr, 0);
    // The full name is stored in both the variant row and its section row, with no character cut
    // off.
    EXPECT_EQ(db().scalar("select VNAME from RVR").toString(), fits);
    EXPECT_EQ(db().scalar("select VNAME from RVRT").toString(), fits);
}

// A stand-in for the mixed method that does what a test asks of it.
class ScriptedEngine : public MixedEngine {
public:
    // Called with the section being cut, so a test can throw from inside a kind or look at the
    // database at that moment.
    std::function<void(Section&)> action;
    // Runs the action, then stores every part as unplaced and reports success. A throw from the
    // action skips the store and reaches CuttingRun.
    bool run(Section& section, RecordSet& parts, RecordSet&, const MixedSettings&, RunReporter*, QString*) override
    {
        action(section);
        StoreAllUnplaced(section, parts);
        return true;
    }
};

TEST_F(Run, AKindThatFailsIsNamedAndTheRunEndsAsAFailure)
{
    white(600, 400, 1);
    whiteStock(2800, 2070, 1);
    insertPart(db(), {{"G1", 700}, {"G2", 500}, {"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}});
    insertStock(db(), {{"G1", 2800}, {"G2", 2070}, {"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}});
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* logged;
    };
    // A database error is logged with its own message. bad_alloc and length_error are both
    // reported as the same out-of-memory line.
    const Case cases[] = {
        {"the database stays locked", [] { throw DbError("database is locked"); }, "Ошибка: database is locked"},
        {"memory runs out", [] { throw std::bad_alloc(); },
         "Ошибка: недостаточно памяти для раскроя вида материала"},
        {"a size beyond any container", [] { throw std::length_error("vector"); },
         "Ошибка: недостаточно памяти для раскроя вида материала"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no variants, so the name V makes a new variant every time.
        db().exec("delete from RVR");
        db().exec("delete from RVRT");
        ScriptedEngine engine;
        // Only the white kind throws. The МДФ kind goes through, so one section is stored and only
        // the white kind is named as failed.
        engine.action = [&](Section& s) {
            if (s.mat == QStringLiteral("Белый"))
                c.fault();
        };
        CuttingOptions o = named("V");
        // Method 2 sends each kind through the engine set below; the other tests that install an
        // engine also use method 2.
        o.method = 2;
        rec.lines.clear();
        CuttingRun r(db(), &rec);
        r.setMixedEngine(&engine);
        const CuttingResult result = r.run(o);
        EXPECT_TRUE(result.failed());
        EXPECT_EQ(result.failedKinds, QStringList{"ЛДСП__Белый__16 мм."});
        EXPECT_EQ(result.sections, 1);
        EXPECT_TRUE(rec.lines.contains(QString::fromUtf8(c.logged))) << rec.lines.join('\n').toStdString();
        // The run's last log line lists the kinds that were not calculated.
        EXPECT_EQ(rec.lines.last(), QStringLiteral("Внимание ! Не рассчитаны виды материалов: ЛДСП__Белый__16 мм."));
        // The failed kind left nothing; the other one is stored.
        EXPECT_EQ(count("select count(*) from RVRT where MAT = 'Белый'"), 0);
        EXPECT_EQ(count("select count(*) from RVRT where MAT = 'Ваниль'"), 1);
    }
}

TEST_F(Run, TheVariantRowComesWithItsFirstSectionAndAFailedRunLeavesNone)
{
    white(600, 400, 1);
    whiteStock(2800, 2070, 1);
    // While the first kind is being laid out, another connection (or the
    // database after a kill at this moment) sees no variant yet.
    int seenDuringTheKind = -1;
    ScriptedEngine engine;
    // A second connection counts RVR rows from inside the kind. The expected 0 shows the variant
    // row is not yet visible to other connections while the first section is being laid out.
    engine.action = [&](Section&) {
        Database other = connectDatabase(t.location(), test::uniqueConnection());
        seenDuringTheKind = other.scalar("select count(*) from RVR").toInt();
    };
    CuttingOptions o = named("V");
    o.method = 2;
    CuttingRun r(db(), &rec);
    r.setMixedEngine(&engine);
    ASSERT_NE(r.run(o).nbvr, 0);
    EXPECT_EQ(seenDuringTheKind, 0);
    EXPECT_EQ(count("select count(*) from RVR"), 1);

    // A run whose only kind fails leaves no variant row behind.
    engine.action = [](Section&) { throw DbError("database is locked"); };
    // A new name, so this run does not recalculate V.
    o.name = "W";
    const CuttingResult failed = r.run(o);
    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(failed.nbvr, 0);
    EXPECT_EQ(count("select count(*) from RVR where VNAME = 'W'"), 0);
}

// Eleven rows of 100000 pieces make 1100000 pieces in the white kind, the count the log quotes,
// while the МДФ kind stays small.
TEST_F(Run, AKindTooLargeToLayOutIsRefusedNotAborted)
{
    // Every row within the count the cards allow, together more pieces than
    // a kind may hold.
    for (int row = 0; row < 11; ++row)
        white(600, 400, 100000);
    whiteStock(2800, 2070, 1);
    insertPart(db(), {{"G1", 700}, {"G2", 500}, {"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}});
    insertStock(db(), {{"G1", 2800}, {"G2", 2070}, {"TMAT", "МДФ"}, {"MAT", "Ваниль"}, {"G3", 18}});
    // Both method 0 and method 2 refuse the oversized kind with a logged count instead of
    // aborting, and the МДФ kind still forms the single section.
    for (int method : {0, 2}) {
        SCOPED_TRACE(method);
        CuttingOptions o = named(method == 0 ? "V0" : "V2");
        o.method = method;
        ScriptedEngine engine;
        // An engine whose action does nothing, so method 2 has an engine to call.
        engine.action = [](Section&) {};
        CuttingRun r(db(), &rec);
        r.setMixedEngine(&engine);
        rec.lines.clear();
        const CuttingResult result = r.run(o);
        EXPECT_EQ(result.failedKinds, QStringList{"ЛДСП__Белый__16 мм."});
        EXPECT_EQ(result.sections, 1);
        EXPECT_TRUE(rec.lines.join('\n').contains("слишком много деталей (1100000)"));
    }
}

// Every placed piece lies inside its sheet less the trim and no two overlap.
void expectSoundLayout(const Database& db)
{
    // Checks every section of every variant in the database, not only the last run's.
    RecordSet sections = db.select("select * from RVRT");
    for (sections.first(); !sections.eof(); sections.next()) {
        const double lkr = sections.d("LKR");
        // Keeps placed pieces only: NUMLST > 0 drops the unplaced rows (-1), and NBDET <> 0 drops
        // rows without a part, such as remnants.
        RecordSet p = db.select("select * from RVDET where NBVRT = ? and NUMLST > 0 and NBDET <> 0 order by NUMLST",
                                {sections.i64("NBVRT")});
        // Holds each piece's sheet number, position and size, plus the size of the sheet it lies
        // on.
        struct R { double num, x, y, w, h, g1, g2; };
        std::vector<R> rs;
        for (p.first(); !p.eof(); p.next())
            rs.push_back({p.d("NUMLST"), p.d("XDET"), p.d("YDET"), p.d("G1DET"), p.d("G2DET"), p.d("G1LST"), p.d("G2LST")});
        // A linear section lays pieces along one bar, so only X is checked against the trim, and
        // its lower bound has no tolerance.
        const bool linear = sections.i("MTD") == 3;
        for (size_t i = 0; i < rs.size(); ++i) {
            const R& a = rs[i];
            EXPECT_GE(a.x, linear ? lkr : lkr - 1e-6);
            EXPECT_LE(a.x + a.w, a.g1 - lkr + 1e-6);
            if (!linear) {
                EXPECT_GE(a.y, lkr - 1e-6);
                EXPECT_LE(a.y + a.h, a.g2 - lkr + 1e-6);
            }
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const R& b = rs[j];
                // Only pieces on the same sheet number can overlap.
                if (a.num != b.num)
                    continue;
                // Two rectangles are apart when one ends before the other starts along X or along
                // Y. Touching edges count as apart, since no kerf is required here.
                const bool apart = a.x + a.w <= b.x + 1e-6 || b.x + b.w <= a.x + 1e-6 ||
                                   a.y + a.h <= b.y + 1e-6 || b.y + b.h <= a.y + 1e-6;
                EXPECT_TRUE(apart) << sections.str("MAT").toStdString() << " sheet " << a.num;
            }
        }
    }
}

TEST_F(Run, TheDemoWorkshopByEveryStripMethod)
{
    fillDemoData(db());
    // Runs methods 0 and 1, each with remnants kept and the remnant direction equal to the method.
    for (int method : {0, 1}) {
        SCOPED_TRACE(method);
        CuttingOptions o = named(method == 0 ? "Поперечный" : "Продольный");
        o.method = method;
        o.remnants = true;
        o.remnantDirection = method;
        const CuttingResult r = run(o);
        ASSERT_NE(r.nbvr, 0);
        // The demo data yields six kinds, hence six sections.
        EXPECT_EQ(r.sections, 6);
        // Every piece of every part is placed or counted as unplaced.
        EXPECT_EQ(db().scalar("select sum(CNT) from RVDET where NBDET <> 0 and NBVR = ?", {r.nbvr}).toInt(),
                  count("select sum(CNT) from RDET"));
        // Once remnants are on, at least one row without a part is stored.
        EXPECT_GT(db().scalar("select count(*) from RVDET where NBDET = 0 and NBVR = ?", {r.nbvr}).toInt(), 0);
        // Every sheet used has a positive KIM.
        EXPECT_GT(db().scalar("select min(KIM) from RVLST where NBVR = ?", {r.nbvr}).toDouble(), 0.0);
    }
    // Runs after the loop, so the layouts of both variants are checked.
    expectSoundLayout(db());
}

} // namespace

namespace {

// While another program writes, the run waits for the database a little at
// a time: the window keeps painting and says why it waits; the writer done,
// the kind is stored; a stop during the wait leaves the kind uncomputed.
TEST_F(Run, TheWaitForAnotherWriterKeepsTheWindowAliveAndEndsOnStop)
{
    white(600, 400, 1);
    whiteStock(2800, 2070, 1);
    struct Case {
        const char* what;
        bool pressStop;
        int sections;
    };
    const Case cases[] = {{"the writer finishes", false, 1}, {"the user stops", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A second connection opens a write transaction and writes to RCNF, holding the write lock
        // until it commits at the third processEvents call.
        Database other = connectDatabase(t.location(), test::uniqueConnection());
        other.begin();
        other.exec("update RCNF set Lkr = Lkr");
        // Overrides processEvents, so pressStopOnce plays no part here. tick receives the running
        // count of calls.
        class Waiting : public Recorder {
        public:
            std::function<void(int)> tick;
            int events = 0;
            QStringList statuses;
            void processEvents() override { tick(++events); }
            void status(const QString& text) override { statuses << text; }
        } waiting;
        // At the third call the writer commits and, in the stop case, stop is set in the same
        // step. The expectations then show that the stop wins over the freed database.
        waiting.tick = [&](int n) {
            if (n == 3) {
                waiting.stop = c.pressStop;
                other.commit();
            }
        };
        CuttingOptions o = named(c.what);
        o.method = 0;
        // Allows up to 60 s of waiting, far more than the three event calls the test needs.
        o.databaseWaitSeconds = 60;
        CuttingRun r(db(), &waiting);
        const CuttingResult res = r.run(o);
        EXPECT_GE(waiting.events, 3);
        EXPECT_TRUE(waiting.lines.join('\n').contains("Ожидание базы данных: в нее пишет другая программа..."));
        EXPECT_TRUE(waiting.statuses.contains("Ожидание базы данных: в нее пишет другая программа..."));
        EXPECT_EQ(res.sections, c.sections);
        // A stop during the wait leaves the kind uncomputed and counts it as failed.
        EXPECT_EQ(res.failedKinds.size(), c.pressStop ? 1 : 0);
        if (c.pressStop) {
            EXPECT_TRUE(waiting.lines.join('\n').contains("ожидание базы данных прервано"))
                << waiting.lines.join('\n').toStdString();
        }
        // Closes the second connection so the next case opens its own.
        other.close();
    }
}

TEST_F(Run, TheLongerWaitForOtherWritersLastsOnlyAsLongAsTheRun)
{
    white(600, 400, 1);
    whiteStock(2800, 2070, 1);
    int duringTheRun = 0;
    ScriptedEngine engine;
    // Reads the connection's busy timeout from inside the kind.
    engine.action = [&](Section&) { duringTheRun = db().busyTimeout(); };
    CuttingOptions o = named("V");
    o.method = 2;
    o.databaseWaitSeconds = 60;
    CuttingRun r(db(), &rec);
    r.setMixedEngine(&engine);
    ASSERT_NE(r.run(o).nbvr, 0);
    // The 60 s wait becomes 60000 ms for the run's duration, and the default timeout is back once
    // the run ends.
    EXPECT_EQ(duringTheRun, 60000);
    EXPECT_EQ(db().busyTimeout(), Database::kDefaultBusyTimeoutMs);
}

} // namespace
