/*
 * A dialog that browses stored cutting variants: a tree of variants, the sections of the chosen
 * variant, their sheets, and the pieces of a section or sheet. It also shows a cutting map of the
 * current sheet and a panel of a block's parts. Loading cascades, since reloadAll fills the tree
 * and calls loadSections, which calls loadSheets, which calls loadPiecesOrMap, so each level
 * reloads everything beneath it. Four RowsModel instances hold live record sets whose cursor moves
 * on every read. m_reloading is set while the code changes a selection or combo box itself, and
 * cleared right after.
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
#include "common/UsageFlags.h"
#include "common/dbf/DbfError.h"
#include "cutting/RunReporter.h"
#include "database/Connection.h"
#include "database/Directories.h"
#include "main_window/ExternalPrograms.h"
#include "common/gui/WindowFit.h"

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

namespace sarnelo {

using namespace browser;


VariantBrowser::VariantBrowser(const Database& db, const AppDirs& dirs, QWidget* parent)
    : QDialog(parent), m_db(db), m_dirs(dirs)
{
    setWindowTitle(QStringLiteral("Варианты расчета "));
    setObjectName(QStringLiteral("VariantBrowser"));
    keepOnScreen(this);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    m_sections = new RowsModel(
        {
            textColumn(QStringLiteral("Разделы вариантов"), QStringLiteral("VNAME")),
            textColumn(QStringLiteral("Тип "), QStringLiteral("TMAT")),
            textColumn(QStringLiteral("Материал"), QStringLiteral("MAT")),
            numberColumn(QStringLiteral("Толщ.,мм"), QStringLiteral("G3"), QStringLiteral("0.##")),
            {QStringLiteral("Дата"), [](const RecordSet& r) { return dateText(r, "RDATE", "dd.MM.yy"); }},
            {QStringLiteral("Время"), [](const RecordSet& r) { return dateText(r, "RTIME", "hh.mm"); }},
            numberColumn(QStringLiteral("Испл. листов"), QStringLiteral("ISPLST")),
            numberColumn(QStringLiteral("Ост.листов"), QStringLiteral("OSTLST")),
            numberColumn(QStringLiteral("НРД"), QStringLiteral("OSTDET")),
        },
        this);
    // The "Пакет" column reads m_layouts, which loadSheets refills before it sets these rows.
    m_sheets = new RowsModel(
        {
            numberColumn(QStringLiteral("№ листа"), QStringLiteral("NUM")),
            // "× 3" beside the first of three sheets of one layout: the
            // operator cuts them as one book.
            {QStringLiteral("Пакет"), [this](const RecordSet& r) { return m_layouts.mark(r.i("NUM")); },
             Qt::AlignCenter},
            textColumn(QStringLiteral("Артикул"), QStringLiteral("NLS")),
            numberColumn(QStringLiteral("Длина, мм"), QStringLiteral("G1"), QStringLiteral("0.##")),
            numberColumn(QStringLiteral("Ширина, мм"), QStringLiteral("G2"), QStringLiteral("0.##")),
            numberColumn(QStringLiteral("S дет (%) КИМ"), QStringLiteral("SDET"), QStringLiteral("0.00")),
            numberColumn(QStringLiteral("S рез(%)"), QStringLiteral("SREZ"), QStringLiteral("0.00")),
            numberColumn(QStringLiteral("S обрез(%)"), QStringLiteral("SKR"), QStringLiteral("0.00")),
            numberColumn(QStringLiteral("S ост-к(%)"), QStringLiteral("SOST"), QStringLiteral("0.00")),
            numberColumn(QStringLiteral("S дет(кв.м)"), QStringLiteral("PLDET"), QStringLiteral("0.000")),
            numberColumn(QStringLiteral("P дет(м)"), QStringLiteral("PRDET"), QStringLiteral("0.00")),
            textColumn(QStringLiteral("Примечание"), QStringLiteral("PRIM")),
        },
        this);
    // Column 2 ("№ в разд.") is the one that loadPieces colours by the piece's kind; the length
    // and width are computed per row by ownLength and ownWidth.
    m_pieces = new RowsModel(
        {
            {QStringLiteral("Б"), [](const RecordSet& r) { return r.b("CHBL") ? QStringLiteral("Б") : QString(); },
             Qt::AlignCenter},
            textColumn(QStringLiteral("..."), QStringLiteral("NLS")),
            numberColumn(QStringLiteral("№ в разд."), QStringLiteral("NUMD")),
            numberColumn(QStringLiteral("Деталь №"), QStringLiteral("NP")),
            textColumn(QStringLiteral("Заказ №"), QStringLiteral("NZ")),
            numberColumn(QStringLiteral("На листе №"), QStringLiteral("NUMLST")),
            numberColumn(QStringLiteral("Длина, мм"), ownLength, QStringLiteral("0.##")),
            numberColumn(QStringLiteral("Ширина, мм"), ownWidth, QStringLiteral("0.##")),
            numberColumn(QStringLiteral("К-во"), QStringLiteral("CNT")),
            textColumn(QStringLiteral("Примечание"), QStringLiteral("PRIM")),
        },
        this);
    m_block = new RowsModel(
        {
            numberColumn(QStringLiteral("Длина, мм"), QStringLiteral("G1DET"), QStringLiteral("0.##")),
            numberColumn(QStringLiteral("Ширина, мм"), QStringLiteral("G2DET"), QStringLiteral("0.##")),
            textColumn(QStringLiteral("Примечание"), QStringLiteral("PRIM")),
            numberColumn(QStringLiteral(" №  в разд."), QStringLiteral("NUMD")),
            numberColumn(QStringLiteral("Деталь №"), QStringLiteral("NP")),
            textColumn(QStringLiteral("Заказ №"), QStringLiteral("NZ")),
            numberColumn(QStringLiteral("На листе №"), QStringLiteral("NUMLST")),
        },
        this);

    buildActions();
    buildWindow();

    // The editor timer fires once per start, while the external timer polls every 500 ms once
    // started.
    m_editorTimer.setSingleShot(true);
    connect(&m_editorTimer, &QTimer::timeout, this, &VariantBrowser::editorTick);
    m_externalTimer.setInterval(500);
    connect(&m_externalTimer, &QTimer::timeout, this, &VariantBrowser::externalTick);
}

VariantBrowser::~VariantBrowser() = default;

QAction* VariantBrowser::action(const QString& caption) const
{
    // Looks up an action by its visible caption, taking the first match, or nullptr when none
    // matches.
    for (QAction* a : m_actions)
        if (a->text() == caption)
            return a;
    return nullptr;
}

// ------------------------------------------------------------------ opening

bool VariantBrowser::open(const QString& progDir, bool externalButton, qint64 preselect, bool clearLoaded)
{
    // Runs modally and maximized, then returns whether anything changed, clearing the flag for the
    // next opening.
    prepare(progDir, externalButton, preselect, clearLoaded);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    return takeChanged();
}

void VariantBrowser::prepare(const QString& progDir, bool externalButton, qint64 preselect, bool clearLoaded)
{
    // An empty program directory falls back to the one from the application directories.
    m_progDir = progDir.isEmpty() ? m_dirs.ProgDir : progDir;
    m_vname.clear();
    m_externalAction->setVisible(externalButton);
    // clearLoaded forces the full reload below even when the lists are already loaded.
    if (clearLoaded)
        m_loaded = false;
    if (!m_loaded) {
        // The list and filter combos go back to their first entries without their changes being
        // handled as user moves.
        m_reloading = true;
        m_list = 0;
        m_listChoice->setCurrentIndex(0);
        m_filter->setCurrentIndex(int(PieceFilter::All));
        m_reloading = false;
        enableListCommands();
        // The preselected variant is chosen in the tree if it is found; otherwise loadTree falls
        // back to the root "Все".
        m_nbvr = preselect;
        m_busy = false;
        m_changed = false;
        guarded([&] { reloadAll(); });
        m_loaded = true;
    } else {
        // The lists are kept, and with them the selected node: its name
        // comes back with it, so that a command on the selected variant
        // never works on an empty name.
        takeSelectedNode();
    }
    m_sectionsView->setFocus();
}

bool VariantBrowser::takeChanged()
{
    const bool was = m_changed;
    m_changed = false;
    return was;
}

void VariantBrowser::done(int result)
{
    // An active editor timer means the bars were disabled, so they are enabled again before
    // closing.
    if (m_editorTimer.isActive()) {
        m_editorTimer.stop();
        setBarsEnabled(true);
    }
    m_externalTimer.stop();
    m_externalButton->setText(QStringLiteral("..."));
    QDialog::done(result);
}

bool VariantBrowser::mapSwitchOn() const
{
    return m_mapSwitch->isChecked();
}

void VariantBrowser::setMapSwitch(bool on)
{
    m_mapSwitch->setChecked(on);
}

void VariantBrowser::setMapWidth(int pixels)
{
    const QList<int> sizes = m_lowerSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The map gets the given width and the table the rest, at least 100: a total of 1000 with 400
    // asked gives 600 and 400. The map's minimum width is capped at 350.
    m_lowerSplitter->setSizes({std::max(100, total - pixels), pixels});
    m_map->setMinimumWidth(std::min(pixels, 350));
}

int VariantBrowser::view() const
{
    return m_tabs->currentIndex();
}

PieceFilter VariantBrowser::pieceFilter() const
{
    // With no entry chosen the combo's index is -1, which is read as the first filter.
    return PieceFilter(std::max(0, m_filter->currentIndex()));
}

qint64 VariantBrowser::currentSection() const
{
    const int row = currentRow(m_sectionsView);
    // 0 stands for no section when no row is current.
    return m_sections->moveTo(row) ? m_sections->rows().i64("NBVRT") : 0;
}

std::optional<int> VariantBrowser::currentSheet() const
{
    const int row = currentRow(m_sheetsView);
    if (!m_sheets->moveTo(row))
        return std::nullopt;
    // nullopt tells "no sheet" apart from a sheet numbered 0.
    return m_sheets->rows().i("NUM");
}

QString VariantBrowser::statusText() const
{
    return m_status->currentMessage();
}

QString VariantBrowser::sectionsHint() const
{
    return m_sectionsView->toolTip();
}

QString VariantBrowser::piecesHint() const
{
    return m_piecesView->toolTip();
}

void VariantBrowser::enableListCommands()
{
    for (QAction* a : m_listCommands)
        a->setEnabled(m_list == 0);
    for (QWidget* w : m_listButtons)
        w->setEnabled(m_list == 0);
}

bool VariantBrowser::barsEnabled() const
{
    return m_menu->isEnabled() && m_topBar->isEnabled();
}

void VariantBrowser::setBarsEnabled(bool on)
{
    m_menu->setEnabled(on);
    m_topBar->setEnabled(on);
    m_programBar->setEnabled(on);
    m_sheetBar->setEnabled(on);
    for (QAction* a : m_actions)
        a->setEnabled(on);
    // Enabling everything would also enable list commands on list 1, so the list rule is applied
    // again afterwards.
    if (on)
        enableListCommands();
}

// ------------------------------------------------------------------ loading

void VariantBrowser::reloadAll()
{
    loadTree();
    // The name is looked up after loadTree has settled m_nbvr, which may have fallen back to 0.
    m_vname = variantName(m_db, m_nbvr);
    loadSections();
}

void VariantBrowser::loadTree()
{
    m_reloading = true;
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("Все")});
    // The root carries 0, the id that stands for all variants.
    root->setData(0, Qt::UserRole, qint64(0));
    QTreeWidgetItem* chosen = root;
    RecordSet variants = variantsQuery(m_list).open(m_db);
    for (variants.first(); !variants.eof(); variants.next()) {
        auto* item = new QTreeWidgetItem(root, {variants.str("VNAME")});
        const qint64 nbvr = variants.i64("NBVR");
        item->setData(0, Qt::UserRole, nbvr);
        if (nbvr == m_nbvr)
            chosen = item;
    }
    m_tree->expandAll();
    m_tree->setCurrentItem(chosen);
    // An id not found in the tree becomes the root's 0.
    m_nbvr = chosen->data(0, Qt::UserRole).toLongLong();
    m_reloading = false;
}

void VariantBrowser::selectTreeNode(qint64 nbvr)
{
    m_reloading = true;
    // The first item in tree order with this id becomes current; with no match the current item is
    // unchanged.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toLongLong() == nbvr) {
            m_tree->setCurrentItem(*it);
            break;
        }
    m_reloading = false;
}

void VariantBrowser::takeSelectedNode()
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    m_nbvr = node ? node->data(0, Qt::UserRole).toLongLong() : 0;
    // No node or the root gives id 0 and an empty name.
    m_vname = m_nbvr != 0 ? node->text(0) : QString();
}

bool VariantBrowser::selectedVariantStillThere()
{
    // The variant must still have a row in RVR; otherwise the user is told, the browser falls back
    // to all variants and reloads, and the caller gets false.
    if (m_db.scalar(QStringLiteral("select count(*) from RVR where NBVR = ?"), {m_nbvr}).toInt() > 0)
        return true;
    DialogService::current().message(QStringLiteral("Вариант с названием (") + m_vname +
                                     QStringLiteral(") больше не хранится в списке вариантов"));
    m_nbvr = 0;
    reloadAll();
    return false;
}

void VariantBrowser::selectVariant(qint64 nbvr)
{
    selectTreeNode(nbvr);
    m_nbvr = nbvr;
    m_status->showMessage(QStringLiteral("Выбран вариант ID = ") + QString::number(nbvr));
    const QTreeWidgetItem* node = m_tree->currentItem();
    // The tree's text is used when its current node is the variant; otherwise the name comes from
    // the database.
    if (nbvr != 0 && node && node->data(0, Qt::UserRole).toLongLong() == nbvr)
        m_vname = node->text(0);
    else
        m_vname = variantName(m_db, nbvr);
    loadSections();
    m_sectionsView->setFocus();
}

void VariantBrowser::setList(int list)
{
    // Any value but 1 selects list 0.
    m_list = list == 1 ? 1 : 0;
    m_reloading = true;
    m_listChoice->setCurrentIndex(m_list);
    m_reloading = false;
    enableListCommands();
    reloadAll();
}

void VariantBrowser::loadSections()
{
    m_reloading = true;
    m_sections->setRows(sectionsQuery(m_list, m_nbvr).open(m_db));
    // The first section becomes current so the levels below have something to load.
    if (m_sections->rowCount() > 0)
        m_sectionsView->setCurrentIndex(m_sections->index(0, 0));
    m_reloading = false;
    // The picture reads the section chosen just above, before the sheets load.
    showPicture();
    loadSheets();
}

void VariantBrowser::showPicture()
{
    m_picture->clear();
    const int row = currentRow(m_sectionsView);
    if (!m_sections->moveTo(row))
        return;
    const RecordSet& s = m_sections->rows();
    // The picture is found by material kind, material and thickness; an empty path or an
    // unreadable image leaves the label cleared.
    const QString path = kindPicturePath(m_db, m_dirs.LibDir, s.str("TMAT"), s.str("MAT"), s.d("G3"));
    if (!path.isEmpty()) {
        const QPixmap pixmap(path);
        if (!pixmap.isNull())
            m_picture->setPixmap(pixmap);
    }
}

void VariantBrowser::loadSheets()
{
    m_reloading = true;
    const qint64 nbvrt = currentSection();
    // Layouts are counted before the sheet rows are set, so the "Пакет" column reads them fresh.
    m_layouts = nbvrt == 0 ? SectionLayouts{} : countSectionLayouts(m_db, nbvrt);
    if (nbvrt == 0)
        m_sheets->clear();
    else
        m_sheets->setRows(sheetsQuery(nbvrt).open(m_db));
    if (m_sheets->rowCount() > 0)
        m_sheetsView->setCurrentIndex(m_sheets->index(0, 0));
    m_reloading = false;
    updateUnplacedWarning();
    loadPiecesOrMap();
}

void VariantBrowser::loadPiecesOrMap()
{
    // The map replaces the piece list only on the sheet tab with the switch on.
    if (view() == SheetView && mapSwitchOn())
        drawMap();
    else
        loadPieces();
    // The block panel follows the current piece on either path.
    loadBlockPanel();
}

void VariantBrowser::loadPieces()
{
    m_piecesView->setToolTip(QString());
    const qint64 nbvrt = currentSection();
    std::optional<int> sheet;
    if (view() == SheetView) {
        // On the sheet tab with no current sheet, the query is given sheet 0 and the caption stays
        // empty.
        sheet = currentSheet().value_or(0);
        m_sheetCaption->setText(currentSheet() ? QStringLiteral("№ ") + QString::number(*sheet) : QString());
        m_sheetCaption->setVisible(true);
    } else {
        m_sheetCaption->setVisible(false);
    }
    const MapColours colours = MapColours::fromSettings(openSettings(m_db));
    // The style captures the settings' colours read on this load and colours only column 2.
    m_pieces->setCellStyle([colours](const RecordSet& row, int column) -> std::pair<QColor, QColor> {
        if (column != 2)
            return {};
        const CellColours c = pieceCellColours(pieceKind(row), colours);
        return {c.background, c.text};
    });
    m_reloading = true;
    if (nbvrt == 0)
        m_pieces->clear();
    else
        m_pieces->setRows(piecesQuery(nbvrt, sheet, pieceFilter()).open(m_db));
    if (m_pieces->rowCount() > 0)
        m_piecesView->setCurrentIndex(m_pieces->index(0, 0));
    m_reloading = false;
}

void VariantBrowser::drawMap()
{
    m_reloading = true;
    // The filter goes back to "Все" before the switch check, so the map and the list behind it
    // show every piece of the sheet.
    m_filter->setCurrentIndex(int(PieceFilter::All));
    m_reloading = false;
    m_map->clearMap();
    m_mapLine->clear();
    m_mapKeys.clear();
    const std::optional<int> sheet = currentSheet();
    // With the switch off or no sheet, only the list is loaded and no map is drawn.
    if (!mapSwitchOn() || !sheet) {
        loadPieces();
        return;
    }
    loadPieces();   // the pieces of the sheet: what the map draws
    // The sheets' cursor is put back on the current sheet before its sizes are read, since other
    // reads may have moved it.
    m_sheets->moveTo(currentRow(m_sheetsView));
    const RecordSet& s = m_sheets->rows();
    const double g1 = s.d("G1"), g2 = s.d("G2");
    QVector<MapPiece> pieces;
    for (int r = 0; r < m_pieces->rowCount(); ++r) {
        m_pieces->moveTo(r);
        const MapPieceRow row = mapPieceFrom(m_pieces->rows());
        pieces.append(row.piece);
        // m_mapKeys keeps the same order as pieces, so the map's piece index finds its NBVDET in
        // onMapPieceClicked.
        m_mapKeys.append(row.nbvdet);
    }
    m_map->showSheet(g1, g2, pieces, MapColours::fromSettings(openSettings(m_db)));
    // Remnants are counted, and the rest of the pieces are reported as parts.
    const int remnants = int(std::count_if(pieces.begin(), pieces.end(), [](const MapPiece& p) { return p.remnant; }));
    m_mapLine->setText(sheetLine(s.i("NUM"), m_sheets->rowCount(), g1, g2, s.d("SDET"),
                                 int(pieces.size()) - remnants, remnants));
}

void VariantBrowser::updateUnplacedWarning()
{
    const int row = currentRow(m_sectionsView);
    // OSTDET of the current section is the count of unplaced pieces; at 0 or with no section the
    // button is hidden.
    const int count = m_sections->moveTo(row) ? m_sections->rows().i("OSTDET") : 0;
    m_unplacedButton->setText(unplacedWarning(count));
    m_unplacedButton->setVisible(count > 0);
}

void VariantBrowser::showUnplaced()
{
    // Unplaced pieces are listed on the section tab, where no sheet limits them.
    setView(SectionView);
    setPieceFilter(int(PieceFilter::Unplaced));
}

void VariantBrowser::loadBlockPanel()
{
    const int row = currentRow(m_piecesView);
    if (!m_pieces->moveTo(row) || !m_pieces->rows().b("CHBL")) {
        m_block->clear();
        m_blockPanel->setVisible(false);
        return;
    }
    const qint64 nbvdet = m_pieces->rows().i64("NBVDET");
    m_block->setRows(blockPartsQuery(currentSection(), nbvdet).open(m_db));
    m_blockPanel->setVisible(true);
}

void VariantBrowser::applyMapSwitchColumns()
{
    const bool on = mapSwitchOn();
    m_mapPanel->setVisible(on);
    m_map->setVisible(on);
    // With the map on, the piece list hides "Деталь №", "На листе №", "К-во" and "Примечание", and
    // the block list hides its last four columns.
    for (int c : {3, 5, 8, 9})
        m_piecesView->setColumnHidden(c, on);
    for (int c : {3, 4, 5, 6})
        m_blockView->setColumnHidden(c, on);
}

// -------------------------------------------------------- the user's moves

void VariantBrowser::setView(int v)
{
    m_reloading = true;
    // Any value other than SectionView opens the sheet tab.
    m_tabs->setCurrentIndex(v == SectionView ? SectionView : SheetView);
    m_reloading = false;
    // The section tab shows no map; the sheet tab gives the switch back as
    // the user left it.
    m_forcingSwitch = true;
    m_reloading = true;
    if (view() == SectionView) {
        m_mapSwitch->setChecked(false);
        m_mapSwitch->setEnabled(false);
    } else {
        m_mapSwitch->setEnabled(true);
        m_mapSwitch->setChecked(m_mapWanted);
    }
    m_reloading = false;
    m_forcingSwitch = false;
    loadPiecesOrMap();
}

void VariantBrowser::setPieceFilter(int filter)
{
    m_reloading = true;
    // Out-of-range filters are clamped to All..Unplaced.
    m_filter->setCurrentIndex(std::clamp(filter, 0, int(PieceFilter::Unplaced)));
    m_reloading = false;
    loadPieces();
    loadBlockPanel();
}

void VariantBrowser::clickSection(int row)
{
    m_reloading = true;
    m_sectionsView->setCurrentIndex(m_sections->index(row, 0));
    m_reloading = false;
    showPicture();
    if (m_sections->moveTo(row)) {
        const RecordSet& s = m_sections->rows();
        // A click shows the section's hint built from its method and its LKR and LREZ values.
        m_sectionsView->setToolTip(sectionHint(s.i("MTD"), s.d("LKR"), s.d("LREZ")));
    }
    loadSheets();
}

void VariantBrowser::keySection(int row)
{
    m_reloading = true;
    m_sectionsView->setCurrentIndex(m_sections->index(row, 0));
    m_reloading = false;
    if (m_sections->moveTo(row)) {
        // Only the methods of the sheet engines reach the hint from the
        // keyboard: not the linear one (3).
        const int mtd = m_sections->rows().i("MTD");
        // Methods 0, 1, 2 and 4 get a hint; any other method leaves the tooltip as it was.
        if ((mtd >= 0 && mtd <= 2) || mtd == 4)
            m_sectionsView->setToolTip(methodHint(mtd));
    }
    loadSheets();
}

void VariantBrowser::clickSheet(int row)
{
    // As moving to the sheet with the keyboard, but the piece filter goes
    // back to "Все" first.
    if (view() == SheetView) {
        m_reloading = true;
        m_filter->setCurrentIndex(int(PieceFilter::All));
        m_reloading = false;
    }
    keySheet(row);
}

void VariantBrowser::keySheet(int row)
{
    m_reloading = true;
    m_sheetsView->setCurrentIndex(m_sheets->index(row, 0));
    m_reloading = false;
    // On the section tab the piece list does not depend on the sheet, so nothing reloads.
    if (view() != SheetView)
        return;
    loadPiecesOrMap();
}

void VariantBrowser::clickPiece(int row)
{
    m_reloading = true;
    m_piecesView->setCurrentIndex(m_pieces->index(row, 0));
    m_reloading = false;
    m_piecesView->setToolTip(QString());
    // With the map shown, the tooltip gives the piece's X and Y to one decimal and the map
    // highlights the piece.
    if (view() == SheetView && mapSwitchOn() && m_pieces->moveTo(row)) {
        const RecordSet& p = m_pieces->rows();
        m_piecesView->setToolTip(QStringLiteral("X=") + fmt::number(p.d("XDET"), QStringLiteral("0.0")) +
                                 QStringLiteral(", Y=") + fmt::number(p.d("YDET"), QStringLiteral("0.0")));
        m_map->selectArea(mapPieceFrom(p).piece);
    }
    loadBlockPanel();
}

void VariantBrowser::onMapPieceClicked(int index)
{
    // Indices outside the keys read from the last map are ignored.
    if (index < 0 || index >= m_mapKeys.size())
        return;
    // findRow compares numerically and moves the pieces' cursor as it scans.
    const int row = m_pieces->findRow(QStringLiteral("NBVDET"), m_mapKeys[index]);
    if (row >= 0) {
        guarded([&] { clickPiece(row); });
        m_piecesView->scrollTo(m_pieces->index(row, 0));
    }
}

bool VariantBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_piecesView->viewport() && event->type() == QEvent::Wheel) {
        // Towards the user three rows forward, away one row back.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        const int rows = m_pieces->rowCount();
        if (delta != 0 && rows > 0) {
            const int now = currentRow(m_piecesView);
            // With row 5 current, turning towards the user gives 8 and away gives 4, clamped to
            // 0..rows-1; with no current row (-1) they give 2 and 0.
            const int next = std::clamp(delta < 0 ? now + 3 : now - 1, 0, rows - 1);
            m_reloading = true;
            // The current column is kept, or column 0 when none is current.
            m_piecesView->setCurrentIndex(m_pieces->index(next, m_piecesView->currentIndex().column() < 0
                                                                    ? 0
                                                                    : m_piecesView->currentIndex().column()));
            m_reloading = false;
        }
        // The wheel event is consumed on the viewport even when no row moves, so the view never
        // scrolls by itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace sarnelo
