/*
 * Carries out the browser's commands on the selected variant (m_nbvr, m_vname) and on the current
 * section or sheet, most of them inside guarded. Deleting, archiving and importing then rebuild
 * everything with reloadAll; the remnant commands refresh only the pieces or map; the
 * design-program hand-off reloads the sheets. Work in the editor and the outside program is
 * followed by timers: editorCommand disables the bars and starts m_editorTimer, whose ticks wait
 * for the editor to close, then reload and return to the edited section, while externalCommand
 * marks its button until externalTick finds no variant number left. m_busy makes a second printout
 * request return at once while one is running.
 */
#include "VariantBrowser.h"
#include "BrowserSupport.h"

#include "ArchiveDialog.h"
#include "CuttingMapWidget.h"
#include "RowsModel.h"
#include "VariantCommands.h"
#include "common/DialogService.h"
#include "common/EditorLock.h"
#include "common/Format.h"
#include "common/dbf/DbfError.h"
#include "cutting/RunReporter.h"
#include "database/Connection.h"
#include "database/Directories.h"
#include "main_window/ExternalPrograms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

// The browser's commands: deleting, archiving, remnants, and the calls of
// the printouts, reports, exports and outside programs.

namespace sarnelo {

using namespace browser;

// ------------------------------------------------------------------ commands

void VariantBrowser::deleteVariantCommand()
{
    guarded([&] {
        // Zero is the tree's root "Все", so no single variant is chosen.
        if (m_nbvr == 0) {
            DialogService::current().message(QStringLiteral("Выберите вариант для операции удаления из списка !"));
            return;
        }
        // The variant may have gone since the tree was loaded; the check then shows its message
        // and reloads the lists itself, so nothing more is done here.
        if (!selectedVariantStillThere())
            return;
        if (DialogService::current().question(QStringLiteral("Удалить вариант с названием (") + m_vname +
                                              QStringLiteral(") из списка ?")) != Answer::Yes)
            return;
        deleteVariant(m_db, m_nbvr);
        // The deleted key no longer names a variant, so it is cleared before the lists are
        // rebuilt.
        m_nbvr = 0;
        reloadAll();
    });
}

void VariantBrowser::deleteAllCommand()
{
    guarded([&] {
        if (DialogService::current().question(QStringLiteral("Удалить текущие варианты из списка ?")) != Answer::Yes)
            return;
        // The progress bar is fed during the deletion and set back to 0 afterwards so it does not
        // stay full.
        BarProgress progress(m_progress);
        // Deletes the variants of the list shown in m_list, not of both lists.
        deleteAllVariants(m_db, m_list, &progress);
        m_progress->setValue(0);
        m_nbvr = 0;
        reloadAll();
        m_sectionsView->setFocus();
    });
}

void VariantBrowser::archiveCommand()
{
    guarded([&] {
        // Archiving, the remnant commands and the editor act only on list 0, from which variants
        // are moved to the archive; on the other list they do nothing.
        if (m_list != 0)
            return;
        if (m_nbvr == 0) {
            DialogService::current().message(QStringLiteral("Выберите вариант для операции перемещения в архив!"));
            return;
        }
        if (!selectedVariantStillThere())
            return;
        // Set before the dialog runs, so it stays set even if nothing is archived; open() returns
        // it to the caller.
        m_changed = true;
        ArchiveDialog dialog(m_db, this);
        dialog.run(m_vname);   // the archive refreshes the kinds' marks itself
        reloadAll();
    });
}

void VariantBrowser::recomputeRemnants(RemnantDirection direction)
{
    guarded([&] {
        if (m_list != 0)
            return;
        const qint64 nbvrt = currentSection();
        if (nbvrt == 0)
            return;
        // In the sheet view only the current sheet is recomputed; in the section view nullopt
        // means the whole section. A sheet view with no sheet selected does nothing.
        const std::optional<int> sheet = view() == SheetView ? currentSheet() : std::nullopt;
        if (view() == SheetView && !sheet)
            return;
        BarProgress progress(m_progress);
        sarnelo::recomputeRemnants(m_db, nbvrt, sheet, direction, &progress);
        m_progress->setValue(0);
        // Only the lower panel depends on the remnants, so the tree and sections are not reloaded.
        loadPiecesOrMap();
    });
}

void VariantBrowser::remnantsAlong()
{
    recomputeRemnants(RemnantDirection::Along);
}

void VariantBrowser::remnantsAcross()
{
    recomputeRemnants(RemnantDirection::Across);
}

void VariantBrowser::removeRemnantsCommand()
{
    guarded([&] {
        if (m_list != 0)
            return;
        const qint64 nbvrt = currentSection();
        if (nbvrt == 0)
            return;
        const std::optional<int> sheet = view() == SheetView ? currentSheet() : std::nullopt;
        if (view() == SheetView && !sheet)
            return;
        removeRemnants(m_db, nbvrt, sheet);
        loadPiecesOrMap();
    });
}

void VariantBrowser::cadCommand()
{
    guarded([&] {
        // A section that is not calculated stops here; any other outcome reloads the sheets.
        if (sendSectionToCad(m_db, m_dirs, currentSection()) == CadOutcome::NotCalculated)
            return;
        loadSheets();
    });
}

void VariantBrowser::printMapsCommand()
{
    if (m_busy)
        return;
    m_busy = true;
    guarded([&] {
        // The setting RasCol from RCNF is passed through unchanged to the printout.
        const int rasCol = m_db.scalar(QStringLiteral("select RasCol from RCNF")).toInt();
        qint64 sectionNbvr = 0;
        double isplst = 0;
        // When the sections list has no current row, the section key and ISPLST stay 0.
        if (m_sections->moveTo(currentRow(m_sectionsView))) {
            sectionNbvr = m_sections->rows().i64("NBVR");
            isplst = m_sections->rows().d("ISPLST");
        }
        printCuttingMaps(m_progDir, m_dirs.database(), rasCol, m_nbvr, sectionNbvr, currentSection(), isplst);
    });
    m_busy = false;
}

void VariantBrowser::printBlockMapsCommand()
{
    if (m_busy)
        return;
    m_busy = true;
    guarded([&] { printBlockMaps(m_progDir, m_dirs.database(), m_nbvr, currentSection()); });
    m_busy = false;
}

void VariantBrowser::reportsCommand()
{
    guarded([&] {
        const qint64 sectionNbvr =
            m_sections->moveTo(currentRow(m_sectionsView)) ? m_sections->rows().i64("NBVR") : 0;
        printVariantReports(m_progDir, m_dirs.database(), sectionNbvr, currentSection());
    });
}

void VariantBrowser::exportCommand()
{
    guarded([&] {
        if (m_nbvr == 0) {
            DialogService::current().message(
                QStringLiteral("Выберите вариант для операции экспорта варианта в другие форматы"));
            return;
        }
        exportVariants(m_progDir, m_dirs.database(), m_list, m_nbvr);
    });
}

void VariantBrowser::importCommand()
{
    QString start;
    // The open dialog starts in the folder stored as ExpPath in RCNF, with surrounding blanks
    // trimmed.
    guarded([&] { start = m_db.scalar(QStringLiteral("select ExpPath from RCNF")).toString().trimmed(); });
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Выберите файл варианта для импорта в программу Сарнело"), start,
        QStringLiteral("Файлы хранения варианта (*.DBF *.dbf)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    importFile(path);
}

void VariantBrowser::importFile(const QString& path)
{
    // Set before the import runs, so open() reports a change even when the import stops partway.
    m_changed = true;
    guarded([&] {
        importVariantFile(m_db, path);
        reloadAll();
    });
}

void VariantBrowser::editorCommand()
{
    guarded([&] {
        if (m_list != 0)
            return;
        qint64 sectionNbvr = 0;
        if (m_sections->moveTo(currentRow(m_sectionsView)))
            sectionNbvr = m_sections->rows().i64("NBVR");
        // The bars are disabled and the wait started only when the editor actually started.
        if (openInEditor(m_db, m_dirs, m_list, sectionNbvr, currentSection()) != EditorOutcome::Started)
            return;
        setBarsEnabled(false);
        // The first check comes after one second; editorTick then polls every 300 ms.
        m_editorTimer.start(1000);
    });
}

void VariantBrowser::editorTick()
{
    // While the editor is still open the timer is re-armed and the browser stays disabled.
    if (isEditorOpen(m_dirs.DbDir, &m_db)) {
        m_editorTimer.start(300);
        return;
    }
    m_editorTimer.stop();
    setBarsEnabled(true);
    guarded([&] {
        // The section key is read before reloadAll rebuilds the lists, so the edited section can
        // be found again afterwards.
        const qint64 section = currentSection();
        reloadAll();
        // Back on the section that was edited.
        const int row = m_sections->findRow(QStringLiteral("NBVRT"), section);
        if (row > 0)
            clickSection(row);
    });
}

void VariantBrowser::reportProgramCommand()
{
    guarded([&] { startReportProgram(m_db, m_dirs, currentSection()); });
}

void VariantBrowser::externalCommand()
{
    guarded([&] {
        // The name comes from the current section row and is empty when there is none.
        const QString vname =
            m_sections->moveTo(currentRow(m_sectionsView)) ? m_sections->rows().str("VNAME") : QString();
        if (passVariantToExternalProgram(m_db, m_progDir, vname) == PassOutcome::Started) {
            // ">>>" marks a variant handed to the outside program; externalTick puts "..." back.
            m_externalButton->setText(QStringLiteral(">>>"));
            m_externalTimer.start();
        }
    });
}

void VariantBrowser::externalTick()
{
    guarded([&] {
        // An empty variant number means the outside program has taken the variant, so the wait
        // ends.
        if (externalVariantNumber(m_db).isEmpty()) {
            m_externalTimer.stop();
            m_externalButton->setText(QStringLiteral("..."));
        }
    });
}

void VariantBrowser::calculatorCommand()
{
    startCalculator();
}

void VariantBrowser::helpSettings()
{
    openHelp(m_progDir, QStringLiteral("Sarnelo.chm"));
}

void VariantBrowser::helpTechnology()
{
    openHelp(m_progDir, QStringLiteral("Sarnelo3.chm"));
}


} // namespace sarnelo
