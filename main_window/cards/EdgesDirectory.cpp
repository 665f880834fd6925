/*
 * Runs the edge-band directory as a modal dialog with two uses: upkeep from the main window, and
 * choosing a band with side ticks for the part card. Every opening goes through activate, which
 * resets the panel and reloads rows from loadEdges into the grid; the grid's current row drives
 * the texture picture. Add and edit open an inline panel that locks the grid, toolbar and exit
 * button until Запись or Выход. Saving goes through saveEdge and then reloads the grid on the
 * saved key. A choice is recorded by setting m_mode to Chosen and accepting; every other way out
 * passes exitDirectory, which resets the mode to Upkeep.
 */
#include "EdgesDirectory.h"

#include "CardWidgets.h"
#include "DirectoryLogic.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/gui/WindowFit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo {

namespace {

// Built once on the first call and shared by every window; the order here is the grid's column
// order.
const QVector<RecordGridColumn>& edgeColumns()
{
    static const QVector<RecordGridColumn> columns = {
        {QStringLiteral("KrmName"), QStringLiteral("Наименование"), {}, 220},
        {QStringLiteral("G3"), QStringLiteral("Толщина"), QStringLiteral("0.0#"), 70},
        {QStringLiteral("PicFile"), QStringLiteral("Текстура"), {}, 160},
    };
    return columns;
}

} // namespace

EdgesDirectory::EdgesDirectory(const CardEnvironment& env, QWidget* parent) : QDialog(parent), m_env(env)
{
    // Set before buildUi; the file button's lambda reads pickTextureFile only when clicked, so a
    // replacement assigned later still takes effect.
    pickTextureFile = [this] { return chooseFile(); };
    buildUi();
}

EdgesDirectory::~EdgesDirectory() = default;

void EdgesDirectory::buildUi()
{
    setWindowTitle(QStringLiteral("Справочник кромочных материалов"));
    setObjectName(QStringLiteral("EdgesDirectory"));
    auto* layout = new QVBoxLayout(this);

    m_toolbar = commandBar(this, {
        {"Добавить кромочный материал", "btnAddEdge", [this] { addEdge(); }},
        {"Изменить кромочный материал", "btnEditEdge", [this] { editEdge(); }},
        {"Удалить кромочный материал", "btnDeleteEdge", [this] { removeEdge(); }},
    });
    layout->addWidget(m_toolbar);

    auto* middle = new QHBoxLayout;
    m_grid = new RecordGrid(edgeColumns(), this);
    m_grid->setObjectName(QStringLiteral("gridEdges"));
    m_grid->setMinimumSize(470, 280);
    middle->addWidget(m_grid, 1);
    auto* right = new QVBoxLayout;
    m_picture = new PictureBox(QSize(180, 130), this);
    m_picture->setObjectName(QStringLiteral("picEdge"));
    right->addWidget(m_picture);
    m_sidesBox = new QGroupBox(QStringLiteral("Стороны детали"), this);
    auto* sides = new QHBoxLayout(m_sidesBox);
    // Index i ticks side "BCDE"[i], so m_sides[0..3] hold B, C, D, E in the same order as the
    // sides array used by choose, sideTicks and setSideTicks.
    for (int i = 0; i < 4; ++i) {
        m_sides[i] = new QCheckBox(QString(QLatin1Char("BCDE"[i])), m_sidesBox);
        m_sides[i]->setObjectName(QStringLiteral("chSide") + QLatin1Char("BCDE"[i]));
        sides->addWidget(m_sides[i]);
    }
    right->addWidget(m_sidesBox);
    right->addStretch();
    middle->addLayout(right);
    layout->addLayout(middle, 1);

    // Following the current row keeps the picture on its texture. Double click and Enter share
    // gridDoubleClicked, which chooses or edits by mode, and Escape leaves through exitDirectory
    // like the exit button.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showRowPicture(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { gridDoubleClicked(); });
    connect(m_grid, &RecordGrid::enterPressed, this, &EdgesDirectory::gridDoubleClicked);
    connect(m_grid, &RecordGrid::escapePressed, this, &EdgesDirectory::exitDirectory);

    m_panelBox = new QGroupBox(QStringLiteral("Кромочный материал"), this);
    m_panelBox->setObjectName(QStringLiteral("panelEdge"));
    auto* form = new QGridLayout(m_panelBox);
    m_name = new QLineEdit(m_panelBox);
    m_name->setMaxLength(30);
    m_thickness = new QLineEdit(m_panelBox);
    m_thickness->setMaximumWidth(80);
    m_file = new QLineEdit(m_panelBox);
    m_file->setMaxLength(150);
    m_name->setObjectName(QStringLiteral("edEdgeName"));
    m_thickness->setObjectName(QStringLiteral("edEdgeThickness"));
    m_file->setObjectName(QStringLiteral("edEdgeFile"));
    auto* fileButton = new QPushButton(QStringLiteral("..."), m_panelBox);
    fileButton->setFixedWidth(32);
    fileButton->setAutoDefault(false);
    form->addWidget(new CaptionLabel(QStringLiteral("Название"), m_name), 0, 0);
    form->addWidget(m_name, 0, 1, 1, 3);
    form->addWidget(new CaptionLabel(QStringLiteral("Толщина "), m_thickness), 1, 0);
    form->addWidget(m_thickness, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("мм."), m_panelBox), 1, 2);
    form->addWidget(new CaptionLabel(QStringLiteral("Название файла текстуры"), m_file), 2, 0);
    form->addWidget(m_file, 2, 1, 1, 2);
    form->addWidget(fileButton, 2, 3);
    auto* panelButtons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Запись"), m_panelBox);
    auto* close = new QPushButton(QStringLiteral("Выход"), m_panelBox);
    save->setObjectName(QStringLiteral("btnEdgeSave"));
    close->setObjectName(QStringLiteral("btnEdgePanelExit"));
    save->setAutoDefault(false);
    close->setAutoDefault(false);
    panelButtons->addStretch();
    panelButtons->addWidget(save);
    panelButtons->addWidget(close);
    form->addLayout(panelButtons, 3, 0, 1, 4);
    form->setColumnStretch(1, 1);
    layout->addWidget(m_panelBox);
    // Hidden until addEdge or editEdge; setPanelOpen shows it and locks the rest of the window.
    m_panelBox->hide();
    connect(save, &QPushButton::clicked, this, &EdgesDirectory::savePanel);
    connect(close, &QPushButton::clicked, this, &EdgesDirectory::closePanel);
    connect(fileButton, &QPushButton::clicked, this, [this] {
        // An empty name means the chooser was cancelled or absent, and the field keeps its old
        // text; otherwise only the bare file name is stored, and the picture previews it through
        // texturePath.
        const QString name = pickTextureFile ? pickTextureFile() : QString();
        if (name.isEmpty())
            return;
        m_file->setText(name);
        m_picture->showFile(texturePath(m_env, name));
    });

    m_exitButton = addExitButton(this, layout, "btnEdgesExit");
    connect(m_exitButton, &QPushButton::clicked, this, &EdgesDirectory::exitDirectory);
    resize(720, 460);
    keepOnScreen(this);
}

QString EdgesDirectory::chooseFile()
{
    return chooseTextureFile(this, m_env.libDir);
}

void EdgesDirectory::openDirectory()
{
    activate(Mode::Upkeep);
    exec();
}

std::optional<EdgeChoice> EdgesDirectory::choose(std::array<bool, 4>& sides)
{
    // The ticks are set before activate, which reloads rows but leaves the check boxes alone, so
    // the part card's current sides show when the modal loop starts.
    setSideTicks(sides);
    activate(Mode::Choosing);
    exec();
    // Only gridDoubleClicked sets Chosen before accept. Exit, Escape and window close pass
    // exitDirectory, which sets Upkeep, so those return nothing and sides stays untouched.
    if (m_mode != Mode::Chosen)
        return std::nullopt;
    // Reset so the next opening does not start as already chosen. The grid still sits on the
    // chosen row because accept does not reload, so currentEdge reads that row.
    m_mode = Mode::Upkeep;
    sides = sideTicks();
    return currentEdge();
}

void EdgesDirectory::activate(Mode mode)
{
    m_mode = mode;
    m_panel = PanelState::None;
    setPanelOpen(false);
    m_sidesBox->setVisible(mode == Mode::Choosing);
    // Reloading on every opening picks up bands changed since the last one; the side box shows
    // only while choosing.
    reload(0);
    m_grid->setFocus();
}

std::array<bool, 4> EdgesDirectory::sideTicks() const
{
    std::array<bool, 4> out{};
    for (int i = 0; i < 4; ++i)
        out[i] = m_sides[i]->isChecked();
    return out;
}

void EdgesDirectory::setSideTicks(const std::array<bool, 4>& sides)
{
    for (int i = 0; i < 4; ++i)
        m_sides[i]->setChecked(sides[i]);
}

std::optional<EdgeChoice> EdgesDirectory::currentEdge() const
{
    // Works on a copy so this const method leaves m_rows as it is; when the grid cannot sync, for
    // example when it is empty, nothing is returned.
    RecordSet rows = m_rows;
    if (!m_grid->syncCurrent(rows))
        return std::nullopt;
    return EdgeChoice{rows.str(QStringLiteral("KrmName")), rows.d(QStringLiteral("G3"))};
}

void EdgesDirectory::reload(int keepKey)
{
    // runGuarded wraps the load, fill and selection; the picture is refreshed afterwards whether
    // or not they succeeded.
    runGuarded([&] {
        m_rows = loadEdges(m_env.db);
        m_grid->fill(m_rows);
        m_grid->selectKey(m_rows, QStringLiteral("NbKrm"), keepKey);
    });
    showRowPicture();
}

void EdgesDirectory::showRowPicture()
{
    QString file;
    // With no current row the file name stays empty, and the picture is shown for an empty name.
    if (m_grid->syncCurrent(m_rows))
        file = m_rows.str(QStringLiteral("PicFile"));
    m_picture->showFile(texturePath(m_env, file));
}

void EdgesDirectory::setPanelOpen(bool open)
{
    m_panelBox->setVisible(open);
    // While the panel is open only its Запись and Выход act, so the edited row and m_editKey
    // cannot change under it.
    m_grid->setEnabled(!open);
    m_toolbar->setEnabled(!open);
    m_exitButton->setEnabled(!open);
}

void EdgesDirectory::addEdge()
{
    if (m_panel != PanelState::None)
        return;
    m_panel = PanelState::Adding;
    // Key 0 tells saveEdge to append a new row.
    m_editKey = 0;
    m_name->clear();
    m_thickness->setText(QStringLiteral("0"));
    m_file->clear();
    setPanelOpen(true);
    m_name->setFocus();
}

void EdgesDirectory::editEdge()
{
    if (m_panel != PanelState::None || !m_grid->syncCurrent(m_rows))
        return;
    m_panel = PanelState::Editing;
    m_editKey = m_rows.i(QStringLiteral("NbKrm"));
    m_name->setText(m_rows.str(QStringLiteral("KrmName")));
    // The thickness enters the panel as text formatted with "0.#"; saveEdge parses it back and
    // refuses anything that is not a number.
    m_thickness->setText(fmt::number(m_rows.d(QStringLiteral("G3")), QStringLiteral("0.#")));
    m_file->setText(m_rows.str(QStringLiteral("PicFile")));
    m_picture->showFile(texturePath(m_env, m_file->text()));
    setPanelOpen(true);
    m_name->setFocus();
}

void EdgesDirectory::removeEdge()
{
    if (m_panel != PanelState::None || !m_grid->syncCurrent(m_rows))
        return;
    bool deleted = false;
    // deleteEdge returns true only when it deleted the row, and only then is the grid reloaded.
    runGuarded([&] { deleted = deleteEdge(m_env.db, m_rows); });
    if (deleted)
        reload(0);
}

void EdgesDirectory::savePanel()
{
    if (m_panel == PanelState::None)
        return;
    // Starts at the edited key; saveEdge writes the key of the row it saved, which for an appended
    // band is the new one.
    int key = m_editKey;
    std::optional<FieldProblem> problem;
    // A failed guarded call returns at once and leaves the panel open with its texts.
    if (!runGuarded([&] {
            problem = saveEdge(m_env.db, m_editKey, m_name->text(), m_thickness->text(), m_file->text(), &key);
        }))
        return;
    if (problem) {
        DialogService::current().message(problem->message);
        // A thickness that is not a number is the only refusal saveEdge documents, so focus goes
        // to that field.
        m_thickness->setFocus();
        return;
    }
    m_panel = PanelState::None;
    setPanelOpen(false);
    // Reloading on the saved key selects the row just written.
    reload(key);
    m_grid->setFocus();
}

void EdgesDirectory::closePanel()
{
    m_panel = PanelState::None;
    setPanelOpen(false);
    // The file chooser may have previewed another texture; this restores the current row's
    // picture.
    showRowPicture();
    m_grid->setFocus();
}

void EdgesDirectory::gridDoubleClicked()
{
    // In choosing mode, a double click or Enter picks the row instead of editing it; a grid with
    // no current row picks nothing.
    if (m_mode == Mode::Choosing) {
        if (!m_grid->syncCurrent(m_rows))
            return;
        m_mode = Mode::Chosen;
        accept();
        return;
    }
    editEdge();
}

void EdgesDirectory::exitDirectory()
{
    if (m_panel != PanelState::None)
        closePanel();
    m_mode = Mode::Upkeep;
    // Calls the base reject directly, because calling the override would come back here.
    QDialog::reject();
}

// Escape and the window's close button reach reject, so every exit passes exitDirectory and clears
// the choosing mode.
void EdgesDirectory::reject()
{
    exitDirectory();
}

} // namespace sarnelo
