// The cutting run and the values a database may hold past the cards and the
// imports (an old database, a hand edit): sizes negative, zero, infinite or
// huge, counts of 2^31 or below zero, a negative kerf or trim. Whatever the
// method, nothing is laid out from such a value: the row stays unplaced (or
// the stock piece unused) with its reason, or the kind is refused. Every
// unplaced piece says why it found no place.

#include "common/Database.h"
#include "cutting/CuttingRun.h"
#include "cutting/Interchange.h"
#include "cutting/LayoutChecker.h"
#include "cutting/RunReporter.h"
#include "database/Directories.h"
#include "database/Records.h"
#include "support/TestDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace sarnelo;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const char* const kKind = "ЛДСП__Белый__16 мм.";

class Recorder : public RunReporter {
public:
    QStringList lines;
    void log(const QString& line) override { lines << line; }
};

class RunChecks : public ::testing::Test {
protected:
    test::TestDb t;
    QTemporaryDir tmp;
    Recorder rec;
    const Database& db() { return t.db(); }

    void SetUp() override
    {
        // The mixed method calls the engine library through its exchange folder.
        appDirs().DataDir = tmp.path() + "/DB_SYS/";
        qputenv("SARNELO_REGISTRY", (tmp.path() + "/registry.ini").toUtf8());
        createInterchangeTables(appDirs().DataDir);
        db().exec("update RCNF set Lrez = 4, Lkr = 10");
    }
    void TearDown() override { qunsetenv("SARNELO_REGISTRY"); }

    qint64 part(double g1, double g2, int cnt, int custid = 2)
    {
        return insertPart(db(), {{"G1", g1}, {"G2", g2}, {"CNT", cnt}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                                 {"G3", 16}, {"CUSTID", custid}, {"PRIM", "Полка"}});
    }
    qint64 stock(double g1, double g2, int cnt)
    {
        return insertStock(db(), {{"G1", g1}, {"G2", g2}, {"CNT", cnt}, {"VID", 1}, {"TMAT", "ЛДСП"},
                                  {"MAT", "Белый"}, {"G3", 16}});
    }
    CuttingResult run(int method)
    {
        CuttingOptions o;
        o.name = QStringLiteral("Проверка %1").arg(method);
        o.method = method;
        o.timeLimit = 0.1;
        rec.lines.clear();
        CuttingRun r(db(), &rec);
        return r.run(o);
    }
    QString log() const { return rec.lines.join('\n'); }
    int count(const QString& sql, const QVariantList& p = {}) { return db().scalar(sql, p).toInt(); }
    QString unplacedNote(qint64 nbdet)
    {
        return db().scalar("select PRIM from RVDET where NUMLST = -1 and NBDET = ?", {nbdet}).toString();
    }

    // Every sheet of the stored variant as a panel saw must cut it: inside
    // the sheet less the trim, the kerf between pieces, guillotine cuts.
    void expectSoundLayout(qint64 nbvr, int method)
    {
        RecordSet sheets = db().select("select * from RVLST where NBVR = ?", {nbvr});
        for (sheets.first(); !sheets.eof(); sheets.next()) {
            RecordSet p = db().select("select * from RVDET where NBVRT = ? and NUMLST = ? and NBDET <> 0",
                                      {sheets.i64("NBVRT"), sheets.i("NUM")});
            std::vector<cutting::LayoutRect> rects;
            for (p.first(); !p.eof(); p.next())
                rects.push_back({p.d("XDET"), p.d("YDET"), p.d("G1DET"), p.d("G2DET")});
            // The engine library cuts in as many stages as it needs.
            const int stages = method == 2 ? 99 : 3;
            EXPECT_EQ(cutting::checkGuillotine(sheets.d("G1"), sheets.d("G2"), 10, 4, rects, stages), "")
                << "sheet " << sheets.i("NUM");
        }
    }
};

// A stored value no card or import takes, written past them, by every method.
TEST_F(RunChecks, ValuesOutsideTheirRangesAreNeverLaidOut)
{
    struct Case {
        const char* name;
        const char* sql;              // the value written past the doors, on the row (or the settings)
        QVariant value;
        enum { Part, Stock, Settings, KindSettings } target;
        const char* told;             // in the log
        const char* note;             // the unplaced row's note ends with it
    };
    const Case cases[] = {
        {"a negative length", "update RDET set G1 = ? where NBDET = ?", -600, Case::Part,
         "размер -600 x 400 мм: допустимо больше 0 и не больше 100000 мм", "(НРД) размер"},
        {"a part of 0 x 0", "update RDET set G1 = ?, G2 = 0 where NBDET = ?", 0, Case::Part,
         "размер 0 x 0 мм: допустимо больше 0 и не больше 100000 мм", "(НРД) размер"},
        {"an infinite width", "update RDET set G2 = ? where NBDET = ?", kInf, Case::Part,
         "размер 600 x inf мм", "(НРД) размер"},
        {"a count of 2^31", "update RDET set CNT = ? where NBDET = ?", Q_INT64_C(2147483648), Case::Part,
         "количество 2147483648: допустимо целое число от 0 до 100000", "(НРД) кол-во"},
        {"a negative count", "update RDET set CNT = ? where NBDET = ?", -3, Case::Part,
         "количество -3: допустимо целое число от 0 до 100000", "(НРД) кол-во"},
        {"a sheet of 2e15 mm", "update RLST set G1 = ? where NBLST = ?", 2e15, Case::Stock,
         "размер 2e+15 x 2070 мм: допустимо больше 0 и не больше 100000 мм", nullptr},
        {"an infinite sheet", "update RLST set G2 = ? where NBLST = ?", kInf, Case::Stock, "размер 2800 x inf мм",
         nullptr},
        {"a negative sheet", "update RLST set G1 = ? where NBLST = ?", -2800, Case::Stock, "размер -2800 x 2070 мм",
         nullptr},
        {"2^31 sheets", "update RLST set CNT = ? where NBLST = ?", Q_INT64_C(2147483648), Case::Stock,
         "количество 2147483648: допустимо целое число от 0 до 100000", nullptr},
        {"a negative kerf", "update RCNF set Lrez = ?", -4, Case::Settings,
         "Ошибка: недопустимая настройка раскроя: Значение поля «Ширина реза» должно быть от 0 до 50 (записано -4)",
         nullptr},
        {"a negative trim", "update RCNF set Lkr = ?", -10, Case::Settings,
         "Ошибка: недопустимая настройка раскроя: Значение поля «Отход по краю листа» должно быть от 0 до 100 "
         "(записано -10)",
         nullptr},
        {"an infinite kerf of the kind", "update RGRP set CHGN = 1, LKR = 10, LREZ = ?", kInf, Case::KindSettings,
         "Ошибка: недопустимая настройка вида материала: Значение поля «Ширина реза» должно быть от 0 до 50",
         nullptr},
    };
    for (const int method : {0, 1, 2, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "method " << method << ": " << c.name);
            for (const char* table : {"RVR", "RVRT", "RVLST", "RVDET", "RVBDET", "RDET", "RLST"})
                db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
            db().exec("update RCNF set Lrez = 4, Lkr = 10");
            db().exec("update RGRP set CHGN = 0");
            const qint64 good = part(600, 400, 2);
            const qint64 bad = part(600, 400, 3);
            stock(2800, 2070, 2);
            const qint64 badStock = stock(2800, 2070, 1);
            QVariantList params{c.value};
            if (c.target == Case::Part)
                params << bad;
            if (c.target == Case::Stock)
                params << badStock;
            try {
                db().exec(QString::fromUtf8(c.sql), params);
            } catch (const DbError&) {
                // A server's typed column cannot hold the value at all.
                ASSERT_TRUE(db().isServer());
                continue;
            }

            const CuttingResult r = run(method);
            EXPECT_TRUE(log().contains(QString::fromUtf8(c.told))) << log().toStdString();
            if (c.target == Case::Settings || c.target == Case::KindSettings) {
                // The kind is refused whole: nothing of it is stored.
                EXPECT_EQ(r.failedKinds, QStringList{kKind});
                EXPECT_EQ(count("select count(*) from RVRT"), 0);
                EXPECT_TRUE(log().contains("ВИД МАТЕРИАЛА НЕ РАССЧИТАН !"));
                continue;
            }
            ASSERT_NE(r.nbvr, 0) << log().toStdString();
            EXPECT_FALSE(r.failed());
            // The good part is placed on a good sheet, on a sound layout.
            EXPECT_EQ(count("select count(*) from RVDET where NBDET = ? and NUMLST > 0", {good}), 2);
            expectSoundLayout(r.nbvr, method);
            if (c.target == Case::Stock) {
                EXPECT_TRUE(log().contains(QStringLiteral("Лист %1 не используется: ").arg(badStock) +
                                           QString::fromUtf8(c.told)))
                    << log().toStdString();
                EXPECT_EQ(count("select count(*) from RVLST where NBLST = ?", {badStock}), 0);
                EXPECT_EQ(count("select count(*) from RVDET where NUMLST > 0 and NBDET = ?", {bad}), 3);
                // The stock left counts only the sheets that may be used.
                EXPECT_EQ(count("select ISPLST + OSTLST from RVRT"), 2);
                EXPECT_TRUE(r.unplacedKinds.isEmpty());
                continue;
            }
            // The refused part row is stored unplaced with its reason.
            EXPECT_EQ(count("select count(*) from RVDET where NBDET = ? and NUMLST > 0", {bad}), 0);
            EXPECT_TRUE(unplacedNote(bad).endsWith(QString::fromUtf8(c.note))) << unplacedNote(bad).toStdString();
            EXPECT_TRUE(log().contains(QStringLiteral("Не размещена деталь %1 (").arg(bad))) << log().toStdString();
            EXPECT_EQ(r.unplacedKinds, QStringList{kKind});
            // No size beyond reason reaches the variant's rows.
            EXPECT_EQ(count("select count(*) from RVDET where G1DET > 100000 or G2DET > 100000 or G1DET < 0"), 0);
            // The yield is a share of the sheets used.
            for (const QString& line : rec.lines)
                if (line.startsWith("Итог:")) {
                    EXPECT_FALSE(line.contains("выход -")) << line.toStdString();
                }
        }
    }
}

// Every unplaced piece says why, in its note and in the log: larger than
// every sheet, grain forbids turning it, the method does not turn, no stock,
// stock used up.
TEST_F(RunChecks, EveryUnplacedPieceNamesItsReason)
{
    struct Case {
        const char* name;
        double g1, g2;
        int count, custid;
        bool withStock;
        const char* note;          // for the strip methods (0, 1)
        const char* turningNote;   // for the methods that turn (2, 4); nullptr: placed
        const char* told;
    };
    const Case cases[] = {
        {"longer than every sheet", 3000, 500, 1, 2, true, "(НРД) не входит", "(НРД) не входит",
         "больше любого листа этого вида материала"},
        {"fits only turned, grain along", 500, 2500, 1, 0, true, "(НРД) текстура", "(НРД) текстура",
         "помещается на лист только повернутой, а текстура не позволяет повернуть"},
        {"fits only turned, no grain", 500, 2500, 1, 2, true, "(НРД) поворот", nullptr,
         "помещается на лист только повернутой, а этот метод раскроя детали не поворачивает"},
        {"no stock of the kind", 600, 400, 2, 2, false, "(НРД) нет листов", "(НРД) нет листов",
         "нет листов этого вида материала"},
        {"stock used up", 2000, 1500, 3, 0, true, "(НРД) мало листов", "(НРД) мало листов",
         "листов не хватило"},
    };
    for (const int method : {0, 1, 2, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "method " << method << ": " << c.name);
            for (const char* table : {"RVR", "RVRT", "RVLST", "RVDET", "RDET", "RLST"})
                db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
            const qint64 p = part(c.g1, c.g2, c.count, c.custid);
            if (c.withStock)
                stock(2800, 2070, 1);
            const CuttingResult r = run(method);
            ASSERT_NE(r.nbvr, 0) << log().toStdString();
            const bool turns = method == 2 || method == 4;
            const char* note = turns ? c.turningNote : c.note;
            if (!note) {
                EXPECT_EQ(count("select count(*) from RVDET where NUMLST = -1"), 0);
                continue;
            }
            EXPECT_EQ(unplacedNote(p), QStringLiteral("Полка ") + QString::fromUtf8(note));
            const int unplaced = count("select CNT from RVDET where NUMLST = -1 and NBDET = ?", {p});
            EXPECT_TRUE(log().contains(QStringLiteral("Не размещена деталь %1 (%2 шт.): ").arg(p).arg(unplaced) +
                                       QString::fromUtf8(c.told)))
                << log().toStdString();
        }
    }

    // A note as long as its column gives way to the reason.
    for (const char* table : {"RVR", "RVRT", "RVLST", "RVDET", "RLST"})
        db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    const QString note = QStringLiteral("Боковина верхнего модуля лев.");
    db().exec("update RDET set PRIM = ?", {note});
    run(0);
    EXPECT_EQ(db().scalar("select PRIM from RVDET where NUMLST = -1").toString(),
              note.left(13) + QStringLiteral(" (НРД) нет листов"));
}

} // namespace
