/*
 * Runs the material-kind directory as a modal dialog. From the main window it serves upkeep; when
 * opened to choose a kind, it is retitled and its toolbar hidden. Rows come from kindsSql with the
 * current sort field and signed index; they are filled into the grid and reselected by NBGRP, and
 * the grid's current row drives the texture picture. Add and edit go through an inline panel:
 * panelFrom loads it from a KindDraft, panelDraft reads it back, and saveKind validates and writes
 * it. Header clicks change the sort through nextSortIndex, and every opening and exit resets it. A
 * choice sets m_mode to Chosen before accept; every other way out passes exitDirectory.
 */
#include "KindsDirectory.h"

#include "CardWidgets.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/gui/WindowFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace sarnelo {

namespace {

// Column 0 is the TIP mark painted by decorate and UseMarkDelegate; sortByColumn and paintHeader
// take the field for a header index from this same list, built once and shared.
const QVector<RecordGridColumn>& kindColumns()
{
    static const QVector<RecordGridColumn> columns = {
        {QStringLiteral("TIP"), QStringLiteral(".."), {}, 28},
        {QStringLiteral("TMAT"), QStringLiteral("Тип"), {}, 120},
        {QStringLiteral("MAT"), QStringLiteral("Материал"), {}, 220},
        {QStringLiteral("G3"), QStringLiteral("Толщина"), QStringLiteral("0.##"), 70},
        {QStringLiteral("PICFILE"), QStringLiteral("Файл текстуры"), {}, 160},
    };
    return columns;
}

// The in-use mark: blue, white on the selected row.
class UseMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Setting both Text and HighlightedText makes the mark blue on plain rows and white on the
    // selected row, whatever the style would otherwise use.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor colour = (option->state & QStyle::State_Selected) ? QColor(Qt::white) : QColor(Qt::blue);
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, colour);
    }
};

// activate switches between these two titles by mode.
const char* const kDirectoryCaption = "Справочник  видов  листовых  материалов";
const char* const kChooseCaption = "Добавить материал из списка";

} // namespace

KindsDirectory::KindsDirectory(const CardEnvironment& env, QWidget* parent) : QDialog(parent), m_env(env)
{
    // Set before buildUi; the file button and the picture click read pickTextureFile only when
    // used, so a replacement assigned later takes effect.
    pickTextureFile = [this] { return chooseFile(); };
    buildUi();
}

KindsDirectory::~KindsDirectory() = default;

void KindsDirectory::buildUi()
{
    setWindowTitle(QString::fromUtf8(kDirectoryCaption));
setObjectName(QStringLiteral("KindsDirectory"));
    auto* layout = new QVBoxLayout(this);

    m_toolbar = new QWidget(this);
    auto* tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    m_addButton = new QPushButton(QStringLiteral("Добавить вид материала"), m_toolbar);
    m_editButton = new QPushButton(QStringLiteral("Изменить вид материала"), m_toolbar);
    m_deleteButton = new QPushButton(QStringLiteral("Удалить вид материала"), m_toolbar);
    m_addButton->setObjectName(QStringLiteral("btnAddKind"));
    m_editButton->setObjectName(QStringLiteral("btnEditKind"));
    m_deleteButton->setObjectName(QStringLiteral("btnDeleteKind"));
    // Each tooltip repeats its button's text. With autoDefault off, no toolbar button becomes the
    // dialog's default for Enter, which the grid handles itself.
    for (QPushButton* b : {m_addButton, m_editButton, m_deleteButton}) {
        b->setToolTip(b->text());
        b->setAutoDefault(false);
        tools->addWidget(b);
    }
    tools->addStretch();
    layout->addWidget(m_toolbar);
    connect(m_addButton, &QPushButton::clicked, this, &KindsDirectory::addKind);
    connect(m_editButton, &QPushButton::clicked, this, &KindsDirectory::editKind);
    connect(m_deleteButton, &QPushButton::clicked, this, &KindsDirectory::removeKind);

    auto* middle = new QHBoxLayout;
    m_grid = new RecordGrid(kindColumns(), this);
    m_grid->setObjectName(QStringLiteral("gridKinds"));
    m_grid->setMinimumSize(620, 300);
    // Runs for each filled cell but touches only column 0. A row with TIP 0 gets the mark; any
    // other value leaves the cell blank.
    m_grid->decorate = [](QTableWidgetItem* item, const RecordSet& row, int column) {
        if (column != 0)
            return;
        // Kinds in use carry a blue "x"; the selection paints it white.
        item->setText(row.i(QStringLiteral("TIP")) == 0 ? QStringLiteral("x") : QString());
        item->setTextAlignment(Qt::AlignCenter);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    };
    // The delegate is parented to the grid, which owns and deletes it.
    m_grid->setItemDelegateForColumn(0, new UseMarkDelegate(m_grid));
    middle->addWidget(m_grid, 1);
    auto* pictureColumn = new QVBoxLayout;
    m_picture = new PictureBox(QSize(200, 150), this);
    m_picture->setObjectName(QStringLiteral("picKind"));
    m_picture->setToolTip(QStringLiteral("Выберите файл текстуры"));
    pictureColumn->addWidget(m_picture);
    pictureColumn->addWidget(new QLabel(QStringLiteral("Текстура материала"), this), 0, Qt::AlignHCenter);
    pictureColumn->addStretch();
    middle->addLayout(pictureColumn);
    layout->addLayout(middle, 1);

    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showRowPicture(); });
    // Double click and Enter both go to editKind, which in choosing mode makes the choice instead
    // of opening the panel.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editKind(); });
    connect(m_grid, &RecordGrid::enterPressed, this, &KindsDirectory::editKind);
    connect(m_grid, &RecordGrid::escapePressed, this, &KindsDirectory::exitDirectory);
    // The Delete key and the context menu both reach removeKind, which itself refuses outside
    // upkeep mode or while the panel is open.
    connect(m_grid, &RecordGrid::deletePressed, this, &KindsDirectory::removeKind);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &KindsDirectory::sortByColumn);
    // Clicking the picture sets the current row's texture directly, without the edit panel.
    connect(m_picture, &PictureBox::clicked, this, &KindsDirectory::pickPictureForRow);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // No menu while choosing, so a row cannot be deleted from the chooser.
        if (m_mode != Mode::Directory)
            return;
        QMenu menu(this);
        QAction* del = menu.addAction(QStringLiteral("Удалить вид материала"));
        del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        if (menu.exec(m_grid->viewport()->mapToGlobal(pos)) == del)
            removeKind();
    });

    // The edit panel.
    m_panelBox = new QGroupBox(QStringLiteral("Вид материала"), this);
    m_panelBox->setObjectName(QStringLiteral("panelKind"));
    auto* form = new QGridLayout(m_panelBox);
    m_type = new QLineEdit(m_panelBox);
    m_type->setMaxLength(30);
    m_material = new QLineEdit(m_panelBox);
    m_material->setMaxLength(100);
    m_thickness = new QLineEdit(m_panelBox);
    m_thickness->setMaxLength(10);
    m_file = new QLineEdit(m_panelBox);
    m_file->setMaxLength(150);
    m_fileButton = new QPushButton(QStringLiteral("..."), m_panelBox);
    m_fileButton->setFixedWidth(32);
    m_fileButton->setAutoDefault(false);
    m_unit = new QComboBox(m_panelBox);
    // Index 0 is area and index 1 linear, matching KindDraft::unit; updateKerfUnit relies on index
    // 1.
    m_unit->addItems({QString::fromUtf8(kUnitArea), QString::fromUtf8(kUnitLinear)});
    m_inUse = new QCheckBox(QStringLiteral("Есть детали и листы  данного вида  материала"), m_panelBox);
    m_ownSettings = new QCheckBox(QStringLiteral("Использовать индивидуальные  настройки раскроя"), m_panelBox);
    m_type->setObjectName(QStringLiteral("edKindType"));
    m_material->setObjectName(QStringLiteral("edKindMaterial"));
    m_thickness->setObjectName(QStringLiteral("edKindThickness"));
    m_file->setObjectName(QStringLiteral("edKindFile"));
    m_unit->setObjectName(QStringLiteral("cbKindUnit"));
    m_inUse->setObjectName(QStringLiteral("chKindInUse"));
    m_ownSettings->setObjectName(QStringLiteral("chKindOwnSettings"));

    form->addWidget(new CaptionLabel(QStringLiteral("Тип"), m_type), 0, 0);
    form->addWidget(m_type, 0, 1);
    form->addWidget(new CaptionLabel(QStringLiteral("Материал"), m_material), 0, 2);
    form->addWidget(m_material, 0, 3, 1, 2);
    form->addWidget(new CaptionLabel(QStringLiteral("Толщина"), m_thickness), 1, 0);
    form->addWidget(m_thickness, 1, 1);
    form->addWidget(new CaptionLabel(QStringLiteral("Файл"), m_file), 1, 2);
    form->addWidget(m_file, 1, 3);
    form->addWidget(m_fileButton, 1, 4);
    form->addWidget(new CaptionLabel(QStringLiteral("Единица измерения определения метода раскроя"), m_unit), 2, 0, 1, 3);
    form->addWidget(m_unit, 2, 3);
    form->addWidget(m_inUse, 3, 0, 1, 5);
    form->addWidget(m_ownSettings, 4, 0, 1, 5);

    m_settingsPanel = new QWidget(m_panelBox);
    auto* settings = new QHBoxLayout(m_settingsPanel);
    settings->setContentsMargins(20, 0, 0, 0);
    m_trim = new QLineEdit(m_settingsPanel);
    m_kerf = new QLineEdit(m_settingsPanel);
    m_trim->setObjectName(QStringLiteral("edKindTrim"));
    m_kerf->setObjectName(QStringLiteral("edKindKerf"));
    m_trim->setMaximumWidth(70);
    m_kerf->setMaximumWidth(70);
    m_kerfUnit = new QLabel(QStringLiteral("мм."), m_settingsPanel);
    m_kerfUnit->setObjectName(QStringLiteral("lbKerfUnit"));
    settings->addWidget(new CaptionLabel(QStringLiteral("Отход по краю листа"), m_trim));
    settings->addWidget(m_trim);
    settings->addWidget(new QLabel(QStringLiteral("мм."), m_settingsPanel));
    settings->addSpacing(20);
    settings->addWidget(new CaptionLabel(QStringLiteral("Ширина реза"), m_kerf));
    settings->addWidget(m_kerf);
    settings->addWidget(m_kerfUnit);
    settings->addStretch();
    form->addWidget(m_settingsPanel, 5, 0, 1, 5);

    auto* panelButtons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Запись"), m_panelBox);
    auto* close = new QPushButton(QStringLiteral("Выход"), m_panelBox);
    save->setObjectName(QStringLiteral("btnKindSave"));
    close->setObjectName(QStringLiteral("btnKindPanelExit"));
    save->setAutoDefault(false);
    close->setAutoDefault(false);
    panelButtons->addStretch();
    panelButtons->addWidget(save);
    panelButtons->addWidget(close);
    form->addLayout(panelButtons, 6, 0, 1, 5);
    layout->addWidget(m_panelBox);
    m_panelBox->hide();

    connect(save, &QPushButton::clicked, this, &KindsDirectory::savePanel);
    connect(close, &QPushButton::clicked, this, &KindsDirectory::closePanel);
    // Ticking the box shows the cutting settings at once, and unticking hides them.
    connect(m_ownSettings, &QCheckBox::toggled, m_settingsPanel, &QWidget::setVisible);
    // The kerf's unit label follows the unit choice.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] { updateKerfUnit(); });
    connect(m_fileButton, &QPushButton::clicked, this, [this] {
        const QString name = pickTextureFile ? pickTextureFile() : QString();
        if (name.isEmpty())
            return;
        m_file->setText(name);
        m_picture->showFile(texturePath(m_env, name));
    });

    m_exitButton = addExitButton(this, layout, "btnKindsExit");
    connect(m_exitButton, &QPushButton::clicked, this, &KindsDirectory::exitDirectory);
    resize(900, 520);
    keepOnScreen(this);
}

QString KindsDirectory::chooseFile()
{
    return chooseTextureFile(this, m_env.libDir);
}

void KindsDirectory::openDirectory()
{
    activate(Mode::Directory);
    exec();
}

std::optional<KindChoice> KindsDirectory::choose(int nbgrp)
{
    // nbgrp is the key to keep, so the caller's kind is selected when the window opens.
    activate(Mode::Choose, nbgrp);
    exec();
    if (m_mode != Mode::Chosen)
        return std::nullopt;
    // Read before the mode returns to Directory. accept did not reload, so the grid is still on
    // the chosen row.
    const std::optional<KindChoice> kind = currentKind();
    m_mode = Mode::Directory;
    return kind;
}

void KindsDirectory::activate(Mode mode, int nbgrp)
{
    m_mode = mode;
    // Each opening starts unsorted with plain column titles.
    m_sortField.clear();
    m_sortIndex = 0;
    paintHeader();
    setWindowTitle(QString::fromUtf8(mode == Mode::Choose ? kChooseCaption : kDirectoryCaption));
    // The add, edit and delete buttons show only in upkeep. In choosing mode, addKind, removeKind,
    // pickPictureForRow and the context menu also refuse through their own mode checks.
    m_toolbar->setVisible(mode == Mode::Directory);
    setPanelOpen(false);
    m_panel = PanelState::None;
    reload(nbgrp);
    m_grid->setFocus();
}

void KindsDirectory::reload(int keepKey)
{
    runGuarded([&] {
        // The sort field and signed index set by sortByColumn decide the ORDER BY of this select.
        m_rows = m_env.db.select(kindsSql(m_sortField, m_sortIndex));
        m_grid->fill(m_rows);
        m_grid->selectKey(m_rows, QStringLiteral("NBGRP"), keepKey);
    });
    showRowPicture();
}

std::optional<KindChoice> KindsDirectory::currentKind() const
{
    RecordSet rows = m_rows;
    if (!m_grid->syncCurrent(rows))
        return std::nullopt;
    return KindChoice{rows.str(QStringLiteral("TMAT")), rows.str(QStringLiteral("MAT")), rows.d(QStringLiteral("G3"))};
}

int KindsDirectory::currentKey() const
{
    // Works on a copy to stay const. It returns 0 when there is no current row, and sortByColumn
    // passes that on to reload as the key to keep.
    RecordSet rows = m_rows;
    if (!m_grid->syncCurrent(rows))
        return 0;
    return rows.i(QStringLiteral("NBGRP"));
}

void KindsDirectory::showRowPicture()
{
    QString file;
    if (m_grid->syncCurrent(m_rows))
        file = m_rows.str(QStringLiteral("PICFILE"));
    m_picture->showFile(texturePath(m_env, file));
}

void KindsDirectory::pickPictureForRow()
{
    // Acts only in upkeep, with the panel closed and a current row; an empty chooser result leaves
    // the row as it was.
    if (m_panel != PanelState::None || m_mode != Mode::Directory || !m_grid->syncCurrent(m_rows))
        return;
    const QString name = pickTextureFile ? pickTextureFile() : QString();
    if (name.isEmpty())
        return;
    // The key is taken before the write, so reload can reselect the same row after rereading it.
    const int key = m_rows.i(QStringLiteral("NBGRP"));
    runGuarded([&] {
        // Writes PICFILE on the current row and posts it inside the guard; the grid is reloaded
        // even if the write fails.
        m_rows.set(QStringLiteral("PICFILE"), name);
        m_rows.post();
    });
    reload(key);
}

void KindsDirectory::setPanelOpen(bool open)
{
    m_panelBox->setVisible(open);
    m_grid->setEnabled(!open);
    m_toolbar->setEnabled(!open);
    m_exitButton->setEnabled(!open);
}

void KindsDirectory::panelFrom(const KindDraft& d, bool identityEditable)
{
    m_type->setText(d.tmat);
    m_material->setText(d.mat);
    m_thickness->setText(d.g3Text);
    m_file->setText(d.picFile);
    m_unit->setCurrentIndex(d.unit);
    m_inUse->setChecked(d.inUse);
    m_ownSettings->setChecked(d.ownSettings);
    // Set directly because the settings panel starts visible while the box is unticked, and
    // toggled fires only on a change. Without this, a draft with ownSettings false would leave it
    // showing.
    m_settingsPanel->setVisible(d.ownSettings);
    m_trim->setText(d.trimText);
    m_kerf->setText(d.kerfText);
    // A kind in use keeps its identity: parts and sheets refer to it by it.
    m_type->setReadOnly(!identityEditable);
    m_material->setReadOnly(!identityEditable);
    m_thickness->setReadOnly(!identityEditable);
    // Called directly because currentIndexChanged fires only when setCurrentIndex actually changes
    // the index.
    updateKerfUnit();
}

KindDraft KindsDirectory::panelDraft() const
{
    // Holds only raw texts and choices; the numbers are parsed and checked in saveKind.
    KindDraft d;
    d.tmat = m_type->text();
    d.mat = m_material->text();
    d.g3Text = m_thickness->text();
    d.picFile = m_file->text();
    d.unit = m_unit->currentIndex();
    d.inUse = m_inUse->isChecked();
    d.ownSettings = m_ownSettings->isChecked();
    d.trimText = m_trim->text();
    d.kerfText = m_kerf->text();
    return d;
}

void KindsDirectory::updateKerfUnit()
{
    // Unit index 1 marks the kerf as not used; only the label changes, not the field.
    m_kerfUnit->setText(m_unit->currentIndex() == 1 ? QStringLiteral("мм. (не используется)") : QStringLiteral("мм."));
}

void KindsDirectory::addKind()
{
    // Adding works only in upkeep. The default draft gives thickness, trim and kerf "0", unit 0
    // and both boxes unticked, with the identity fields editable.
    if (m_mode != Mode::Directory || m_panel != PanelState::None)
        return;
    m_panel = PanelState::Adding;
    m_editKey = 0;
    panelFrom(KindDraft{}, true);
    // An empty name clears the preview for the new kind.
    m_picture->showFile(texturePath(m_env, QString()));
    setPanelOpen(true);
    m_type->setFocus();
}

void KindsDirectory::editKind()
{
    if (m_panel != PanelState::None || !m_grid->syncCurrent(m_rows))
        return;
    // In choosing mode this is the choice: Chosen survives accept, and choose then reads the
    // current row.
    if (m_mode == Mode::Choose) {
        m_mode = Mode::Chosen;
        accept();
        return;
    }
    m_panel = PanelState::Editing;
    m_editKey = m_rows.i(QStringLiteral("NBGRP"));
    // The identity fields stay editable only when TIP is 1. TIP 0 marks a kind in use, and any
    // other value locks them too.
    panelFrom(kindDraftFrom(m_rows), m_rows.i(QStringLiteral("TIP")) == 1);
    setPanelOpen(true);
    m_type->setFocus();
}

void KindsDirectory::removeKind()
{
    if (m_mode != Mode::Directory || m_panel != PanelState::None || !m_grid->syncCurrent(m_rows))
        return;
    bool deleted = false;
    // deleteKind refuses a kind in use and asks before deleting any other; it returns true only
    // when it deleted the row.
    runGuarded([&] { deleted = deleteKind(m_env.db, m_rows); });
    if (deleted)
        reload(0);
}

void KindsDirectory::savePanel()
{
    if (m_panel == PanelState::None)
        return;
    int key = m_editKey;
    std::optional<FieldProblem> problem;
    // With m_editKey 0 the row is appended, and saveKind puts the saved row's key into key. A
    // failed guard leaves the panel open.
    if (!runGuarded([&] { problem = saveKind(m_env.db, m_editKey, panelDraft(), &key); }))
        return;
    if (problem) {
        DialogService::current().message(problem->message);
        // Trim and kerf problems move focus to their field. Other refusals, such as a missing type
        // or a thickness not above 0, only show the message.
        if (problem->field == KindTrim)
            m_trim->setFocus();
        else if (problem->field == KindKerf)
            m_kerf->setFocus();
        return;
    }
    m_panel = PanelState::None;
    setPanelOpen(false);
    // Reloading on the saved key selects the row just saved, placed by the current sort.
    reload(key);
    m_grid->setFocus();
}

void KindsDirectory::closePanel()
{
    m_panel = PanelState::None;
    setPanelOpen(false);
    showRowPicture();
    m_grid->setFocus();
}

void KindsDirectory::exitDirectory()
{
    if (m_panel != PanelState::None)
        closePanel();
    // Leaving drops the sort so the next opening starts unsorted.
    m_sortField.clear();
    m_sortIndex = 0;
    paintHeader();
    m_mode = Mode::Directory;
    // Calls the base reject directly, because the override would call back here.
    QDialog::reject();
}

void KindsDirectory::reject()
{
    // Closing the window in any way other than a choice is "Выход"; an open
    // edit panel is closed without saving.
    exitDirectory();
}

void KindsDirectory::sortByColumn(int column)
{
    // Ignored while the panel is open and for header indices outside the column list.
    if (m_panel != PanelState::None || column < 0 || column >= kindColumns().size())
        return;
    // The key is taken before the reorder, so the same row stays current afterwards.
    const int key = currentKey();
    m_sortField = kindColumns()[column].field;
    // Example: from 0, clicking column 2 gives 2, ordering by MAT; clicking it again gives -2, MAT
    // DESC; then clicking column 3 gives 3, ascending on G3.
    m_sortIndex = nextSortIndex(m_sortIndex, column);
    paintHeader();
    reload(key);
}

void KindsDirectory::paintHeader()
{
    const QString sorted = m_sortField;
    // Only the title whose field equals the sort field turns white on blue; an empty sort field
    // leaves every title plain, and columns without a header item are skipped.
    for (int c = 0; c < kindColumns().size(); ++c) {
        QTableWidgetItem* title = m_grid->horizontalHeaderItem(c);
        if (!title)
            continue;
        const bool on = !sorted.isEmpty() && kindColumns()[c].field == sorted;
        title->setBackground(on ? QBrush(Qt::blue) : QBrush());
        title->setForeground(on ? QBrush(Qt::white) : QBrush());
    }
}

} // namespace sarnelo
