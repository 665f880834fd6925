#include "CuttingRun.h"

#include "Remnants.h"
#include "RunReporter.h"
#include "VariantStorage.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/UsageFlags.h"
#include "cutting/strip_engine.h"

namespace sarnelo {

namespace {

const char* kStopQuestion = "ВНИМАНИЕ!!! Процедура раскроя не завершена. Данный вариант расчитан  не поностью. "
                            "Прервать операцию раскроя?";

bool isAll(const QString& filter)
{
    return filter.trimmed().isEmpty() || filter.trimmed().toUpper() == kAllFilter.toUpper();
}

// Passes the engine's progress on to the run's reporter.
class EngineProgress : public cutting::StripProgress {
public:
    explicit EngineProgress(RunReporter* r) : m_r(r) {}
    void sheetCounter(int maximum, int position) override { if (m_r) m_r->gauge1(position, maximum); }
    void stripCounter(int maximum, int position) override { if (m_r) m_r->gauge2(position, maximum); }
    void statusLine(const std::string& text) override { if (m_r) m_r->status(QString::fromStdString(text)); }
    void processEvents() override { if (m_r) m_r->processEvents(); }
private:
    RunReporter* m_r;
};

// The strip lists from the selections: type 0 lays SizeA along the sheet's
// length, types 1 and 3 along its width.
void fillList(cutting::StripList& list, RecordSet& rows, int type, bool sheets)
{
    list.clear();
    int row = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        ++row;
        const double g1 = rows.d("G1"), g2 = rows.d("G2");
        const double a = type == 0 ? g1 : g2;
        const double b = type == 0 ? g2 : g1;
        list.push_back(sheets ? cutting::makeSheetRecord(row, a, b, rows.i("CNT"), rows.i("NBLST"))
                              : cutting::makePartRecord(row, a, b, rows.i("CNT"), rows.i("NBDET")));
    }
}

QString stockOrder(int status, int sheetOrder)
{
    static const char* const plain[] = {" order by NBLST", " order by G1 desc, NBLST", " order by G1, NBLST"};
    static const char* const sheetsFirst[] = {" order by VID, NBLST", " order by VID, G1 desc, NBLST",
                                              " order by VID, G1, NBLST"};
    static const char* const remnantsFirst[] = {" order by VID desc, NBLST", " order by VID desc, G1 desc, NBLST",
                                                " order by VID desc, G1, NBLST"};
    const int o = qBound(0, sheetOrder, 2);
    if (status == 3)
        return QString::fromLatin1(sheetsFirst[o]);
    if (status == 4)
        return QString::fromLatin1(remnantsFirst[o]);
    return QString::fromLatin1(plain[o]);
}

} // namespace

QString CuttingRun::separator() { return QString(135, '-'); }

CuttingRun::CuttingRun(const Database& db, RunReporter* reporter)
    : m_db(db), m_reporter(reporter), m_mixed(&libraryMixedEngine())
{
}

void CuttingRun::log(const QString& line)
{
    if (m_reporter)
        m_reporter->log(line);
}

CuttingResult CuttingRun::run(const CuttingOptions& o)
{
    CuttingResult result;
    // The variant name is kept within the length of its column, so that a
    // later run finds the same variant again.
    const QString name = o.name.trimmed().left(30);
    bool error = false;
    RecordSet kinds;

    if (!o.express) {
        log(QStringLiteral("Сарнело по виду материала"));
        log(separator());
        if (!isAll(o.tmat))
            log(QStringLiteral("Тип      ") + o.tmat);
        if (!isAll(o.mat))
            log(QStringLiteral("Материал ") + o.mat);
        if (!isAll(o.thickness))
            log(QStringLiteral("Толщина  ") + o.thickness + QStringLiteral("мм."));
        if (isAll(o.tmat)) {
            log(QStringLiteral("Внимание ! Не указан тип материала !!! "));
            error = true;
        }
        if (isAll(o.mat)) {
            log(QStringLiteral("Внимание ! Не указан материал !!! "));
            error = true;
        }
        if (isAll(o.thickness)) {
            log(QStringLiteral("Внимание ! Не указана толщина материала !!! "));
            error = true;
        }
        int visible = o.visibleParts;
        if (visible < 0) {
            QString sql = QStringLiteral("select count(*) from RDET where OV = 0");
            QVariantList p;
            if (!isAll(o.tmat)) { sql += QStringLiteral(" and TMAT = ?"); p << o.tmat; }
            if (!isAll(o.mat)) { sql += QStringLiteral(" and MAT = ?"); p << o.mat; }
            double g3 = 0;
            if (!isAll(o.thickness) && fmt::parseNumber(o.thickness, &g3)) {
                sql += QStringLiteral(" and ") + thicknessEquals(QStringLiteral("G3"));
                p << g3;
            }
            if (!isAll(o.order)) { sql += QStringLiteral(" and CUSTNUM = ?"); p << o.order; }
            visible = m_db.scalar(sql, p).toInt();
        }
        if (visible == 0) {
            log(QStringLiteral("Внимание ! Нет деталей  указанного вида материала для раскроя !!! "));
            error = true;
        }
        if (!error) {
            double g3 = 0;
            fmt::parseNumber(o.thickness, &g3);
            kinds = m_db.select(QStringLiteral("select * from RGRP where TMAT = ? and MAT = ? and ") +
                                    thicknessEquals(QStringLiteral("G3")) + QStringLiteral(" order by NBGRP"),
                                {o.tmat, o.mat, g3});
        }
    } else {
        log(QStringLiteral("Экспресс - сарнело по видам материалов"));
        log(separator());
        kinds = m_db.select(QStringLiteral("select * from RGRP where TIP = 0 order by NBGRP"));
    }

    if (m_db.scalar(QStringLiteral("select count(*) from RVR where OV = 1 and VNAME = ?"), {name}).toInt() > 0) {
        log(QStringLiteral("Внимание ! Вариант с названием [ ") + name +
            QStringLiteral(" ] существует в архивном списке вариантов! для пересчета переместите его в список "
                           "текщих вариантов!  "));
        error = true;
    }
    if (name.isEmpty()) {
        log(QStringLiteral("Внимание ! Необходимо ввести наименование варианта!"));
        error = true;
    }
    if (error)
        return result;

    result.started = true;
    qint64 nbvr = m_db.scalar(QStringLiteral("select NBVR from RVR where OV = 0 and VNAME = ? order by NBVR"), {name})
                      .toLongLong();
    if (nbvr == 0) {
        RowWriter w(m_db, QStringLiteral("RVR"), {"VNAME", "OV"});
        nbvr = w.insert({name, 0});
    }
    if (m_reporter)
        m_reporter->clearStopRequest();

    const int kindCount = kinds.isOpen() ? kinds.count() : 0;
    int position = 0;
    if (kinds.isOpen()) {
        for (kinds.first(); !kinds.eof(); kinds.next()) {
            if (m_reporter) {
                m_reporter->processEvents();
                if (m_reporter->stopRequested()) {
                    if (DialogService::current().question(QString::fromUtf8(kStopQuestion)) == Answer::Yes) {
                        result.stopped = true;
                        break;
                    }
                    m_reporter->clearStopRequest();
                }
                m_reporter->gauge1(++position, kindCount);
            }
            log(kinds.str("TMAT") + QStringLiteral("__") + kinds.str("MAT") + QStringLiteral("__") +
                fmt::thickness(kinds.d("G3")) + QStringLiteral(" мм."));
            if (m_reporter)
                m_reporter->title(QStringLiteral("Сарнело : ") + kinds.str("MAT"));
            try {
                if (processKind(kinds, nbvr, o))
                    ++result.sections;
            } catch (const DbError& e) {
                // The kind's rows are rolled back; the next kind goes on.
                log(QStringLiteral("Ошибка: ") + e.message());
                DialogService::current().error(e.message());
            }
            log(separator());
        }
    }
    if (m_reporter) {
        m_reporter->title(QStringLiteral("Сарнело 3"));
        m_reporter->gauge1(0, kindCount);
    }

    if (m_db.scalar(QStringLiteral("select count(*) from RVRT where OV = 0 and NBVR = ?"), {nbvr}).toInt() == 0) {
        m_db.exec(QStringLiteral("delete from RVR where NBVR = ?"), {nbvr});
        log(QStringLiteral("Внимание ! Вариант не был расчитан! Проверьте исходные данные по материалам и деталям! "));
        nbvr = 0;
    }
    result.nbvr = nbvr;
    return result;
}

bool CuttingRun::processKind(RecordSet& kind, qint64 nbvr, const CuttingOptions& o)
{
    Transaction t(m_db);
    Section s;
    s.db = m_db;
    s.nbvr = nbvr;
    s.vname = o.name.trimmed().left(30);
    s.tmat = kind.str("TMAT");
    s.mat = kind.str("MAT");
    s.g3 = kind.d("G3");
    PrepareSection(s);

    QString stockSql = QStringLiteral("select * from RLST where OV = 0");
    if (o.materialStatus == 1 || o.materialStatus == 2)
        stockSql += QStringLiteral(" and VID = %1").arg(o.materialStatus);
    stockSql += QStringLiteral(" and TMAT = ? and MAT = ? and ") + thicknessEquals(QStringLiteral("G3"));
    stockSql += stockOrder(o.materialStatus, o.sheetOrder);
    RecordSet stock = m_db.select(stockSql, {s.tmat, s.mat, s.g3});
    int stockTotal = 0;
    for (stock.first(); !stock.eof(); stock.next())
        stockTotal += stock.i("CNT");

    QString partSql = QStringLiteral("select * from RDET where OV = 0 and NBBL = 0");
    QVariantList partParams;
    if (!isAll(o.order)) {
        partSql += QStringLiteral(" and CUSTNUM = ?");
        partParams << o.order;
    }
    partSql += QStringLiteral(" and TMAT = ? and MAT = ? and ") + thicknessEquals(QStringLiteral("G3")) +
               QStringLiteral(" order by NBDET");
    partParams << s.tmat << s.mat << s.g3;
    RecordSet parts = m_db.select(partSql, partParams);

    const bool hasParts = !parts.isEmpty();
    const bool hasStock = !stock.isEmpty();
    if (!hasStock || !hasParts) {
        log(QStringLiteral("ПРЕДУПРЕЖДЕНИЕ САРНЕЛО НЕ ПРОИЗВОДИТСЯ !"));
        if (hasParts)
            log(QStringLiteral("Отстутствуют ЛИСТЫ для раскроя имеющихся деталей"));
        else if (hasStock)
            log(QStringLiteral("Отстутствуют ДЕТАЛИ для раскроя имеющихся листов"));
        else
            log(QStringLiteral("Отстутствуют ДЕТАЛИ и ЛИСТЫ для раскроя"));
    }
    PrepareSectionRows(s, hasParts, hasStock);
    if (!hasParts) {
        t.commit();
        return false;
    }

    log(QStringLiteral(" САРНЕЛО ПРОИЗВОДИТСЯ"));
    RecordSet cnf = m_db.select(QStringLiteral("select Lrez, Lkr, DialogDet from RCNF"));
    double lrez = cnf.d("Lrez");
    double lkr = cnf.d("Lkr");
    if (kind.b("CHGN")) {
        lrez = kind.d("LREZ");
        lkr = kind.d("LKR");
    }
    cutting::StripSettings settings;
    settings.Lrez = lrez;
    settings.Lkr = lkr;
    settings.KerfInTrim = cnf.str("DialogDet").mid(24, 1) == QLatin1String("1") ? 1 : 0;

    const bool linear = kind.i("UID") == 1;
    int method = linear ? 3 : o.method;
    if (linear || o.method == 0 || o.method == 1) {
        cutting::StripList partList, sheetList;
        const int type = linear ? 3 : o.method;
        fillList(partList, parts, type, false);
        fillList(sheetList, stock, type, true);
        EngineProgress progress(m_reporter);
        if (linear)
            cutting::LinearCut(partList, sheetList, 100.0, settings, &progress);
        else
            cutting::StripCut(partList, sheetList, double(o.threshold), settings, &progress);
        if (m_reporter)
            m_reporter->status(QString());
        StoreStripResult(s, method, partList, sheetList, m_reporter);
    } else {
        QString message;
        if (!hasStock) {
            StoreAllUnplaced(s, parts);
        } else if (!m_mixed->run(s, parts, stock, MixedSettings{lkr, lrez, o.coefficient, o.threshold}, m_reporter,
                                 &message)) {
            log(message);
            return false;   // the transaction rolls the section back
        }
    }

    SectionStatistics(s, stockTotal);
    FinishSection(s, lkr, lrez, method);

    if (o.remnants) {
        RecordSet sheets = m_db.select(QStringLiteral("select NUM from RVLST where NBVRT = ? order by NUM"), {s.nbvrt});
        int k = 0;
        for (sheets.first(); !sheets.eof(); sheets.next()) {
            if (m_reporter)
                m_reporter->gauge2(++k, sheets.count());
            ExtractRemnants(m_db, s.nbvrt, sheets.i("NUM"),
                            o.remnantDirection == 0 ? RemnantCut::Across : RemnantCut::Along);
        }
    }
    t.commit();
    return true;
}

} // namespace sarnelo
