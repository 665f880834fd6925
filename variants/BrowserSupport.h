/*
 * Everything here is inline or a template, so each browser source that includes it compiles its
 * own copy.
 */
#pragma once
// What the variant browser's source files share: the progress bar as a run
// reporter, the grids' set-up, and the guard that turns errors into messages.

#include "VariantBrowser.h"
#include "common/DialogService.h"
#include "common/InputRules.h"
#include "common/dbf/DbfError.h"
#include "cutting/RunReporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QProgressBar>
#include <QTableView>

#include <algorithm>

namespace sarnelo::browser {

// The browser's progress bar as a run reporter.
class BarProgress : public RunReporter {
public:
    explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
    void gauge2(int position, int maximum) override
    {
        m_bar->setMaximum(std::max(1, maximum));
        // The value is capped by the bar's maximum, which is set first: gauge2(7, 0) sets the
        // maximum to 1 and the value to 1.
        m_bar->setValue(std::min(position, m_bar->maximum()));
    }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    QProgressBar* m_bar;
};

inline QTableView* makeGrid(QAbstractItemModel* model, QWidget* parent)
{
    auto* v = new QTableView(parent);
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setDefaultSectionSize(20);
    v->verticalHeader()->setVisible(false);
    v->horizontalHeader()->setHighlightSections(false);
    v->setAlternatingRowColors(false);
    v->setWordWrap(false);
    return v;
}

// Widths in pixels, never narrower than the column's title.
inline void setColumnWidths(QTableView* v, const QVector<int>& widths)
{
    QHeaderView* h = v->horizontalHeader();
    for (int i = 0; i < widths.size(); ++i)
        v->setColumnWidth(i, std::max(widths[i], h->sectionSizeHint(i)));
}

inline QString dateText(const RecordSet& r, const char* field, const char* pattern)
{
    const QDateTime dt = r.dt(QString::fromLatin1(field));
    // A null or invalid date gives an empty string instead of formatted text.
    return dt.isValid() ? dt.toString(QString::fromLatin1(pattern)) : QString();
}

inline int currentRow(const QTableView* v)
{
    const QModelIndex i = v->currentIndex();
    // Without a current index the first row is used if the model has rows; an empty model gives
    // -1, which callers must check.
    return i.isValid() ? i.row() : (v->model()->rowCount() > 0 ? 0 : -1);
}

} // namespace sarnelo::browser

namespace sarnelo {

template <typename F>
void VariantBrowser::guarded(F&& f)
{
    // The specific errors are caught before std::exception, and only DbError text goes through
    // databaseErrorText. Nothing is rethrown, so the caller carries on as if f had returned.
    // Exceptions not derived from std::exception still propagate.
    try {
        f();
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message()));
    } catch (const dbf::DbfError& e) {
        DialogService::current().error(e.message());
    } catch (const std::exception& e) {
        DialogService::current().error(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace sarnelo
