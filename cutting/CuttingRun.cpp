#include "CuttingRun.h"

#include "BestCut.h"
#include "Remnants.h"
#include "SectionLayouts.h"
#include "RunChecks.h"
#include "RunReporter.h"
#include "VariantStorage.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/Schema.h"
#include "common/dbf/DbfError.h"
#include "common/UsageFlags.h"
#include "database/Parameters.h"
#include "cutting/strip_engine.h"


#include <new>
#include <stdexcept>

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

// Rows of one kind whose stored values a run refuses are few (an old or
// hand-edited database); beyond this many the kind is refused as a whole.
constexpr int kMostRefusedRows = 10000;

// The rows of a selection (`sql` with its conditions, `order` its order
// clause) that the run may lay out: every row is checked, the refused ones
// are added to `refused` and the selection is made again without them.
RecordSet selectUsable(const Database& db, const QString& sql, QVariantList params, const QString& order,
                       const char* key, bool (*isRefused)(const RecordSet&, RefusedRow*),
                       std::vector<RefusedRow>& refused)
{
    RecordSet rows = db.select(sql + order, params);
    for (rows.first(); !rows.eof(); rows.next()) {
        RefusedRow r;
        if (isRefused(rows, &r))
            refused.push_back(r);
    }
    if (refused.empty())
        return rows;
    if (refused.size() > std::size_t(kMostRefusedRows))
        throw DbError(QStringLiteral("слишком много строк с недопустимыми значениями (%1), допустимо не более %2")
                          .arg(refused.size())
                          .arg(kMostRefusedRows));
    QStringList marks;
    for (const RefusedRow& r : refused) {
        marks << QStringLiteral("?");
        params << r.key;
    }
    return db.select(sql + QStringLiteral(" and %1 not in (%2)").arg(QLatin1String(key), marks.join(QLatin1Char(','))) +
                         order,
                     params);
}

} // namespace

QString CuttingRun::separator() { return QString(135, '-'); }

int variantNameLength()
{
    const TableDef* table = schema::table(QStringLiteral("RVR"));
    for (const ColumnDef& c : table->columns)
        if (c.name.compare(QLatin1String("VNAME"), Qt::CaseInsensitive) == 0)
            return c.length;
    return 30;
}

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
    const QString name = o.name.trimmed();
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
    // A longer name would be cut by its column, and the variant then found
    // under neither name: it is refused before anything is stored.
    if (name.size() > variantNameLength()) {
        log(QStringLiteral("Внимание ! Наименование варианта длиннее %1 символов (%2)! Сократите наименование!")
                .arg(variantNameLength())
                .arg(name.size()));
        error = true;
    }
    if (error)
        return result;

    result.started = true;
    // The variant row is made together with its first stored section, in the
    // same transaction: a run that stores nothing (stopped, failed, killed)
    // leaves no empty variant behind.
    qint64 nbvr = m_db.scalar(QStringLiteral("select NBVR from RVR where OV = 0 and VNAME = ? order by NBVR"), {name})
                      .toLongLong();
    if (m_reporter)
        m_reporter->clearStopRequest();
    // Another program may be storing a large kind into the same database:
    // the run's writes wait for it instead of failing after a few seconds.
    struct LongerWait {
        Database db;
        int previous;
        ~LongerWait()
        {
            try {
                db.setBusyTimeout(previous);
            } catch (const DbError&) {
            }
        }
    } wait{m_db, m_db.busyTimeout()};
    m_db.setBusyTimeout(qMax(wait.previous, o.databaseWaitSeconds * 1000));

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
            const QString label = kinds.str("TMAT") + QStringLiteral("__") + kinds.str("MAT") + QStringLiteral("__") +
                                  fmt::thickness(kinds.d("G3")) + QStringLiteral(" мм.");
            log(label);
            if (m_reporter)
                m_reporter->title(QStringLiteral("Сарнело : ") + kinds.str("MAT"));
            const qint64 nbvrBefore = nbvr;
            KindOutcome outcome = KindOutcome::Failed;
            QString failure;
            try {
                outcome = processKind(kinds, nbvr, o, label, result);
            } catch (const DbError& e) {
                failure = databaseErrorText(e.message(), QStringLiteral("вид материала не рассчитан"));
            } catch (const dbf::DbfError& e) {
                failure = e.message();
            } catch (const std::bad_alloc&) {
                failure = QStringLiteral("недостаточно памяти для раскроя вида материала");
            } catch (const std::length_error&) {
                failure = QStringLiteral("недостаточно памяти для раскроя вида материала");
            }
            if (!failure.isEmpty()) {
                // The kind's rows are rolled back; the next kind goes on, and
                // the run ends as a failure naming this kind.
                log(QStringLiteral("Ошибка: ") + failure);
                outcome = KindOutcome::Failed;
            }
            if (outcome == KindOutcome::Stored)
                ++result.sections;
            if (outcome == KindOutcome::Failed) {
                nbvr = nbvrBefore;      // a variant row made by the kind went with its rollback
                result.failedKinds << label;
                log(QStringLiteral("ВИД МАТЕРИАЛА НЕ РАССЧИТАН !"));
            }
            log(separator());
        }
    }
    if (m_reporter) {
        m_reporter->title(QStringLiteral("Сарнело 3"));
        m_reporter->gauge1(0, kindCount);
    }

    if (nbvr == 0 ||
        m_db.scalar(QStringLiteral("select count(*) from RVRT where OV = 0 and NBVR = ?"), {nbvr}).toInt() == 0) {
        if (nbvr != 0)
            m_db.exec(QStringLiteral("delete from RVR where NBVR = ?"), {nbvr});
        log(QStringLiteral("Внимание ! Вариант не был расчитан! Проверьте исходные данные по материалам и деталям! "));
        nbvr = 0;
    }
    if (!result.unplacedKinds.isEmpty())
        log(QStringLiteral("Внимание ! Остались неразмещенные детали: ") + result.unplacedKinds.join(QStringLiteral("; ")));
    if (result.failed())
        log(QStringLiteral("Внимание ! Не рассчитаны виды материалов: ") + result.failedKinds.join(QStringLiteral("; ")));
    result.nbvr = nbvr;
    return result;
}

QString CuttingRun::kindSummary(qint64 nbvrt, int book, bool* unplacedLeft) const
{
    RecordSet section = m_db.select(QStringLiteral("select ISPLST, OSTLST, OSTDET from RVRT where NBVRT = ?"), {nbvrt});
    *unplacedLeft = false;
    if (section.isEmpty())
        return QString();
    // The yield: the area of the placed parts against the area of the sheets used.
    const double sheetArea =
        m_db.scalar(QStringLiteral("select coalesce(sum(G1 * G2), 0) from RVLST where NBVRT = ?"), {nbvrt}).toDouble();
    const double partArea =
        m_db.scalar(QStringLiteral("select coalesce(sum(G1DET * G2DET), 0) from RVDET where NBVRT = ? and NBDET <> 0 "
                                   "and NUMLST > 0"),
                    {nbvrt})
            .toDouble();
    const double yield = sheetArea > 0 ? 100 * partArea / sheetArea : 0;
    const double unplaced = section.d("OSTDET");
    *unplacedLeft = unplaced > 0;
    // The saw's share: distinct layouts and the cycles they take in books.
    const SectionLayouts layouts = countSectionLayouts(m_db, nbvrt);
    return QStringLiteral("Итог: листов использовано %1, раскладок %2, циклов пилы %3 при пакете %4, листов осталось %5, "
                          "деталей не размещено %6, выход %7 %")
        .arg(fmt::shortest(section.d("ISPLST")))
        .arg(layouts.layouts())
        .arg(layouts.cycles(book))
        .arg(book)
        .arg(fmt::shortest(section.d("OSTLST")), fmt::shortest(unplaced), fmt::number(yield, QStringLiteral("0.0")));
}

// The kind's transaction. While another program writes into the database
// the layer waits for the write lock a little at a time, as long as the run's
// database wait allows, so that the window keeps painting, says why it waits
// and the stop button ends the wait (the kind is then not computed).
std::unique_ptr<Transaction> CuttingRun::beginKind()
{
    class KindWait : public WriteWaiter {
    public:
        KindWait(CuttingRun& run, qint64 most) : m_run(run), m_most(most) {}
        void waiting(const QString& text) override
        {
            if (!m_run.m_reporter)
                return;
            if (!text.isEmpty())
                m_run.log(text);
            m_run.m_reporter->status(text);
        }
        bool keepWaiting() override
        {
            if (!m_run.m_reporter)
                return true;
            m_run.m_reporter->processEvents();
            return !m_run.m_reporter->stopRequested();
        }
        qint64 limitMs() const override { return m_most; }

    private:
        CuttingRun& m_run;
        qint64 m_most;
    } wait(*this, m_db.busyTimeout());
    const ScopedWriteWaiter waiting(wait);
    try {
        return std::make_unique<Transaction>(m_db);
    } catch (const WaitCancelled&) {
        throw DbError(QStringLiteral("ожидание базы данных прервано, вид материала не рассчитан"));
    }
}

CuttingRun::KindOutcome CuttingRun::processKind(RecordSet& kind, qint64& nbvr, const CuttingOptions& o,
                                                const QString& label, CuttingResult& result)
{
    const std::unique_ptr<Transaction> begun = beginKind();
    Transaction& t = *begun;
    Section s;
    s.db = m_db;
    s.vname = o.name.trimmed();
    // Another run of the same name may have made the variant meanwhile; the
    // transaction holds the write lock, so the look-up and the insert below
    // cannot be overtaken.
    if (nbvr == 0)
        nbvr = m_db.scalar(QStringLiteral("select NBVR from RVR where OV = 0 and VNAME = ? order by NBVR"), {s.vname})
                   .toLongLong();
    s.nbvr = nbvr;
    s.tmat = kind.str("TMAT");
    s.mat = kind.str("MAT");
    s.g3 = kind.d("G3");
    PrepareSection(s);

    // The kind's stock and parts, each row held to the ranges the cards keep;
    // a row outside them is left out of the selection the engines get.
    QString stockSql = QStringLiteral("select * from RLST where OV = 0");
    if (o.materialStatus == 1 || o.materialStatus == 2)
        stockSql += QStringLiteral(" and VID = %1").arg(o.materialStatus);
    stockSql += QStringLiteral(" and TMAT = ? and MAT = ? and ") + thicknessEquals(QStringLiteral("G3"));
    std::vector<RefusedRow> refusedStock;
    RecordSet stock = selectUsable(m_db, stockSql, {s.tmat, s.mat, s.g3}, stockOrder(o.materialStatus, o.sheetOrder),
                                   "NBLST", &stockRowRefused, refusedStock);
    qint64 stockTotal = 0;
    std::vector<StockRow> stockRows;
    for (stock.first(); !stock.eof(); stock.next()) {
        stockTotal += stock.i("CNT");
        stockRows.push_back({stock.i64("NBLST"), stock.d("G1"), stock.d("G2"), stock.i("CNT")});
    }

    QString partSql = QStringLiteral("select * from RDET where OV = 0 and NBBL = 0");
    QVariantList partParams;
    if (!isAll(o.order)) {
        partSql += QStringLiteral(" and CUSTNUM = ?");
        partParams << o.order;
    }
    partSql += QStringLiteral(" and TMAT = ? and MAT = ? and ") + thicknessEquals(QStringLiteral("G3"));
    partParams << s.tmat << s.mat << s.g3;
    std::vector<RefusedRow> refusedParts;
    RecordSet parts = selectUsable(m_db, partSql, partParams, QStringLiteral(" order by NBDET"), "NBDET",
                                   &partRowRefused, refusedParts);

    // Refused parts are stored as unplaced: the kind is computed for them too.
    const bool hasParts = !parts.isEmpty() || !refusedParts.empty();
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
    for (const RefusedRow& r : refusedStock)
        log(refusedStockLine(r));
    qint64 pieces = 0;
    for (parts.first(); !parts.eof(); parts.next())
        pieces += parts.i("CNT");
    if (pieces > kMaxPiecesPerKind || stockTotal > kMaxStockPerKind) {
        // Laying out such a kind would take more memory than the machine has:
        // it is refused and the run reports it, nothing of the kind changes.
        throw DbError(QStringLiteral("слишком много деталей (%1) или листов (%2) в виде материала, допустимо не более "
                                     "%3 каждого")
                          .arg(pieces)
                          .arg(stockTotal)
                          .arg(kMaxPiecesPerKind));
    }
    if (hasParts && s.nbvr == 0) {
        RowWriter w(m_db, QStringLiteral("RVR"), {"VNAME", "OV"});
        nbvr = s.nbvr = w.insert({s.vname, 0});
    }
    PrepareSectionRows(s, hasParts, hasStock);
    if (!hasParts) {
        t.commit();
        return KindOutcome::Empty;
    }

    log(QStringLiteral(" САРНЕЛО ПРОИЗВОДИТСЯ"));
    RecordSet cnf = m_db.select(QStringLiteral("select * from RCNF"));
    double lrez = cnf.d("Lrez");
    double lkr = cnf.d("Lkr");
    if (kind.b("CHGN")) {
        lrez = kind.d("LREZ");
        lkr = kind.d("LKR");
    }
    // A kerf or trim outside its range (a negative kerf lays pieces over one
    // another) refuses the kind: nothing of it is laid out.
    const QString settingsFault = cuttingSettingsProblem(lrez, lkr, kind.b("CHGN"));
    if (!settingsFault.isEmpty()) {
        log(QStringLiteral("Ошибка: ") + settingsFault);
        return KindOutcome::Failed;     // the transaction rolls the section back
    }
    cutting::StripSettings settings;
    settings.Lrez = lrez;
    settings.Lkr = lkr;
    settings.KerfInTrim = cnf.str("DialogDet").mid(24, 1) == QLatin1String("1") ? 1 : 0;

    const bool linear = kind.i("UID") == 1;
    int method = linear ? 3 : o.method;
    // The saw's book: the options', else the settings' (one sheet at a time
    // where the database has no such setting yet). The best-yield method
    // lays out by it and refuses a stored value outside its range; the
    // other methods only count their saw cycles by it.
    int book = o.bookSheets;
    QString bookFault;
    if (book <= 0 && cnf.hasColumn(QStringLiteral("BookSheets"))) {
        const double stored = cnf.d("BookSheets");
        bookFault = bookSheetsProblem(stored);
        if (bookFault.isEmpty())
            book = int(stored);
    }
    if (book <= 0)
        book = kDefaultBookSheets;
    if (parts.isEmpty()) {
        // Every part row of the kind was refused: there is nothing to lay out.
    } else if (linear || o.method == 0 || o.method == 1) {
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
    } else if (method == 4) {
        if (!hasStock)
            StoreAllUnplaced(s, parts);
        else
        {
            // The options' time, else the settings' (a database older than
            // the setting has none, and 0 stands for none: a few seconds).
            double limit = o.timeLimit;
            if (limit <= 0 && cnf.hasColumn(QStringLiteral("BestTime"))) {
                limit = cnf.d("BestTime");
                const QString fault = limit == 0 ? QString() : bestTimeProblem(limit);
                if (!fault.isEmpty()) {
                    log(QStringLiteral("Ошибка: ") + fault);
                    return KindOutcome::Failed;
                }
            }
            if (limit <= 0)
                limit = kDefaultBestTime;
            if (!bookFault.isEmpty()) {
                log(QStringLiteral("Ошибка: ") + bookFault);
                return KindOutcome::Failed;
            }
            RunBestMethod(s, parts, stock, BestRunSettings{lkr, lrez, limit, o.seed, book}, m_reporter);
        }
    } else {
        QString message;
        if (!hasStock) {
            StoreAllUnplaced(s, parts);
        } else if (!m_mixed->run(s, parts, stock,
                                 MixedSettings{lkr, lrez, o.coefficient, o.threshold, o.exchangeWaitSeconds},
                                 m_reporter, &message)) {
            log(message);
            return KindOutcome::Failed;   // the transaction rolls the section back
        }
    }
    std::vector<UnplacedPart> refusedPieces;
    for (const RefusedRow& r : refusedParts)
        refusedPieces.push_back({r.key, r.pieces});
    StoreUnplacedParts(s, refusedPieces);
    const QStringList reasons =
        NameUnplacedReasons(s, stockRows, FitRule{method, lrez, lkr, settings.KerfInTrim}, refusedParts);

    SectionStatistics(s, int(stockTotal));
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
    // The summary is read before the commit, so that nothing after it can
    // turn a stored kind into a failed one.
    bool unplaced = false;
    const QString summary = kindSummary(s.nbvrt, book, &unplaced);
    t.commit();
    for (const QString& line : reasons)
        log(line);
    if (!summary.isEmpty())
        log(summary);
    if (unplaced)
        result.unplacedKinds << label;
    return KindOutcome::Stored;
}

} // namespace sarnelo
