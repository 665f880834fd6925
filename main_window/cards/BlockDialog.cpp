/*
 * Runs the block dialog, where a block row, identified by its key, gathers single parts of its
 * material and thickness, which are placed and drawn to scale. activate copies the request into
 * m_block, reads the card settings and loads both grids and the picture. Each command (attach,
 * detach, placing, numbering) calls a BlockLogic function that writes to the database at once,
 * then reloads the candidates and redraws. m_members and m_candidates carry a record cursor that
 * syncCurrent aligns with the grid's current row before each action. m_lastRect remembers the
 * outlined member so the next selection can erase it.
 */
#include "BlockDialog.h"

#include "CardWidgets.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "variants/SheetPainter.h"
#include "common/gui/WindowFit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace sarnelo {

namespace {

// The size of the block picture in pixels.
constexpr int kPictureW = 440;
// drawBlock scales the block into this fixed picture through SheetGeometry.
constexpr int kPictureH = 330;

// Each column gives a field, caption, number format and width. The X caption shows DBY and the Y
// caption shows DBX, the same pairing blockPieces and selectMember use: DBY runs along the length
// G1 and DBX across the width G2.
const QVector<RecordGridColumn>& memberColumns()
{
    static const QVector<RecordGridColumn> columns = {
        {QStringLiteral("CUSTNUM"), QStringLiteral("Заказ №"), {}, 70},
        {QStringLiteral("NP"), QStringLiteral("Деталь №"), QStringLiteral("0.###"), 74},
        {QStringLiteral("G1"), QStringLiteral("Длина"), QStringLiteral("0.00"), 65},
        {QStringLiteral("G2"), QStringLiteral("Ширина"), QStringLiteral("0.00"), 65},
        {QStringLiteral("DBY"), QStringLiteral("X"), QStringLiteral("0.#"), 50},
        {QStringLiteral("DBX"), QStringLiteral("Y"), QStringLiteral("0.#"), 50},
        {QStringLiteral("PRIM"), QStringLiteral("Примечание"), {}, 120},
    };
    return columns;
}

// Candidates show CNT because only rows with a count of 1 can be attached.
const QVector<RecordGridColumn>& candidateColumns()
{
    static const QVector<RecordGridColumn> columns = {
        {QStringLiteral("CUSTNUM"), QStringLiteral("Заказ №"), {}, 70},
        {QStringLiteral("NP"), QStringLiteral("Деталь №"), QStringLiteral("0.###"), 74},
        {QStringLiteral("G1"), QStringLiteral("Длина"), QStringLiteral("0.00"), 65},
        {QStringLiteral("G2"), QStringLiteral("Ширина"), QStringLiteral("0.00"), 65},
        {QStringLiteral("CNT"), QStringLiteral("Кол-во"), QStringLiteral("int"), 50},
        {QStringLiteral("PRIM"), QStringLiteral("Примечание"), {}, 120},
    };
    return columns;
}

// Turning autoDefault off keeps Enter in the number or coordinate fields from pressing a button,
// which a QDialog otherwise does for its auto-default push buttons.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

BlockDialog::BlockDialog(const CardEnvironment& env, QWidget* parent) : QDialog(parent), m_env(env)
{
    buildUi();
}

BlockDialog::~BlockDialog() = default;

void BlockDialog::buildUi()
{
    setWindowTitle(QStringLiteral("Детали  блока"));
setObjectName(QStringLiteral("BlockDialog"));
keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Блок № "), this));
    m_numberText = new QLineEdit(this);
    m_numberText->setObjectName(QStringLiteral("edBlockNumber"));
    // Read-only, because the number changes only through the number panel, and only while it is 0.
    m_numberText->setReadOnly(true);
    m_numberText->setMaximumWidth(70);
    header->addWidget(m_numberText);
    m_numberButton = button(QStringLiteral("..."), "btnBlockNumber", this);
    m_numberButton->setToolTip(QStringLiteral("Присвоить номер блоку"));
    m_numberButton->setFixedWidth(32);
    header->addWidget(m_numberButton);
    header->addSpacing(30);
    header->addWidget(new QLabel(QStringLiteral("Размер:"), this));
    m_sizeText = new QLabel(this);
    m_sizeText->setObjectName(QStringLiteral("lbBlockSize"));
    header->addWidget(m_sizeText);
    header->addStretch();
    layout->addLayout(header);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* detachButton = button(QStringLiteral("Отключить деталь от блока"), "btnDetach", this);
    left->addWidget(detachButton, 0, Qt::AlignLeft);
    m_membersGrid = new RecordGrid(memberColumns(), this);
    m_membersGrid->setObjectName(QStringLiteral("gridMembers"));
    m_membersGrid->setMinimumSize(500, 140);
    left->addWidget(m_membersGrid, 1);

    // The member's position, shown on a double click in the members list.
    m_positionPanel = new QGroupBox(this);
    m_positionPanel->setObjectName(QStringLiteral("panelPosition"));
    auto* position = new QGridLayout(m_positionPanel);
    m_positionPart = new QLabel(m_positionPanel);
    m_positionLength = new QLabel(m_positionPanel);
    m_positionWidth = new QLabel(m_positionPanel);
    position->addWidget(m_positionPart, 0, 0);
    position->addWidget(m_positionLength, 0, 1);
    position->addWidget(m_positionWidth, 0, 2);
    auto* coordinates = new QGroupBox(QStringLiteral("Координаты детали в блоке"), m_positionPanel);
    auto* coordLayout = new QHBoxLayout(coordinates);
    m_y = new QLineEdit(coordinates);
    m_x = new QLineEdit(coordinates);
    m_y->setObjectName(QStringLiteral("edMemberY"));
    m_x->setObjectName(QStringLiteral("edMemberX"));
    m_y->setMaximumWidth(80);
    m_x->setMaximumWidth(80);
    coordLayout->addWidget(new CaptionLabel(QStringLiteral("Y ="), m_y, coordinates));
    coordLayout->addWidget(m_y);
    coordLayout->addSpacing(16);
    coordLayout->addWidget(new CaptionLabel(QStringLiteral("X = "), m_x, coordinates));
    coordLayout->addWidget(m_x);
    coordLayout->addStretch();
    position->addWidget(coordinates, 1, 0, 1, 3);
    auto* positionExit = button(QStringLiteral("Выход"), "btnPositionExit", m_positionPanel);
    position->addWidget(positionExit, 2, 2, Qt::AlignRight);
    left->addWidget(m_positionPanel);
    // Stays hidden until a member is double-clicked.
    m_positionPanel->hide();

    auto* attachButton = button(QStringLiteral("Подключить деталь к блоку"), "btnAttach", this);
    left->addWidget(attachButton, 0, Qt::AlignLeft);
    m_candidatesGrid = new RecordGrid(candidateColumns(), this);
    m_candidatesGrid->setObjectName(QStringLiteral("gridCandidates"));
    m_candidatesGrid->setMinimumSize(500, 140);
    left->addWidget(m_candidatesGrid, 1);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("picBlock"));
    m_pictureLabel->setFixedSize(kPictureW, kPictureH);
    right->addWidget(m_pictureLabel);

    // "№ Блока": the block's number.
    m_numberPanel = new QGroupBox(QStringLiteral("№ Блока"), this);
    m_numberPanel->setObjectName(QStringLiteral("panelNumber"));
    auto* numberLayout = new QHBoxLayout(m_numberPanel);
    m_numberInput = new QLineEdit(m_numberPanel);
    m_numberInput->setObjectName(QStringLiteral("edNumberInput"));
    m_numberInput->setMaximumWidth(80);
    numberLayout->addWidget(m_numberInput);
    auto* auto_ = button(QStringLiteral("Получить № автоматически..."), "btnAutoNumber", m_numberPanel);
    auto* ok = button(QStringLiteral("OK"), "btnNumberOk", m_numberPanel);
    numberLayout->addWidget(auto_);
    numberLayout->addWidget(ok);
    right->addWidget(m_numberPanel);
    // Stays hidden until the "..." button is pressed.
    m_numberPanel->hide();
    right->addStretch();
    body->addLayout(right);
    layout->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* exit = button(QStringLiteral("Выход"), "btnBlockExit", this);
    bottom->addWidget(exit);
    layout->addLayout(bottom);

    connect(detachButton, &QPushButton::clicked, this, &BlockDialog::detach);
    connect(attachButton, &QPushButton::clicked, this, &BlockDialog::attach);
    // Double-clicking a candidate attaches it and double-clicking a member opens its position
    // panel; a single click on a member only moves the red outline.
    connect(m_candidatesGrid, &QTableWidget::cellDoubleClicked, this, [this] { attach(); });
    connect(m_membersGrid, &QTableWidget::cellDoubleClicked, this, [this] { showPositionPanel(); });
    // cellClicked also passes the column, which this lambda ignores.
    connect(m_membersGrid, &QTableWidget::cellClicked, this, [this](int row) { selectMember(row); });
    connect(positionExit, &QPushButton::clicked, this, [this] { closePositionPanel(); });
    connect(m_numberButton, &QPushButton::clicked, this, &BlockDialog::showNumberPanel);
    connect(auto_, &QPushButton::clicked, this, &BlockDialog::proposeNumber);
    connect(ok, &QPushButton::clicked, this, &BlockDialog::confirmNumber);
    connect(exit, &QPushButton::clicked, this, &BlockDialog::exitDialog);
}

int BlockDialog::open(const BlockRequest& request)
{
    activate(request);
    exec();
    // The number may have been set during the dialog, and it is returned however the dialog was
    // closed, since exec's result is not checked.
    return m_block.number;
}

void BlockDialog::activate(const BlockRequest& request)
{
    m_block.key = request.nbdet;
    m_block.number = request.number;
    m_block.length = request.length;
    m_block.width = request.width;
    m_block.tmat = request.tmat;
    m_block.mat = request.mat;
    m_block.g3Text = request.g3Text;
    setWindowTitle(request.caption.isEmpty() ? QStringLiteral("Детали  блока") : request.caption);
    m_positionPanel->hide();
    m_numberPanel->hide();
    // Clears the outline remembered from an earlier opening, since drawBlock paints a new picture.
    m_lastRect = QRect();
    m_numberText->setText(QString::number(m_block.number));
    m_sizeText->setText(fmt::number(m_block.length, QStringLiteral("#.00")) + QStringLiteral(" x ") +
                        fmt::number(m_block.width, QStringLiteral("#.00")));
    // Settings are read first because drawBlock takes its colours from them and attach takes its
    // kerf lrez from them.
    runGuarded([&] { m_settings = readCardSettings(m_env.db); });
    loadCandidates();
    drawBlock();
}

void BlockDialog::loadCandidates()
{
    runGuarded([&] {
        m_candidates = loadBlockCandidates(m_env.db, m_block);
        m_candidatesGrid->fill(m_candidates);
    });
}

void BlockDialog::drawBlock()
{
    // A new white image on each redraw, so any outline drawn by selectMember disappears.
    m_image = QImage(kPictureW, kPictureH, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    runGuarded([&] {
        // The grid's row is read before fill so the record cursor can return to the same member
        // after the reload. currentRow is -1 when nothing is selected, hence qMax.
        const int current = m_membersGrid->currentRow();
        m_members = loadBlockMembers(m_env.db, m_block.key);
        if (!m_members.isEmpty())
            m_members.moveTo(qMax(0, current));
        m_membersGrid->fill(m_members);

        MapColours colours;
        colours.part = MapColours::fromColourValue(m_settings.clrDet);
        // A fntDet above 0 sets partWhite.
        colours.partWhite = m_settings.fntDet > 0;
        colours.block = MapColours::fromColourValue(m_settings.clrBlk);
        const SheetGeometry g(m_block.length, m_block.width, m_image.size());
        m_scale = g.k();
        QPainter p(&m_image);
        // The rectangle paintSheet returns becomes the outline that the next selectMember erases.
        m_lastRect = paintSheet(p, g, blockPieces(m_env.db, m_block.key), colours, colours.block);
    });
    // Once the block has a number, the "..." button stays disabled, and showNumberPanel refuses as
    // well.
    m_numberButton->setEnabled(m_block.number == 0);
    showPicture();
}

void BlockDialog::showPicture()
{
    m_pictureLabel->setPixmap(QPixmap::fromImage(m_image));
}

void BlockDialog::attach()
{
    // syncCurrent points m_candidates at the grid's current row; when it reports failure nothing
    // happens.
    if (!m_candidatesGrid->syncCurrent(m_candidates))
        return;
    // Starts as Declined so the lists stay untouched if the guarded call does not set an outcome.
    AttachOutcome outcome = AttachOutcome::Declined;
    runGuarded([&] { outcome = attachToBlock(m_env.db, m_block, m_candidates, m_settings.lrez); });
    // Only Attached and DoesNotFit reload the lists; NothingToAttach, NotSingle, NoNumber and
    // Declined leave everything as shown.
    if (outcome == AttachOutcome::Attached || outcome == AttachOutcome::DoesNotFit) {
        loadCandidates();
        drawBlock();
    }
}

void BlockDialog::detach()
{
    if (!m_membersGrid->syncCurrent(m_members))
        return;
    bool detached = false;
    runGuarded([&] { detached = detachFromBlock(m_env.db, m_members); });
    if (!detached)
        return;
    loadCandidates();
    drawBlock();
}

void BlockDialog::showPositionPanel()
{
    if (!m_membersGrid->syncCurrent(m_members))
        return;
    // The Y field is filled from DBX and the X field from DBY; closePositionPanel writes them back
    // with the same pairing.
    m_positionPart->setText(QStringLiteral("Деталь № ") +
                            fmt::number(m_members.d(QStringLiteral("NP")), QStringLiteral("0.#")));
    m_positionLength->setText(QStringLiteral("Длина   =  ") +
                              fmt::number(m_members.d(QStringLiteral("G1")), QStringLiteral("0.00")));
    m_positionWidth->setText(QStringLiteral("Ширина =  ") +
                             fmt::number(m_members.d(QStringLiteral("G2")), QStringLiteral("0.00")));
    m_y->setText(fmt::number(m_members.d(QStringLiteral("DBX")), QStringLiteral("0.#")));
    m_x->setText(fmt::number(m_members.d(QStringLiteral("DBY")), QStringLiteral("0.#")));
    m_positionPanel->show();
    m_y->setFocus();
}

bool BlockDialog::closePositionPanel()
{
    if (m_membersGrid->syncCurrent(m_members)) {
        // The position is stored as typed; a text that is not a number is
        // refused with its field's name and the panel stays open.
        std::optional<FieldProblem> problem;
        // Field ids 1 and 2 tell which box gets the focus when a problem comes back.
        const double dbx = readDecimal(m_y->text(), 1, QStringLiteral("Y"), problem);
        const double dby = readDecimal(m_x->text(), 2, QStringLiteral("X"), problem);
        if (problem) {
            DialogService::current().message(problem->message);
            (problem->field == 1 ? m_y : m_x)->setFocus();
            return false;
        }
        // The key of the selected member's row, which positionMember updates.
        const int key = m_members.i(QStringLiteral("NBDET"));
        runGuarded([&] { positionMember(m_env.db, key, dbx, dby); });
    }
    // The panel is also hidden and the block redrawn when no member is current, so it stays open
    // only when a coordinate was refused.
    m_positionPanel->hide();
    drawBlock();
    return true;
}

void BlockDialog::showNumberPanel()
{
    if (m_block.number != 0)
        return;
    // Starts at 0, which confirmNumber treats as leaving the number unchanged.
    m_numberInput->setText(QStringLiteral("0"));
    m_numberPanel->show();
    m_numberInput->setFocus();
}

void BlockDialog::proposeNumber()
{
    // Only fills the field; nothing is stored until OK is pressed.
    runGuarded([&] { m_numberInput->setText(QString::number(proposedBlockNumber(m_env.db))); });
}

void BlockDialog::confirmNumber()
{
    const QString text = m_numberInput->text().trimmed();
    // "0" just reloads and closes the panel. Any other text must be a whole number of 0 or more
    // that no other block uses. For example, "12" with no block 12 sets the number to 12, while
    // "-3" or an empty field is refused and the panel stays open.
    if (text != QLatin1String("0")) {
        std::optional<FieldProblem> problem;
        const int number = readWhole(text, 1, QStringLiteral("№ Блока"), problem);
        if (problem || text.isEmpty() || number < 0) {
            DialogService::current().message(problem ? problem->message : notAWholeNumber(QStringLiteral("№ Блока")));
            m_numberInput->setFocus();
            return;
        }
        bool taken = false;
        runGuarded([&] { taken = blockNumberTaken(m_env.db, number); });
        // A taken number keeps the old one, and the field shows it again.
        if (taken)
            DialogService::current().message(blockNumberTakenMessage(text));
        else
            m_block.number = number;
        m_numberText->setText(QString::number(m_block.number));
    }
    // The redraw disables the "..." button once a number has been set.
    loadCandidates();
    drawBlock();
    m_numberPanel->hide();
}

void BlockDialog::selectMember(int row)
{
    // Ignores rows outside the loaded members, such as a click when the list is empty.
    if (m_members.isEmpty() || row < 0 || row >= m_members.count())
        return;
    m_members.moveTo(row);
    QPainter p(&m_image);
    // Redrawing the previous outline in white erases it without repainting the whole block.
    outlinePiece(p, m_lastRect, Qt::white);
    const SheetGeometry g(m_block.length, m_block.width, m_image.size());
    m_lastRect = g.pieceRect(m_members.d(QStringLiteral("DBY")), m_members.d(QStringLiteral("DBX")),
                             m_members.d(QStringLiteral("G1")), m_members.d(QStringLiteral("G2")));
    outlinePiece(p, m_lastRect, Qt::red);
    // Ends painting before the image is turned into a pixmap.
    p.end();
    showPicture();
}

void BlockDialog::exitDialog()
{
    // Text still typed in either panel is not stored on exit.
    m_positionPanel->hide();
    m_numberPanel->hide();
    accept();
}

} // namespace sarnelo
