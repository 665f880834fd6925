/*
 * A modal dialog that lists the RUNITS units of measure in a grid and adds or edits one at a time
 * in an inline panel below it. m_panel records whether the panel is closed, adding or editing.
 * While it is open, setPanelOpen disables the grid, the toolbar and the exit button, and the
 * toolbar slots also return early. Every database call goes through runGuarded. After a save, the
 * list is reread from RUNITS and the saved unit is selected again. m_rows holds the loaded rows
 * and is repositioned on the grid's current row before it is read.
 */
#include "UnitsDirectory.h"

#include "CardWidgets.h"
#include "DirectoryLogic.h"
#include "common/gui/WindowFit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo {

namespace {

// The column set is built once and shared by every directory window. It maps the RUNITS fields
// UID, UFNAME and UNAME to grid columns.
const QVector<RecordGridColumn>& unitColumns()
{
    static const QVector<RecordGridColumn> columns = {
        {QStringLiteral("UID"), QStringLiteral("ID"), QStringLiteral("int"), 50},
        {QStringLiteral("UFNAME"), QStringLiteral("Наименование"), {}, 250},
        {QStringLiteral("UNAME"), QStringLiteral("..."), {}, 90},
    };
    return columns;
}

} // namespace

UnitsDirectory::UnitsDirectory(const CardEnvironment& env, QWidget* parent) : QDialog(parent), m_env(env)
{
    buildUi();
}

UnitsDirectory::~UnitsDirectory() = default;

void UnitsDirectory::buildUi()
{
    setWindowTitle(QStringLiteral("Справочник единиц измерений"));
    setObjectName(QStringLiteral("UnitsDirectory"));
    auto* layout = new QVBoxLayout(this);
    m_toolbar = commandBar(this, {
        {"Добавить единицу измерения", "btnAddUnit", [this] { addUnit(); }},
        {"Изменить единицу измерения", "btnEditUnit", [this] { editUnit(); }},
        {"Удалить единицу измерениия", "btnDeleteUnit", [this] { removeUnit(); }},
    });
    layout->addWidget(m_toolbar);

    m_grid = new RecordGrid(unitColumns(), this);
    m_grid->setObjectName(QStringLiteral("gridUnits"));
    m_grid->setMinimumSize(420, 240);
    layout->addWidget(m_grid, 1);
    // A double click and Enter both open the current unit for editing, and Escape in the grid
    // leaves the directory.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editUnit(); });
    connect(m_grid, &RecordGrid::enterPressed, this, &UnitsDirectory::editUnit);
    connect(m_grid, &RecordGrid::escapePressed, this, &UnitsDirectory::exitDirectory);

    m_panelBox = new QGroupBox(QStringLiteral("Единица измерения"), this);
    m_panelBox->setObjectName(QStringLiteral("panelUnit"));
    auto* form = new QGridLayout(m_panelBox);
    m_fullName = new QLineEdit(m_panelBox);
    // The length limits keep typed names within 150 and 20 characters before saveUnit sees them.
    m_fullName->setMaxLength(150);
    m_shortName = new QLineEdit(m_panelBox);
    m_shortName->setMaxLength(20);
    m_fullName->setObjectName(QStringLiteral("edUnitName"));
    m_shortName->setObjectName(QStringLiteral("edUnitShort"));
    form->addWidget(new CaptionLabel(QStringLiteral("Название"), m_fullName), 0, 0);
    form->addWidget(m_fullName, 0, 1);
    form->addWidget(new CaptionLabel(QStringLiteral("Кратко"), m_shortName), 1, 0);
    form->addWidget(m_shortName, 1, 1);
    auto* panelButtons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Запись"), m_panelBox);
    auto* close = new QPushButton(QStringLiteral("Выход"), m_panelBox);
    save->setObjectName(QStringLiteral("btnUnitSave"));
    close->setObjectName(QStringLiteral("btnUnitPanelExit"));
    // Without this, a QDialog lets an auto-default button take Enter pressed in the name fields,
    // which would save or close the panel unexpectedly.
    save->setAutoDefault(false);
    close->setAutoDefault(false);
    panelButtons->addStretch();
    panelButtons->addWidget(save);
    panelButtons->addWidget(close);
    form->addLayout(panelButtons, 2, 0, 1, 2);
    layout->addWidget(m_panelBox);
    // The panel starts hidden. Only addUnit and editUnit show it, through setPanelOpen.
    m_panelBox->hide();
    connect(save, &QPushButton::clicked, this, &UnitsDirectory::savePanel);
    connect(close, &QPushButton::clicked, this, &UnitsDirectory::closePanel);

    m_exitButton = addExitButton(this, layout, "btnUnitsExit");
    connect(m_exitButton, &QPushButton::clicked, this, &UnitsDirectory::exitDirectory);
    resize(620, 400);
    keepOnScreen(this);
}

void UnitsDirectory::openDirectory()
{
    activate();
    exec();
}

void UnitsDirectory::activate()
{
    // Each opening starts with the panel closed and the list reread, so a panel or list left from
    // an earlier opening never shows.
    m_panel = PanelState::None;
    setPanelOpen(false);
    reload(0);
    m_grid->setFocus();
}

void UnitsDirectory::reload(int keepKey)
{
    runGuarded([&] {
        // The rows are reloaded before the grid is filled from them. editUnit and removeUnit read
        // m_rows by the grid's current row, so the two must come from the same load.
        m_rows = loadUnits(m_env.db);
        m_grid->fill(m_rows);
        m_grid->selectKey(m_rows, QStringLiteral("UID"), keepKey);
    });
}

void UnitsDirectory::setPanelOpen(bool open)
{
    // The panel and the list are exclusive: while one unit is being entered, the grid, the toolbar
    // and the exit button cannot be used.
    m_panelBox->setVisible(open);
    m_grid->setEnabled(!open);
    m_toolbar->setEnabled(!open);
    m_exitButton->setEnabled(!open);
}

void UnitsDirectory::addUnit()
{
    // A second add while the panel is already open is ignored, and the text being typed is kept.
    if (m_panel != PanelState::None)
        return;
    m_panel = PanelState::Adding;
    // m_editKey 0 is what saveUnit receives for a unit being added.
    m_editKey = 0;
    m_fullName->clear();
    m_shortName->clear();
    setPanelOpen(true);
    m_fullName->setFocus();
}

void UnitsDirectory::editUnit()
{
    // syncCurrent is expected to place m_rows on the grid's current row. When it returns false, as
    // with no current row, nothing opens.
    if (m_panel != PanelState::None || !m_grid->syncCurrent(m_rows))
        return;
    m_panel = PanelState::Editing;
    m_editKey = m_rows.i(QStringLiteral("UID"));
    m_fullName->setText(m_rows.str(QStringLiteral("UFNAME")));
    m_shortName->setText(m_rows.str(QStringLiteral("UNAME")));
    setPanelOpen(true);
    m_fullName->setFocus();
}

void UnitsDirectory::removeUnit()
{
    if (m_panel != PanelState::None || !m_grid->syncCurrent(m_rows))
        return;
    bool deleted = false;
    // The list is reread only when deleteUnit reports a deletion; otherwise the grid is left as it
    // was.
    runGuarded([&] { deleted = deleteUnit(m_env.db, m_rows); });
    if (deleted)
        reload(0);
}

void UnitsDirectory::savePanel()
{
    if (m_panel == PanelState::None)
        return;
    int key = m_editKey;
    // When runGuarded reports a failure, the method returns with the panel still open and the
    // typed names kept, so the user can correct them and save again.
    if (!runGuarded([&] { key = saveUnit(m_env.db, m_editKey, m_fullName->text(), m_shortName->text()); }))
        return;
    m_panel = PanelState::None;
    setPanelOpen(false);
    // The saved unit is selected in the reread list: the new key for an added unit, the same key
    // for an edited one.
    reload(key);
    m_grid->setFocus();
}

void UnitsDirectory::closePanel()
{
    m_panel = PanelState::None;
    setPanelOpen(false);
    m_grid->setFocus();
}

void UnitsDirectory::exitDirectory()
{
    // An open panel is closed first, so the next activate finds the state None and the controls
    // enabled.
    if (m_panel != PanelState::None)
        closePanel();
    // The base reject is called directly, because the overridden reject below routes back here and
    // would recurse.
    QDialog::reject();
}

void UnitsDirectory::reject()
{
    // Escape and the window's close button both come through here, so they close an open panel
    // just as the exit button does.
    exitDirectory();
}

} // namespace sarnelo
