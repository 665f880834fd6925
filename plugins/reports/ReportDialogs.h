#pragma once
// The dialogs of the reports library: one button per report, each building
// its report and showing it in the print preview. Thin windows over
// Reports.h; the database stays open while a dialog lives.

#include "Reports.h"
#include "common/Database.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace sarnelo::reports {

// "Вывод отчета не производится. Проверьте включение принтера установленного по умолчанию."
QString noPrinterMessage();

class ReportDialog : public QDialog {
public:
    ReportDialog(const QString& title, QWidget* parent = nullptr);

    // A button that builds a report and previews it; presses while a report
    // of the dialog is being built are ignored.
    QPushButton* addReport(const QString& caption, std::function<std::optional<Report>()> build);
    QPushButton* addClose(const QString& caption);
    QPushButton* addInert(const QString& caption);

    // Where a built report goes: the print preview, or a test's hook.
    using Previewer = std::function<void(const Report&, QWidget*)>;
    static void setPreviewer(Previewer previewer);   // empty: the print preview

private:
    void run(const std::function<std::optional<Report>()>& build);

    QVBoxLayout* m_layout = nullptr;
    bool m_busy = false;
};

// "Печать исходных деталей и материалов".
std::unique_ptr<ReportDialog> sourceDialog(const Database& db, const SourceFilters& filters, QWidget* parent = nullptr);
// "Печать документов по вариантам раскроя".
std::unique_ptr<ReportDialog> variantDialog(const Database& db, qint64 nbvr, qint64 nbvrt, QWidget* parent = nullptr);
// "Отчеты по составу блоков".
std::unique_ptr<ReportDialog> blockDialog(QWidget* parent = nullptr);

} // namespace sarnelo::reports
