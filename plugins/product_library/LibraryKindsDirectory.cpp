/*
 * Shows the RGRPI sheet-material kinds in a sortable grid with a texture preview beside it, and
 * lets the user add, edit and delete them through a form panel that stays hidden until needed. In
 * choosing mode the same dialog instead returns one row as a ReplacePanel::Kind. activate sets the
 * mode, drops any earlier choice and reloads; openDirectory and choose then run the dialog
 * modally. Before a row is read, the grid's current row is synced into m_rows, so each command
 * acts on the record under the cursor. Storing and deleting go through saveLibraryKind and
 * deleteLibraryKind, which make their own checks and ask their own questions.
 */
#include "LibraryKindsDirectory.h"

#include "common/DialogService.h"
#include "common/Format.h"
#include "main_window/cards/CardWidgets.h"
#include "main_window/cards/DirectoryLogic.h"
#include "common/gui/WindowFit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo::library {

namespace {
// Sort columns in the grid's column order. reload picks one with qAbs(m_sortIndex) - 1, clamped to
// 0..4, so an index of 0 still names TIP; orderByClause gets the signed index itself.
const char* const kSortFields[] = {"TIP", "TMAT", "MAT", "G3", "PICFILE"};
}

LibraryKindsDirectory::LibraryKindsDirectory(const CardEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env)
{
    setWindowTitle(QStringLiteral("Справочник  видов  листовых  материалов"));
    setObjectName(QStringLiteral("LibraryKindsDirectory"));
    resize(760, 520);
    keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);
    m_toolbar = commandBar(this, {{"Добавить", "addLibraryKind", [this] { addKind(); }},
                                  {"Изменить", "editLibraryKind", [this] { editKind(); }},
                                  {"Удалить", "removeLibraryKind", [this] { removeKind(); }}});
    layout->addWidget(m_toolbar);
    auto* middle = new QHBoxLayout;
    m_grid = new RecordGrid({{QStringLiteral("TIP"), QStringLiteral(".."), QString(), 28},
                             {QStringLiteral("TMAT"), QStringLiteral("Тип"), QString(), 120},
                             {QStringLiteral("MAT"), QStringLiteral("Материал"), QString(), 220},
                             {QStringLiteral("G3"), QStringLiteral("Толщина"), QStringLiteral("0.##"), 70},
                             {QStringLiteral("PICFILE"), QStringLiteral("Файл т екстуры"), QString(), 160}},
                            this);
    m_grid->setObjectName(QStringLiteral("libraryKindsGrid"));
    // Only the first column is redrawn: TIP 0 becomes an "x" and any other value a blank. editKind
    // and LibraryLogic apply the same TIP 0 test for "in use".
    m_grid->decorate = [](QTableWidgetItem* item, const RecordSet& row, int column) {
        if (column != 0)
            return;
        const bool inUse = row.i(QStringLiteral("TIP")) == 0;
        item->setText(inUse ? QStringLiteral("x") : QString());
        item->setForeground(Qt::blue);
        item->setTextAlignment(Qt::AlignCenter);
    };
    middle->addWidget(m_grid, 1);
    m_picture = new PictureBox(QSize(120, 120), this);
    middle->addWidget(m_picture, 0, Qt::AlignTop);
    layout->addLayout(middle, 1);

    m_panel = new QWidget(this);
    auto* form = new QGridLayout(m_panel);
    m_tmat = lineEdit(m_panel, 30, QStringLiteral("kindType"));
    m_mat = lineEdit(m_panel, 100, QStringLiteral("kindMaterial"));
    m_g3 = lineEdit(m_panel, 10, QStringLiteral("kindThickness"), 90);
    m_file = lineEdit(m_panel, 150, QStringLiteral("kindFile"));
    m_inUse = new QCheckBox(QStringLiteral("Есть детали и листы  данного вида  материала"), m_panel);
    auto* pick = new QPushButton(QStringLiteral("..."), m_panel);
    pick->setMaximumWidth(32);
    form->addWidget(new QLabel(QStringLiteral("Тип")), 0, 0);
    form->addWidget(m_tmat, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Материал")), 0, 2);
    form->addWidget(m_mat, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("Толщина")), 1, 0);
    form->addWidget(m_g3, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Файл")), 1, 2);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(pick);
    form->addLayout(fileRow, 1, 3);
    form->addWidget(m_inUse, 2, 0, 1, 3);
    auto* save = new QPushButton(QStringLiteral("Запись"), m_panel);
    save->setObjectName(QStringLiteral("saveLibraryKind"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), m_panel);
    form->addWidget(save, 2, 3, Qt::AlignRight);
    form->addWidget(cancel, 3, 3, Qt::AlignRight);
    layout->addWidget(m_panel);
    m_panel->hide();
    auto* exit = addExitButton(this, layout, "exitLibraryKinds");

    // The file dialog sits behind a replaceable function member. The button keeps only a non-empty
    // result, so cancelling the dialog leaves the field unchanged.
    pickTextureFile = [this] { return chooseTextureFile(this, m_env.libDir); };
    connect(pick, &QPushButton::clicked, this, [this] {
        const QString f = pickTextureFile();
        if (!f.isEmpty())
            m_file->setText(f);
    });
    connect(save, &QPushButton::clicked, this, &LibraryKindsDirectory::savePanel);
    connect(cancel, &QPushButton::clicked, m_panel, &QWidget::hide);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &LibraryKindsDirectory::sortBy);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showRowPicture(); });
    // In directory mode a double-click edits the row. In choosing mode it stores the row's kind
    // and accepts only when a row could be synced, so a double-click on no row leaves the dialog
    // open.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!m_choosing) {
            editKind();
            return;
        }
        m_chosen = currentKind();
        if (m_chosen)
            accept();
    });
}

void LibraryKindsDirectory::activate(bool choosing)
{
    m_choosing = choosing;
    // Cleared on every opening, so a choose() that ends through the exit button returns nothing
    // rather than an earlier choice.
    m_chosen.reset();
    m_toolbar->setVisible(!choosing);
    m_panel->hide();
    runGuarded([&] { reload(0); });
}

void LibraryKindsDirectory::openDirectory()
{
    activate(false);
    exec();
}

std::optional<ReplacePanel::Kind> LibraryKindsDirectory::choose()
{
    activate(true);
    exec();
    // Only the double-click path fills m_chosen; rejecting leaves it empty.
    return m_chosen;
}

void LibraryKindsDirectory::reload(int keepKey)
{
    m_rows = m_env.db.select(QStringLiteral("select * from RGRPI") +
                             orderByClause(QLatin1String(kSortFields[qBound(0, qAbs(m_sortIndex) - 1, 4)]),
                                           m_sortIndex));
    m_grid->fill(m_rows);
    // A keepKey of 0 selects nothing in particular. After a save, the stored NBGRPI row is
    // selected again.
    if (keepKey)
        m_grid->selectKey(m_rows, QStringLiteral("NBGRPI"), keepKey);
    showRowPicture();
}

void LibraryKindsDirectory::sortBy(int column)
{
    m_sortIndex = nextSortIndex(m_sortIndex, column + 1);
    runGuarded([&] { reload(0); });
}

std::optional<ReplacePanel::Kind> LibraryKindsDirectory::currentKind()
{
    // Yields nothing when the grid has no current row. Otherwise it returns the row's type,
    // material and picture file, with G3 as a double.
    if (!m_grid->syncCurrent(m_rows))
        return std::nullopt;
    return ReplacePanel::Kind{m_rows.str(QStringLiteral("TMAT")), m_rows.str(QStringLiteral("MAT")),
                              m_rows.str(QStringLiteral("PICFILE")), m_rows.d(QStringLiteral("G3"))};
}

void LibraryKindsDirectory::showRowPicture()
{
    const auto k = currentKind();
    // With no current row, an empty file name goes to texturePath.
    m_picture->showFile(texturePath(m_env, k ? k->picFile : QString()));
}

void LibraryKindsDirectory::addKind()
{
    // Key 0 makes saveLibraryKind append a new row. The thickness starts at "0", which
    // saveLibraryKind refuses (it requires g3 > 0), so the user must enter one.
    m_editKey = 0;
    for (QLineEdit* e : {m_tmat, m_mat, m_file})
        e->clear();
    m_g3->setText(QStringLiteral("0"));
    m_inUse->setChecked(false);
    for (QLineEdit* e : {m_tmat, m_mat, m_g3})
        e->setEnabled(true);
    m_panel->show();
    m_tmat->setFocus();
}

void LibraryKindsDirectory::editKind()
{
    if (!m_grid->syncCurrent(m_rows))
        return;
    m_editKey = m_rows.i(QStringLiteral("NBGRPI"));
    m_tmat->setText(m_rows.str(QStringLiteral("TMAT")));
    m_mat->setText(m_rows.str(QStringLiteral("MAT")));
    m_g3->setText(fmt::thickness(m_rows.d(QStringLiteral("G3"))));
    m_file->setText(m_rows.str(QStringLiteral("PICFILE")));
    const bool inUse = m_rows.i(QStringLiteral("TIP")) == 0;
    m_inUse->setChecked(inUse);
    // The kind of parts that exist keeps its type, material and thickness.
    for (QLineEdit* e : {m_tmat, m_mat, m_g3})
        e->setEnabled(!inUse);
    m_panel->show();
}

void LibraryKindsDirectory::savePanel()
{
    int key = 0;
    std::optional<QString> refusal;
    // Only the file name is trimmed here; saveLibraryKind trims type and material itself and
    // parses the thickness text.
    const LibraryKindDraft d{m_tmat->text(), m_mat->text(), m_g3->text(), m_file->text().trimmed(),
                             m_inUse->isChecked()};
    // When the guarded call reports failure, the panel stays open as it is.
    if (!runGuarded([&] { refusal = saveLibraryKind(m_env.db, m_editKey, d, &key); }))
        return;
    // A refusal, such as bad parameters, is shown and the panel stays open for correction.
    if (refusal) {
        DialogService::current().message(*refusal);
        return;
    }
    m_panel->hide();
    runGuarded([&] { reload(key); });
}

void LibraryKindsDirectory::removeKind()
{
    if (!m_grid->syncCurrent(m_rows))
        return;
    const int key = m_rows.i(QStringLiteral("NBGRPI"));
    bool deleted = false;
    // deleteLibraryKind refuses kinds in use and asks before deleting. The grid is reloaded only
    // when a row was actually removed.
    runGuarded([&] { deleted = deleteLibraryKind(m_env.db, key); });
    if (deleted)
        runGuarded([&] { reload(0); });
}

} // namespace sarnelo::library
