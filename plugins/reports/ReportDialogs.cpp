/*
 * Builds the modal report dialogs of the plug-in, each a vertical column of buttons. A report
 * button hands its build function to run, which passes a built report to the shared previewer if
 * one is set, or otherwise to the checked page preview. The source and variant dialogs copy the
 * database handle and the filters or ids into their build lambdas, so each click builds the report
 * afresh. Build errors become message boxes, and the dialog stays open.
 */
#include "ReportDialogs.h"

#include "common/DialogService.h"
#include "common/InputRules.h"
#include "plugins/pages/PageOutput.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo::reports {
namespace {

// One previewer shared by all dialogs, created on first use as a function-local static; while it
// is empty, run falls back to the page preview.
ReportDialog::Previewer& previewer()
{
    static ReportDialog::Previewer p;
    return p;
}

} // namespace

QString noPrinterMessage()
{
    return QStringLiteral("Вывод отчета не производится. Проверьте включение принтера установленного по умолчанию.");
}

// Reaches already open dialogs as well, since run reads the shared previewer on each click.
void ReportDialog::setPreviewer(Previewer p)
{
    previewer() = std::move(p);
}

ReportDialog::ReportDialog(const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    // The name its help page is found by (the class has no meta-object).
    setObjectName(QStringLiteral("ReportDialog"));
    setModal(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(4);
}

QPushButton* ReportDialog::addReport(const QString& caption, std::function<std::optional<Report>()> build)
{
    auto* b = new QPushButton(caption, this);
    // Not auto-default, so Enter does not start a report; the close button keeps Qt's default
    // behaviour.
    b->setAutoDefault(false);
    m_layout->addWidget(b);
    // The lambda copies build, so the button keeps its own copy after this call returns.
    connect(b, &QPushButton::clicked, this, [this, build]() { run(build); });
    return b;
}

QPushButton* ReportDialog::addClose(const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    m_layout->addSpacing(6);
    m_layout->addWidget(b);
    connect(b, &QPushButton::clicked, this, &QDialog::accept);
    return b;
}

QPushButton* ReportDialog::addInert(const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    m_layout->addWidget(b);
    return b;
}

void ReportDialog::run(const std::function<std::optional<Report>()>& build)
{
    // A click delivered while a build or its preview is still running is ignored instead of
    // starting a second report.
    if (m_busy)
        return;
    m_busy = true;
    try {
        const std::optional<Report> report = build();
        // An empty result means there is nothing to show; the user learns why through a
        // ReportMessage instead.
        if (report) {
            if (previewer()) {
                previewer()(*report, this);
            } else {
                const ReportDocument doc(*report);
                pages::showCheckedPreview(doc, report->title, noPrinterMessage(), this);
            }
        }
    } catch (const ReportMessage& e) {
        // A ReportMessage is shown as a plain message, a DbError with the "report not built"
        // suffix, and any other std::exception as an error with its text.
        DialogService::current().message(e.message());
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message(), QStringLiteral("отчет не построен")));
    } catch (const std::exception& e) {
        DialogService::current().error(QString::fromLocal8Bit(e.what()));
    }
    m_busy = false;
}

std::unique_ptr<ReportDialog> sourceDialog(const Database& db, const SourceFilters& f, QWidget* parent)
{
    auto d = std::make_unique<ReportDialog>(QStringLiteral("Печать исходных деталей и материалов"), parent);
    d->addReport(QStringLiteral("Набор исходных материалов"),
                 [db, f]() { return buildReport(db, ReportKind::Stock, {f, 0, 0}); });
    d->addReport(QStringLiteral("Набор  исходных деталей"),
                 [db, f]() { return buildReport(db, ReportKind::Parts, {f, 0, 0}); });
    d->addClose(QStringLiteral("Выход"));
    d->setMinimumWidth(360);
    return d;
}

std::unique_ptr<ReportDialog> variantDialog(const Database& db, qint64 nbvr, qint64 nbvrt, QWidget* parent)
{
    auto d = std::make_unique<ReportDialog>(QStringLiteral("Печать документов по вариантам раскроя"), parent);
    // The array order is the button order in the dialog; every button gets empty filters plus the
    // variant and section ids the entry was given.
    const std::pair<const char*, ReportKind> buttons[] = {
        {"Приложение  № 1 к карте раскроя по разделу  варианта ", ReportKind::Sheets},
        {"Список Приложений  № 1 к картам раскроя  по варианту", ReportKind::SheetsAll},
        {"Приложение  № 2  неразмещенные детали  к разделу  варианта ", ReportKind::Unplaced},
        {"Список Приложений  № 2 неразмещенные детали по варианту", ReportKind::UnplacedAll},
        {"Упрощенные технологические карты на детали   ( 8 x 3 )  Форма 1", ReportKind::Cards1},
        {"Упрощенные технологические карты на детали   ( 8 x 3 )  Форма  2", ReportKind::Cards2},
        {"Упрощенные технологические карты на детали   ( 6  x 3 )", ReportKind::Cards6},
        {"Упрощенные технологические карты на остатки", ReportKind::RemnantCards},
        {"Заказы по варианту", ReportKind::Orders},
        {"Этикетки деталей раздела со штрихкодом", ReportKind::Labels},
    };
    for (const auto& [caption, kind] : buttons)
        d->addReport(QString::fromUtf8(caption),
                     [db, kind = kind, nbvr, nbvrt]() { return buildReport(db, kind, {{}, nbvr, nbvrt}); });
    d->addClose(QStringLiteral("OK"));
    d->setMinimumWidth(520);
    return d;
}

std::unique_ptr<ReportDialog> blockDialog(QWidget* parent)
{
    auto d = std::make_unique<ReportDialog>(QStringLiteral("Отчеты по составу блоков"), parent);
    // No handler is connected, so this button does nothing when clicked.
    d->addInert(QStringLiteral("Карты раскроя блоков по разделу варианта"));
    d->addClose(QStringLiteral("Выход"));
    d->setMinimumWidth(360);
    return d;
}

} // namespace sarnelo::reports
