#pragma once
// The cutting run: a named variant computed for one material kind or for every
// kind in use, kind after kind, with its log, progress and stop request. The
// run dialog and the command line both drive this class.

#include "common/Database.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace sarnelo {

class RunReporter;

inline const QString kAllFilter = QStringLiteral("Все");

struct CuttingOptions {
    QString name;                    // "Вариант"
    bool express = true;             // "Экспресс сарнело": every kind in use
    QString tmat = kAllFilter;       // the main window's filters, "Все" = none
    QString mat = kAllFilter;
    QString thickness = kAllFilter;
    QString order = kAllFilter;      // order filter: "Все" or an order number
    int visibleParts = -1;           // rows of the main window's part list; -1: count them
    int method = 0;                  // 0 cross, 1 longitudinal, 2 mixed, 4 best yield
    int materialStatus = 0;          // 0 all, 1 sheets, 2 remnants, 3 sheets then remnants, 4 remnants then sheets
    int sheetOrder = 0;              // 0 as recorded, 1 longest first, 2 shortest first
    int threshold = 95;              // fill threshold, per cent (10..99)
    int coefficient = 10;            // optimisation coefficient of the mixed method (1..1000)
    double timeLimit = 0;            // search time of the best-yield method per kind, seconds; 0: the settings'
    quint64 seed = 1;                // the best-yield method's seed: the same seed, the same layouts
    int bookSheets = 0;              // sheets the saw cuts at once (1..10); 0: the settings'
    bool remnants = false;           // "Расчет остатков"
    int remnantDirection = 0;        // 0 "Поперечный рез", 1 "Продольный рез"
    // How long the mixed method waits for the exchange folder while another
    // run uses it, and how long a kind waits for another program's write to
    // the database, in seconds.
    int exchangeWaitSeconds = 600;
    int databaseWaitSeconds = 900;
};

struct CuttingResult {
    bool started = false;            // the checks passed
    qint64 nbvr = 0;                 // the variant; 0 when nothing was calculated
    int sections = 0;                // kinds stored
    bool stopped = false;            // the user ended the run early
    QStringList failedKinds;         // kinds that could not be calculated or stored
    QStringList unplacedKinds;       // kinds stored with parts left unplaced
    bool failed() const { return !failedKinds.isEmpty(); }
};

// The longest variant name the database keeps (the length of RVR.VNAME).
int variantNameLength();

struct Section;

struct MixedSettings {
    double lkr = 0;          // edge trim used for the kind
    double lrez = 0;         // kerf used for the kind
    int coefficient = 10;    // "Коэффициент  оптимизации"
    int threshold = 95;      // "Мин. порог заполнения:", per cent
    int exchangeWaitSeconds = 600;   // how long to wait for the exchange folder
};

// The mixed method for one kind: lays the selected parts out on the selected
// stock and stores the result into the section. The engine library serves
// by default; a test may put another in its place.
class MixedEngine {
public:
    virtual ~MixedEngine() = default;
    // Returns false with a message for the log when the kind could not be
    // calculated at all (the section is then rolled back).
    virtual bool run(Section& section, RecordSet& parts, RecordSet& stock, const MixedSettings& settings,
                     RunReporter* reporter, QString* message) = 0;
};

// The engine library behind the mixed method.
MixedEngine& libraryMixedEngine();

class CuttingRun {
public:
    CuttingRun(const Database& db, RunReporter* reporter);

    void setMixedEngine(MixedEngine* engine) { m_mixed = engine; }
    CuttingResult run(const CuttingOptions& options);

    static QString separator();      // the log's separator line

    // Limits beyond which a kind is refused instead of laid out: the engines
    // hold every piece and every stock piece in memory.
    static constexpr qint64 kMaxPiecesPerKind = 1000000;
    static constexpr qint64 kMaxStockPerKind = 1000000;

private:
    enum class KindOutcome { Stored, Empty, Failed };
    std::unique_ptr<Transaction> beginKind();
    KindOutcome processKind(RecordSet& kind, qint64& nbvr, const CuttingOptions& o, const QString& label,
                            CuttingResult& result);
    // "Итог: ..." of a stored section; tells whether parts stayed unplaced.
    QString kindSummary(qint64 nbvrt, int book, bool* unplacedLeft) const;
    void log(const QString& line);

    Database m_db;
    RunReporter* m_reporter;
    MixedEngine* m_mixed;
};

} // namespace sarnelo
