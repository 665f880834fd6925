// Whole cutting runs with storing, statistics and remnants, as the program
// runs them: the cross and longitudinal methods (built-in engine) and the
// mixed method (the engine library through its exchange files), each on a
// fresh database; and the same run on a database that already keeps earlier
// variants, as a workshop's database does after some weeks.

#include "bench_run.h"

#include "common/Database.h"
#include "common/Format.h"
#include "cutting/CuttingRun.h"
#include "cutting/Interchange.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/Directories.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace sarnelo::bench {

namespace {

struct RunFigures {
    double ms = 0;
    int sheets = 0;
    int unplaced = 0;
    double yield = 0;      // placed area against the area of the sheets used, per cent
    bool failed = false;
};

int pieceCount(const Instance& inst)
{
    int pieces = 0;
    for (const PartRow& p : inst.parts)
        pieces += p.count;
    return pieces;
}

// A database in a folder of its own with the instance as one material kind:
// its parts (turnable where the kit says so, "=" in the texture code), its
// stock, its kerf and trim; the exchange folder and registry beside it.
class BenchDatabase {
public:
    explicit BenchDatabase(const Instance& inst)
    {
        const QString dir = m_tmp.path() + '/';
        createDatabase(dir);
        m_db = connectDatabase(dir, QStringLiteral("bench"));
        appDirs().DataDir = dir + QStringLiteral("DB_SYS/");
        createInterchangeTables(appDirs().DataDir);
        qputenv("SARNELO_REGISTRY", (dir + QStringLiteral("registry.ini")).toUtf8());

        m_db.exec(QStringLiteral("update RCNF set Lkr = ?, Lrez = ?"), {inst.trim, inst.kerf});
        m_db.exec(QStringLiteral("insert into RGRP (TMAT, MAT, G3, TIP) values ('ЛДСП', 'Бенч', 16, 0)"));
        Transaction t(m_db);
        RowWriter parts(m_db, QStringLiteral("RDET"),
                        {"G1", "G2", "GD1", "GD2", "CNT", "TMAT", "MAT", "G3", "CUSTNUM", "CUSTID"});
        for (const PartRow& p : inst.parts)
            parts.insert({p.length, p.width, p.length, p.width, p.count, "ЛДСП", "Бенч", 16, "B-1", p.mayTurn ? 2 : 0});
        RowWriter stock(m_db, QStringLiteral("RLST"), {"G1", "G2", "CNT", "TMAT", "MAT", "G3", "VID"});
        if (inst.stock.empty()) {
            stock.insert({inst.sheetLength, inst.sheetWidth, pieceCount(inst), "ЛДСП", "Бенч", 16, 1});
        } else {
            for (const PartRow& s : inst.stock)
                stock.insert({s.length, s.width, s.count, "ЛДСП", "Бенч", 16, 1});
        }
        t.commit();
    }
    ~BenchDatabase()
    {
        m_db.close();
        qunsetenv("SARNELO_REGISTRY");
    }
    const Database& db() const { return m_db; }

    RunFigures run(const QString& name, int method, bool remnants, int coefficient = 10)
    {
        CuttingOptions o;
        o.name = name;
        o.method = method;
        o.coefficient = coefficient;
        o.remnants = remnants;
        o.remnantDirection = method == 1 ? 1 : 0;
        o.timeLimit = 1;
        QElapsedTimer timer;
        timer.start();
        CuttingRun run(m_db, nullptr);
        const CuttingResult r = run.run(o);
        RunFigures f;
        f.ms = timer.nsecsElapsed() / 1e6;
        f.failed = r.failed() || r.nbvr == 0;
        if (r.nbvr) {
            f.sheets = m_db.scalar(QStringLiteral("select ISPLST from RVRT where NBVR = ?"), {r.nbvr}).toInt();
            f.unplaced = m_db.scalar(QStringLiteral("select OSTDET from RVRT where NBVR = ?"), {r.nbvr}).toInt();
            const double sheetArea =
                m_db.scalar(QStringLiteral("select sum(G1 * G2) from RVLST where NBVR = ?"), {r.nbvr}).toDouble();
            const double partArea =
                m_db.scalar(QStringLiteral("select sum(G1DET * G2DET) from RVDET where NBVR = ? and NBDET <> 0 and "
                                           "NUMLST > 0"),
                            {r.nbvr})
                    .toDouble();
            f.yield = sheetArea > 0 ? 100 * partArea / sheetArea : 0;
        }
        return f;
    }

private:
    QTemporaryDir m_tmp;
    Database m_db;
};

const char* methodName(int method)
{
    static const char* const names[] = {"cross + remnants", "longitudinal + remnants", "mixed", "linear",
                                        "best yield (1 s) + remnants"};
    return names[method];
}

void printMethodTable(const std::vector<Instance>& instances)
{
    std::printf("\nWhole cutting runs on a fresh database (select, lay out, store, statistics, remnants)\n");
    std::printf("Parts turn where the kit says so; the mixed method with the default coefficient 10; best yield "
                "with a budget of 1 s.\n\n");
    std::printf("| instance | pieces | method | sheets | unplaced | yield %% | time ms |\n");
    std::printf("|---|---:|---|---:|---:|---:|---:|\n");
    for (const Instance& inst : instances) {
        const int pieces = pieceCount(inst);
        for (int method : {0, 1, 2, 4}) {
            BenchDatabase bench(inst);
            const RunFigures f = bench.run(QStringLiteral("Бенч"), method, method != 2);
            std::printf("| %s | %d | %s | %d | %d | %.1f | %.0f |%s\n", inst.name.c_str(), pieces,
                        methodName(method), f.sheets, f.unplaced, f.yield, f.ms, f.failed ? " FAILED" : "");
            std::fflush(stdout);
        }
    }
}

// The same cross run with remnants on a fresh database and on one that keeps
// six earlier variants of the same kind (and once more without the indexes,
// as databases were before them).
void printUsedDatabaseTable(const std::vector<Instance>& instances)
{
    std::printf("\nCross + remnants on a fresh database and on one holding six earlier variants (best of three)\n\n");
    std::printf("| instance | pieces | variant rows before | fresh ms | after six variants ms | ratio | "
                "without indexes ms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const char* name : {"imahori_DLZZ", "furn_block_xl_walnut"}) {
        const auto it = std::find_if(instances.begin(), instances.end(),
                                     [&](const Instance& i) { return i.name == name; });
        if (it == instances.end())
            continue;
        BenchDatabase bench(*it);
        // The best of three runs on each side: other work on the machine
        // only ever adds time.
        const auto bestOfThree = [&](const QString& name) {
            double best = 0;
            for (int k = 0; k < 3; ++k) {
                const double ms = bench.run(name, 0, true).ms;
                best = k == 0 ? ms : std::min(best, ms);
                const qint64 nbvr = bench.db().scalar(QStringLiteral("select NBVR from RVR where VNAME = ?"), {name})
                                        .toLongLong();
                for (const char* table : {"RVDET", "RVLST", "RVBDET", "RVRT", "RVR"})
                    bench.db().exec(QStringLiteral("delete from %1 where NBVR = ?").arg(QLatin1String(table)), {nbvr});
            }
            return best;
        };
        const double fresh = bestOfThree(QStringLiteral("Первый"));
        for (int v = 1; v <= 6; ++v)
            bench.run(QStringLiteral("Ранее %1").arg(v), 0, true);
        const int rows = bench.db().scalar(QStringLiteral("select count(*) from RVDET")).toInt();
        const double used = bestOfThree(QStringLiteral("Седьмой"));
        for (const auto& [index, on] : secondaryIndexes())
            bench.db().exec(QStringLiteral("drop index ") + index);
        const RunFigures unindexed = bench.run(QStringLiteral("Без индексов"), 0, true);
        std::printf("| %s | %d | %d | %.0f | %.0f | %.2f | %.0f |\n", name, pieceCount(*it), rows, fresh, used,
                    used / fresh, unindexed.ms);
        std::fflush(stdout);
    }
}

} // namespace

void printRunTable(const std::vector<Instance>& instances)
{
    static int argc = 1;
    static char name[] = "sarnelo-bench";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    printMethodTable(instances);
    printUsedDatabaseTable(instances);
}

} // namespace sarnelo::bench
