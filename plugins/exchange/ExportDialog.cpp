/*
 * A dialog that exports the main window's lists to other programs' formats. With no variant (nbvr
 * 0) it shows a parts tab and a stock tab, filled under the caller's filters; with a variant it
 * shows only that variant's sections. The run button exports from the current tab into the folder
 * typed at the top, using the templates of the program's DB_SYS folder, and reports each file
 * written; it then reselects the grids. The constructor builds the pages before it touches their
 * button groups, and it fills the grids before it picks the default archive names, because those
 * names depend on the sections grid.
 */
#include "ExportDialog.h"

#include "VariantExport.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "database/Connection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sarnelo::exchange {

namespace {

// Pairs a record column with the header title shown for it in a grid.
struct GridColumn {
    const char* column;
    const char* title;
};

// Grids are read-only, select whole rows one at a time and have a fixed row height.
QTableWidget* makeGrid(QWidget* parent)
{
    auto* g = new QTableWidget(parent);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    return g;
}

// Clears the grid, headers included, and sizes its rows from rs.count(), then walks the records
// from the first. Values typed Double, Int or LongLong are shown through fmt::shortest and aligned
// right; every other value is shown as text.
void fillGrid(QTableWidget* g, RecordSet& rs, const QVector<GridColumn>& cols)
{
    g->clear();
    g->setColumnCount(cols.size());
    QStringList titles;
    for (const GridColumn& c : cols)
        titles << QString::fromUtf8(c.title);
    g->setHorizontalHeaderLabels(titles);
    g->setRowCount(rs.count());
    int row = 0;
    // The row counter moves with rs.next, so each record lands on its own grid row.
    for (rs.first(); !rs.eof(); rs.next(), ++row) {
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = rs.value(QString::fromLatin1(cols[i].column));
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                                v.typeId() == QMetaType::LongLong;
            auto* item = new QTableWidgetItem(number ? fmt::shortest(v.toDouble()) : v.toString());
            if (number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(row, i, item);
        }
    }
    g->resizeColumnsToContents();
    // Selecting the first row gives runExport a current order even when the user never clicks the
    // grid.
    if (rs.count() > 0)
        g->selectRow(0);
}

// An edit between two fixed texts: "V" [name] ".DBF".
QWidget* framedEdit(const QString& before, QLineEdit* edit, const QString& after, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    // The left margin of 24 indents the edit under the check box placed above it.
    l->setContentsMargins(24, 0, 0, 0);
    l->addWidget(new QLabel(before, w));
    l->addWidget(edit, 1);
    l->addWidget(new QLabel(after, w));
    return w;
}

} // namespace

ExportDialog::ExportDialog(const Database& db, ExportArguments args, QWidget* parent)
    : QDialog(parent), m_db(db), m_args(std::move(args)), m_templates(templateDir(m_args.progDir))
{
    setWindowTitle(QStringLiteral("Экспорт  данных в другие форматы "));
    resize(860, 600);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Каталог"), this));
    m_dir = new QLineEdit(this);
    top->addWidget(m_dir, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setFixedWidth(32);
    top->addWidget(browse);
    layout->addLayout(top);
    connect(browse, &QPushButton::clicked, this, &ExportDialog::chooseDirectory);

    m_pages = new QTabWidget(this);
    m_partsPage = buildPartsPage();
    m_variantPage = buildVariantPage();
    m_stockPage = buildStockPage();
    // Only the tabs for the mode are added; the other pages stay hidden children. runExport tells
    // the tabs apart by comparing the current widget with all three page pointers.
    if (m_args.nbvr == 0) {
        m_pages->addTab(m_partsPage, QStringLiteral("Экспорт деталей"));
        m_pages->addTab(m_stockPage, QStringLiteral("Экспорт материалов"));
        m_variantPage->hide();
    } else {
        m_pages->addTab(m_variantPage, QStringLiteral("Вариант"));
        m_partsPage->hide();
        m_stockPage->hide();
    }
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* run = new QPushButton(QStringLiteral("Запуск экспорта"), this);
    auto* close = new QPushButton(QStringLiteral("Выход"), this);
    buttons->addWidget(run);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // A DbError is shown with the extra text that the file was not exported; a table error is
    // shown with its own message. Either way the run stops before the grids are reselected.
    connect(run, &QPushButton::clicked, this, [this] {
        // A file or table error ends the run with its message, as a general error box.
        try {
            runExport();
        } catch (const DbError& e) {
            DialogService::current().error(databaseErrorText(e.message(), QStringLiteral("файл не выгружен")));
        } catch (const dbf::DbfError& e) {
            DialogService::current().error(e.message());
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Activation: the Reidet format, the first note choice, the lists and the
    // default export folder.
    selectFormat(PartFormat::Reidet);
    // selectFormat(Reidet) leaves the note choice alone while no note is checked, so the first
    // choice is checked here explicitly.
    m_notes->button(int(NoteChoice::OrderAndNumber))->setChecked(true);
    reselect();
    RecordSet cnf = openSettings(m_db);
    m_dir->setText(cnf.str("ExpPath"));
    // Default archive names apply only to a variant with at least one section. The name is made
    // from today's date and the first section's VNAME, and only an edit still holding "NONAME" is
    // replaced.
    if (m_args.nbvr != 0 && m_sectionsGrid->rowCount() > 0) {
        RecordSet s = selectSections(m_db, m_args.nbvr, m_args.nbvrt);
        s.first();
        const QString name = defaultArchiveName(QDate::currentDate(), s.str("VNAME"));
        for (QLineEdit* e : {m_archiveName, m_statisticsName})
            if (e->text() == QLatin1String("NONAME"))
                e->setText(name);
    }
}

QWidget* ExportDialog::buildPartsPage()
{
    auto* page = new QWidget(this);
    auto* l = new QGridLayout(page);
    m_partsGrid = makeGrid(page);
    l->addWidget(m_partsGrid, 0, 0, 1, 2);

    auto* formats = new QGroupBox(QStringLiteral("Формат файла экспорта "), page);
    auto* fl = new QVBoxLayout(formats);
    // Each button's id is its PartFormat value, so format() turns checkedId back into a format.
    m_formats = new QButtonGroup(this);
    for (PartFormat f : {PartFormat::Cutting194, PartFormat::Cutting200, PartFormat::Astra, PartFormat::BestCut,
                         PartFormat::Reidet}) {
        auto* b = new QRadioButton(formatCaption(f), formats);
        m_formats->addButton(b, int(f));
        fl->addWidget(b);
    }
    l->addWidget(formats, 1, 0);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Файл экспорта в другие форматы "), page));
    m_partsFile = new QLineEdit(page);
    right->addWidget(m_partsFile);
    auto* notes = new QGroupBox(QStringLiteral("Примечание"), page);
    auto* nl = new QVBoxLayout(notes);
    m_notes = new QButtonGroup(this);
    const QString noteTexts[3] = {QStringLiteral("Номер заказа и номер детали в заказе"),
                                  QStringLiteral("Наименование вида материала"),
                                  QStringLiteral("Примечание и номер заказа")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(noteTexts[i], notes);
        // The ids 0 to 2 double as NoteChoice values, which note() relies on.
        m_notes->addButton(b, i);
        nl->addWidget(b);
    }
    right->addWidget(notes);
    right->addStretch(1);
    l->addLayout(right, 1, 1);
    l->setRowStretch(0, 1);

    // A click on a format replaces the file name and may change the note choice.
    connect(m_formats, &QButtonGroup::idClicked, this, [this](int id) { selectFormat(PartFormat(id)); });
    return page;
}

QWidget* ExportDialog::buildVariantPage()
{
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    m_sectionsGrid = makeGrid(page);
    l->addWidget(m_sectionsGrid, 1);
    m_archive = new QCheckBox(QStringLiteral("Подготовить DBF файл архива варианта раскроя"), page);
    m_archive->setChecked(true);
    l->addWidget(m_archive);
    // "NONAME" marks a name the constructor may replace with the variant's default.
    m_archiveName = new QLineEdit(QStringLiteral("NONAME"), page);
    l->addWidget(framedEdit(QStringLiteral("V"), m_archiveName, QStringLiteral(".DBF"), page));
    m_statistics = new QCheckBox(QStringLiteral("Подготовить DBF файл статистики по варианту  раскроя"), page);
    m_statistics->setChecked(true);
    l->addWidget(m_statistics);
    m_statisticsName = new QLineEdit(QStringLiteral("NONAME"), page);
    l->addWidget(framedEdit(QStringLiteral("S"), m_statisticsName, QStringLiteral(".DBF"), page));
    return page;
}

QWidget* ExportDialog::buildStockPage()
{
    auto* page = new QWidget(this);
    auto* l = new QGridLayout(page);
    m_stockGrid = makeGrid(page);
    l->addWidget(m_stockGrid, 0, 0, 1, 2);
    m_stockSheets = new QCheckBox(QStringLiteral("Подготовка DBF файла экспорта материалов"), page);
    m_stockSheets->setChecked(true);
    // Both stock exports start checked, with fixed default file names.
    m_stockSheetsFile = new QLineEdit(QStringLiteral("Reilst.dbf"), page);
    m_stockStatistics = new QCheckBox(QStringLiteral("Подготовка DBF файла статистики материалов"), page);
    m_stockStatistics->setChecked(true);
    m_stockStatisticsFile = new QLineEdit(QStringLiteral("Reilstst.dbf"), page);
    auto* left = new QVBoxLayout;
    left->addWidget(m_stockSheets);
    left->addWidget(m_stockSheetsFile);
    left->addWidget(m_stockStatistics);
    left->addWidget(m_stockStatisticsFile);
    left->addStretch(1);
    l->addLayout(left, 1, 0);
    auto* add = new QGroupBox(QStringLiteral("Добавлять в примечание"), page);
    auto* al = new QVBoxLayout(add);
    m_cellInNote = new QCheckBox(QStringLiteral("Номер ячейки хранения"), add);
    m_primInNote = new QCheckBox(QStringLiteral("Примечание"), add);
    al->addWidget(m_cellInNote);
    al->addWidget(m_primInNote);
    l->addWidget(add, 1, 1);
    l->setRowStretch(0, 1);
    return page;
}

void ExportDialog::selectFormat(PartFormat f)
{
    m_formats->button(int(f))->setChecked(true);
    // Any file name the user typed is replaced by the format's default whenever the format
    // changes.
    m_partsFile->setText(formatFileName(f));
    // Unless the format is Reidet with no note yet checked, the note follows formatNoteChoice for
    // the current note. When that choice has no button, the checked note stays as it was.
    if (m_notes->checkedId() >= 0 || f != PartFormat::Reidet)
        if (auto* b = m_notes->button(int(formatNoteChoice(f, note()))))
            b->setChecked(true);
}

PartFormat ExportDialog::format() const
{
    // This relies on a format button being checked, which the constructor does through
    // selectFormat.
    return PartFormat(m_formats->checkedId());
}

NoteChoice ExportDialog::note() const
{
    // With no note checked, the first choice applies.
    return m_notes->checkedId() < 0 ? NoteChoice::OrderAndNumber : NoteChoice(m_notes->checkedId());
}

void ExportDialog::reselect()
{
    // OV is read from the settings each time, so a change of list in the settings shows up on the
    // next reselect.
    const int ov = settingsOv(m_db);
    if (m_args.nbvr == 0) {
        RecordSet parts = selectParts(m_db, ov, m_args.filters);
        fillGrid(m_partsGrid, parts,
                 {{"CUSTNUM", "Заказ"}, {"NP", "№"}, {"G1", "Длина"}, {"G2", "Ширина"}, {"CNT", "Кол-во"},
                  {"TMAT", "Тип"}, {"MAT", "Материал"}, {"G3", "Толщина"}, {"PRIM", "Примечание"}});
        RecordSet stock = selectStock(m_db, ov, m_args.filters);
        fillGrid(m_stockGrid, stock,
                 {{"NLS", "№ листа"}, {"G1", "Длина"}, {"G2", "Ширина"}, {"CNT", "Кол-во"}, {"TMAT", "Тип"},
                  {"MAT", "Материал"}, {"G3", "Толщина"}, {"NUMCELL", "Ячейка"}, {"PRIM", "Примечание"}});
    } else {
        RecordSet sections = selectSections(m_db, m_args.nbvr, m_args.nbvrt);
        fillGrid(m_sectionsGrid, sections,
                 {{"VNAME", "Вариант"}, {"TMAT", "Тип"}, {"MAT", "Материал"}, {"G3", "Толщина"},
                  {"ISPLST", "Листов"}, {"OSTDET", "Неразмещено"}});
    }
}

void ExportDialog::chooseDirectory()
{
    QFileDialog picker(this, QStringLiteral("Каталог"), m_dir->text());
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly, true);
    picker.setLabelText(QFileDialog::Accept, QStringLiteral("Выбрать"));
    picker.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
    // A cancelled picker leaves the folder edit as it was; a chosen folder is written with the
    // platform's separators.
    if (picker.exec() == QDialog::Accepted && !picker.selectedFiles().isEmpty())
        m_dir->setText(QDir::toNativeSeparators(picker.selectedFiles().first()));
}

QString ExportDialog::target(const QString& file) const
{
    return targetPath(m_dir->text(), file);
}

void ExportDialog::runExport()
{
    const QString dir = m_dir->text();
    // mkpath also succeeds when the folder already exists. An empty or uncreatable folder gets an
    // error box, and nothing is written.
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        DialogService::current().error(
            QStringLiteral("Невозможно создать каталог для формирования файлов экспорта ") + QDir::toNativeSeparators(dir) +
            QStringLiteral(" Проверьте правильность настройки каталога для экспорта в режиме: ПАРАМЕТРЫ, ПРОГРАММНЫЕ "
                           "НАСТРОЙКИ(главное меню программы Сарнело)"));
        return;
    }
    const int ov = settingsOv(m_db);
    QWidget* page = m_pages->currentWidget();
    if (page == m_partsPage) {
        // The lists are selected again from the database rather than read from the grids, so the
        // export matches the data at run time.
        RecordSet parts = selectParts(m_db, ov, m_args.filters);
        RecordSet stock = selectStock(m_db, ov, m_args.filters);
        const int row = m_partsGrid->currentRow();
        // Column 0 is CUSTNUM in the parts grid, so this is the selected row's order; it is empty
        // when no row is selected.
        const QString currentOrder =
            row >= 0 && m_partsGrid->item(row, 0) ? m_partsGrid->item(row, 0)->text() : QString();
        const QString path = target(m_partsFile->text());
        writePartExport(format(), m_db, parts, stock, note(), currentOrder, m_templates, path);
        DialogService::current().message(partExportMessage(format(), path));
    } else if (page == m_stockPage) {
        // The two stock files are independent: each checked one is written and reported on its
        // own.
        if (m_stockSheets->isChecked()) {
            RecordSet stock = selectStock(m_db, ov, m_args.filters);
            const QString path = target(m_stockSheetsFile->text());
            writeStockSheets(stock, m_cellInNote->isChecked(), m_primInNote->isChecked(), m_templates, path);
            DialogService::current().message(stockSheetsMessage(path));
        }
        if (m_stockStatistics->isChecked()) {
            const QString path = target(m_stockStatisticsFile->text());
            writeStockStatistics(m_db, m_args.filters, m_templates, path);
            DialogService::current().message(statisticsMessage(path));
        }
    } else if (page == m_variantPage) {
        const QList<qint64> sections = sectionIds(m_db, m_args.nbvr, m_args.nbvrt);
        if (m_archive->isChecked()) {
            ArchiveRequest r;
            r.nbvr = m_args.nbvr;
            r.sections = sections;
            r.targetDir = dir;
            r.name = m_archiveName->text();
            r.dbDir = m_args.dbDir;
            r.templateFolder = m_templates;
            const ArchiveOutcome out = exportVariantArchive(m_db, r);
            // A refused archive ends the run without statistics and without reselecting the grids.
            if (out == ArchiveOutcome::Refused)
                return;
            // When the archive is handed over, statistics are switched off and the dialog closes
            // as accepted.
            if (out == ArchiveOutcome::HandedOver) {
                m_statistics->setChecked(false);
                accept();
                return;
            }
        }
        if (m_statistics->isChecked())
            exportVariantStatistics(m_db, sections, dir, m_statisticsName->text(), m_templates);
    }
    // The grids are refreshed only after a run that reaches the end; an early return or a caught
    // exception skips this.
    reselect();
}

} // namespace sarnelo::exchange
