// Whole cutting runs with storing, statistics and remnants, as the program
// runs them: the cross method (built-in engine) and the mixed method (the
// engine library through its exchange files).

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

#include <cstdio>

namespace sarnelo::bench {

namespace {

struct RunFigures {
    double ms = 0;
    int sheets = 0;
    int unplaced = 0;
    double kim = 0;
};

RunFigures runOnce(const Instance& inst, int method, bool remnants)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + '/';
    createDatabase(dir);
    Database db = connectDatabase(dir, QStringLiteral("bench"));
    appDirs().DataDir = dir + QStringLiteral("DB_SYS/");
    createInterchangeTables(appDirs().DataDir);
    qputenv("SARNELO_REGISTRY", (dir + QStringLiteral("registry.ini")).toUtf8());

    db.exec(QStringLiteral("update RCNF set Lkr = ?, Lrez = ?"), {inst.trim, inst.kerf});
    db.exec(QStringLiteral("insert into RGRP (TMAT, MAT, G3, TIP) values ('ЛДСП', 'Бенч', 16, 0)"));
    {
        Transaction t(db);
        RowWriter parts(db, QStringLiteral("RDET"), {"G1", "G2", "GD1", "GD2", "CNT", "TMAT", "MAT", "G3", "CUSTNUM"});
        for (const PartRow& p : inst.parts)
            parts.insert({p.length, p.width, p.length, p.width, p.count, "ЛДСП", "Бенч", 16, "B-1"});
        RowWriter stock(db, QStringLiteral("RLST"), {"G1", "G2", "CNT", "TMAT", "MAT", "G3", "VID"});
        if (inst.stock.empty()) {
            int pieces = 0;
            for (const PartRow& p : inst.parts)
                pieces += p.count;
            stock.insert({inst.sheetLength, inst.sheetWidth, pieces, "ЛДСП", "Бенч", 16, 1});
        } else {
            for (const PartRow& s : inst.stock)
                stock.insert({s.length, s.width, s.count, "ЛДСП", "Бенч", 16, 1});
        }
        t.commit();
    }

    CuttingOptions o;
    o.name = QStringLiteral("Бенч");
    o.method = method;
    o.remnants = remnants;
    QElapsedTimer timer;
    timer.start();
    CuttingRun run(db, nullptr);
    const CuttingResult r = run.run(o);
    RunFigures f;
    f.ms = timer.nsecsElapsed() / 1e6;
    if (r.nbvr) {
        f.sheets = db.scalar(QStringLiteral("select ISPLST from RVRT")).toInt();
        f.unplaced = db.scalar(QStringLiteral("select OSTDET from RVRT")).toInt();
        f.kim = db.scalar(QStringLiteral("select avg(KIM) from RVLST")).toDouble();
    }
    return f;
}

} // namespace

void printRunTable(const std::vector<Instance>& instances)
{
    static int argc = 1;
    static char name[] = "sarnelo-bench";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    std::printf("\nWhole cutting runs (select, lay out, store, statistics; remnants across for the cross method)\n");
    std::printf("| instance | pieces | method | sheets | unplaced | avg KIM %% | time ms |\n");
    std::printf("|---|---:|---|---:|---:|---:|---:|\n");
    for (const Instance& inst : instances) {
        int pieces = 0;
        for (const PartRow& p : inst.parts)
            pieces += p.count;
        for (int method : {0, 2}) {
            // The mixed method decodes population x generations layouts: keep
            // it to the instances a workshop cuts in one go.
            if (method == 2 && pieces > 3200)
                continue;
            const RunFigures f = runOnce(inst, method, method == 0);
            std::printf("| %s | %d | %s | %d | %d | %.1f | %.0f |\n", inst.name.c_str(), pieces,
                        method == 0 ? "cross + remnants" : "mixed, coefficient 10", f.sheets, f.unplaced, f.kim, f.ms);
            std::fflush(stdout);
        }
    }
}

} // namespace sarnelo::bench
