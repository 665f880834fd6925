/*
 * Builds a small workshop for the variants' tests. The constructor creates the database in a
 * temporary folder, connects, optionally adds demo data, and points every AppDirs folder inside
 * that same folder. part, sheet and block fill in the default kind and insert rows through
 * insertPart and insertStock; block calls part once for the block and once per component.
 * handVariant writes a whole variant straight into RVR, RVRT, RVLST, RVDET and RVBDET, linking
 * each table by the keys the earlier inserts returned. RecordingLauncher swaps the global
 * launcher's start function for its own lifetime.
 */
#include "Workshop.h"

#include "cutting/CuttingRun.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"
#include "main_window/ExternalPrograms.h"

#include <QDir>
#include <QFile>

#include <atomic>

namespace sarnelo::test {

QString uniqueConnection()
{
    // The prefix differs from TestDb's, so names from these helpers are recognisable.
    static std::atomic<int> n{0};
    return QStringLiteral("variants-test-%1").arg(++n);
}

Workshop::Workshop(bool demo)
{
    createDatabase(dir());
    m_db = connectDatabase(dir(), uniqueConnection());
    if (demo)
        fillDemoData(m_db);
    m_dirs.ProgDir = dir();
    m_dirs.DataDir = dir() + QStringLiteral("DB_SYS/");
    m_dirs.DbDir = dir();
    m_dirs.LibDir = dir() + QStringLiteral("LIBMAT/");
    // Only DB_SYS and LIBMAT are made; the other folders are the temporary folder itself.
    QDir().mkpath(m_dirs.DataDir);
    QDir().mkpath(m_dirs.LibDir);
}

namespace {

FieldValues withDefaults(FieldValues f)
{
    // Only missing keys are added, so the caller's values win. For example, more = {G3: 19} keeps
    // 19 and gains TMAT, MAT and CUSTNUM.
    const QVector<std::pair<const char*, QVariant>> defaults = {
        {"TMAT", QStringLiteral("ЛДСП")}, {"MAT", QStringLiteral("Белый")}, {"G3", 16}, {"CUSTNUM", "K-1"}};
    for (const auto& [k, v] : defaults)
        if (!f.contains(QString::fromLatin1(k)))
            f.insert(QString::fromLatin1(k), v);
    return f;
}

} // namespace

FieldValues greyKind(const FieldValues& more)
{
    FieldValues f = more;
    // Unlike withDefaults, these keys overwrite whatever `more` holds; other keys are kept.
    f.insert(QStringLiteral("TMAT"), QStringLiteral("МДФ"));
    f.insert(QStringLiteral("MAT"), QStringLiteral("Серый"));
    f.insert(QStringLiteral("G3"), 19);
    return f;
}

int Workshop::part(double g1, double g2, int cnt, const FieldValues& more)
{
    FieldValues f = withDefaults(more);
    // The sizes and count are inserted after the defaults, so they override any G1, G2 or CNT
    // given in `more`.
    f.insert(QStringLiteral("G1"), g1);
    f.insert(QStringLiteral("G2"), g2);
    f.insert(QStringLiteral("CNT"), cnt);
    return insertPart(m_db, f);
}

int Workshop::sheet(double g1, double g2, int cnt, const FieldValues& more)
{
    FieldValues f = withDefaults(more);
    // Stock rows never carry CUSTNUM, even when the caller passes one.
    f.remove(QStringLiteral("CUSTNUM"));
    f.insert(QStringLiteral("G1"), g1);
    f.insert(QStringLiteral("G2"), g2);
    f.insert(QStringLiteral("CNT"), cnt);
    // VID is 1 unless the caller gives it.
    if (!f.contains(QStringLiteral("VID")))
        f.insert(QStringLiteral("VID"), 1);
    return insertStock(m_db, f);
}

int Workshop::block(double g1, double g2, const QVector<QSizeF>& components, const FieldValues& more)
{
    FieldValues f = more;
    f.insert(QStringLiteral("CHBL"), 1);
    // The block row itself has CHBL 1 and count 1. Its key becomes NBBL of every component.
    const int nbdet = part(g1, g2, 1, f);
    double x = 0;
    for (const QSizeF& c : components) {
        // Components start from `more`, not `f`, so they do not get CHBL. They are placed left to
        // right along X: sizes 500x500 and 300x500 get DBX 0 and 500, both with DBY 0.
        FieldValues m = more;
        m.insert(QStringLiteral("NBBL"), nbdet);
        m.insert(QStringLiteral("DBX"), x);
        m.insert(QStringLiteral("DBY"), 0);
        m.insert(QStringLiteral("PRIM"), QStringLiteral("Часть блока"));
        part(c.width(), c.height(), 1, m);
        x += c.width();
    }
    return nbdet;
}

qint64 Workshop::cut(const QString& name, bool remnants)
{
    // A default RunReporter is passed, and the returned nbvr identifies the new variant.
    RunReporter quiet;
    CuttingRun run(m_db, &quiet);
    CuttingOptions o;
    o.name = name;
    o.remnants = remnants;
    return run.run(o).nbvr;
}

Workshop::HandVariant Workshop::handVariant(const QString& name, int ov, int mtd)
{
    HandVariant v;
    // Each RowWriter insert returns the new row's key. nbvr and nbvrt from these inserts tie the
    // later rows to this variant and section.
    v.nbvr = RowWriter(m_db, QStringLiteral("RVR"), {"VNAME", "OV"}).insert({name, ov});
    v.nbvrt = RowWriter(m_db, QStringLiteral("RVRT"),
                        {"VNAME", "TMAT", "MAT", "G3", "ISPLST", "OSTLST", "OSTDET", "MTD", "LKR", "LREZ", "OV", "NBVR"})
                  .insert({name, QStringLiteral("ЛДСП"), QStringLiteral("Белый"), 16, 2, 0, 2, mtd, 20, 4, ov, v.nbvr});
    RowWriter sheets(m_db, QStringLiteral("RVLST"), {"NUM", "NLS", "G1", "G2", "TMAT", "MAT", "G3", "CNT", "NBVR", "NBVRT"});
    // Two sheets are written, NUM 1 and 2, named A-1 and A-2.
    for (int num : {1, 2})
        sheets.insert({num, QStringLiteral("A-%1").arg(num), 2800, 2070, QStringLiteral("ЛДСП"), QStringLiteral("Белый"),
                       16, 1, v.nbvr, v.nbvrt});
    RowWriter pieces(m_db, QStringLiteral("RVDET"),
                     {"NUMD", "NUMLST", "G1LST", "G2LST", "G3LST", "TMAT", "MAT", "XDET", "YDET", "G1DET", "G2DET", "CNT",
                      "NBDET", "CHBL", "NLS", "NZ", "NP", "PRIM", "NBVR", "NBVRT"});
    struct P {
        int numd, numlst;
        double x, y, w, h;
        int cnt, nbdet;
        bool block;
    };
    // A NUMLST of -1 marks a part placed on no sheet. Such a row gets sheet sizes 0 and the NLS
    // text shown below instead of A-n. The fourth row has NBDET 0.
    const P rows[] = {
        {1, 1, 0, 0, 600, 400, 1, 101, false},
        {2, 1, 600, 0, 600, 400, 1, 102, false},
        {3, 1, 0, 400, 1000, 500, 1, 103, true},
        {4, 1, 1200, 0, 1600, 400, 1, 0, false},
        {5, 2, 0, 0, 2000, 1500, 1, 105, false},
        {6, -1, 0, 0, 3000, 2500, 2, 106, false},
    };
    for (const P& p : rows) {
        const qint64 key = pieces.insert({p.numd, p.numlst, p.numlst > 0 ? 2800 : 0, p.numlst > 0 ? 2070 : 0, 16,
                                          QStringLiteral("ЛДСП"), QStringLiteral("Белый"), p.x, p.y, p.w, p.h, p.cnt,
                                          p.nbdet, p.block, p.numlst > 0 ? QStringLiteral("A-%1").arg(p.numlst)
                                                                         : QStringLiteral("НРД"),
                                          QStringLiteral("K-1"), p.numd, QStringLiteral("Деталь %1").arg(p.numd),
                                          v.nbvr, v.nbvrt});
        // Only the third row is a block, so its key is the one the components refer to.
        if (p.block)
            v.blockNbvdet = key;
    }
    RowWriter comps(m_db, QStringLiteral("RVBDET"),
                    {"NUMLST", "NUMD", "G1DET", "G2DET", "XDET", "YDET", "NZ", "NP", "PRIM", "NBDET", "NBVDET", "NBVR",
                     "NBVRT"});
    // The two components are 500 x 500 each, at Y 0 and Y 500. Both carry the block's NBDET 103
    // and its RVDET key.
    comps.insert({1, 3, 500, 500, 0, 0, QStringLiteral("K-1"), 31, QStringLiteral("Левая"), 103, v.blockNbvdet, v.nbvr,
                  v.nbvrt});
    comps.insert({1, 3, 500, 500, 0, 500, QStringLiteral("K-1"), 32, QStringLiteral("Правая"), 103, v.blockNbvdet, v.nbvr,
                  v.nbvrt});
    return v;
}

int Workshop::count(const QString& sql, const QVariantList& params) const
{
    // A null result, such as one from no rows, converts to 0.
    return m_db.scalar(sql, params).toInt();
}

QVariant Workshop::scalar(const QString& sql, const QVariantList& params) const
{
    return m_db.scalar(sql, params);
}

void Workshop::writeFile(const QString& name, const QByteArray& content, bool executable) const
{
    QFile f(dir() + name);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    f.close();
    // The owner's execute bit is added after the content is written and the file closed.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// The current start function is saved before it is replaced; the destructor puts it back. Nested
// instances therefore restore in reverse order of creation.
RecordingLauncher::RecordingLauncher(bool succeed) : m_saved(launcher().start)
{
    // The lambda captures this, so starts must happen while the object lives. Nothing is actually
    // started: each call is recorded and answers `succeed`.
    launcher().start = [this, succeed](const QString& program, const QStringList& args, const QString& workDir) {
        starts.append({program, args, workDir});
        return succeed;
    };
}

RecordingLauncher::~RecordingLauncher()
{
    launcher().start = m_saved;
}

} // namespace sarnelo::test
