/*
 * Runs the best-yield method for one kind. It copies the part and stock rows into plain lists,
 * hands them to the best-yield engine with the kerf, trim, time limit, seed and book, and stores
 * the layout it returns. A progress adapter passes the engine's stop checks, time gauge and each
 * improvement on to the run's reporter. Pieces come back as indexes into the same lists, which are
 * mapped back to record keys, so the lists keep the selections' order.
 */
#include "BestCut.h"

#include "RunReporter.h"
#include "VariantStorage.h"
#include "common/Format.h"
#include "cutting/best_engine.h"

#include <QElapsedTimer>

#include <cmath>

namespace sarnelo {

namespace {

// The stop button and the gauges of the run during the search.
class SearchProgress : public cutting::BestProgress {
public:
    SearchProgress(RunReporter* r, double limit) : m_r(r), m_limit(limit) { m_timer.start(); }
    bool stopRequested() override { return m_r && m_r->stopRequested(); }
    void processEvents() override
    {
        if (!m_r)
            return;
        // Per mille of the time budget: 1500 ms into a 3 s limit gives 500 of 1000. The gauge is
        // capped at 1000 if the search overruns, and the divisor is never below 1.
        if (m_limit > 0)
            m_r->gauge2(int(std::min<qint64>(1000, m_timer.elapsed() / std::max(1.0, m_limit))), 1000);
        m_r->processEvents();
    }
    void improved(int sheets, int unplaced, double seconds) override
    {
        if (m_r)
            m_r->status(QStringLiteral("Наилучший раскрой: листов %1, не размещено %2 (%3 с)")
                            .arg(sheets)
                            .arg(unplaced)
                            .arg(fmt::number(seconds, QStringLiteral("0.00"))));
    }

private:
    RunReporter* m_r;
    double m_limit;
    QElapsedTimer m_timer;
};

} // namespace

void RunBestMethod(Section& section, RecordSet& parts, RecordSet& stock, const BestRunSettings& settings,
                   RunReporter* reporter)
{
    std::vector<cutting::BestPart> partList;
    // A negative CNT counts as 0 pieces. Only CUSTID 2 marks a part the engine may turn.
    for (parts.first(); !parts.eof(); parts.next())
        partList.push_back({parts.d("G1"), parts.d("G2"), qMax(0, parts.i("CNT")), parts.i("CUSTID") == 2,
                            parts.i64("NBDET")});
    std::vector<cutting::BestStock> stockList;
    for (stock.first(); !stock.eof(); stock.next())
        stockList.push_back({stock.d("G1"), stock.d("G2"), qMax(0, stock.i("CNT")), stock.i64("NBLST")});

    cutting::BestSettings s;
    s.kerf = settings.lrez;
    s.trim = settings.lkr;
    s.timeLimit = settings.timeLimit;
    s.seed = settings.seed;
    s.book = settings.bookSheets;
    SearchProgress progress(reporter, settings.timeLimit);
    const cutting::BestLayout layout = cutting::BestCut(partList, stockList, s, &progress);
    if (reporter) {
        reporter->status(QString());
        reporter->log(QStringLiteral("Наилучший раскрой: листов %1, найден за %2 с, просмотрено раскладок %3")
                          .arg(layout.sheets.size())
                          .arg(fmt::number(layout.secondsToBest, QStringLiteral("0.00")))
                          .arg(layout.iterations));
        // The search ended at a count no three-stage layout can go below:
        // the operator need not run it again with a longer budget. Short of
        // it, the fewest sheets proved needed say how much a longer search
        // could still save at most.
        if (layout.unplacedTotal == 0 && layout.provenSheets > 0) {
            // The sheet count has reached the proven lower bound, so a longer search cannot save a
            // sheet.
            if (layout.sheets.size() <= std::size_t(layout.provenSheets))
                reporter->log(QStringLiteral("Меньшего числа листов раскрой в три стадии не даст."));
            else
                reporter->log(QStringLiteral("Нижняя граница для раскроя в три стадии: листов %1")
                                  .arg(layout.provenSheets));
        }
    }

    std::vector<PlacedResult> results;
    // One result row for each placed piece and one for each unplaced piece.
    results.reserve(layout.pieces.size() + std::size_t(layout.unplacedTotal));
    for (const cutting::BestPiece& p : layout.pieces)
        results.push_back({partList[p.part].key, stockList[layout.sheets[p.sheet]].key, p.sheet + 1, p.x, p.y,
                           p.turned});
    // unplaced[t] counts the pieces of part t left over. Each piece gets its own row with sheet
    // key, number and position all 0.
    for (std::size_t t = 0; t < layout.unplaced.size(); ++t)
        for (int k = 0; k < layout.unplaced[t]; ++k)
            results.push_back({partList[t].key, 0, 0, 0, 0, false});
    StoreLayoutResult(section, results, parts, reporter);
}

} // namespace sarnelo
