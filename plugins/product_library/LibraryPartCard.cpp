/*
 * A dialog that edits one part of a library product, built once in the constructor and reused for
 * every part. activate fills the three kind combos from the database and loads either the stored
 * RIZDS row or a new part's defaults into m_in and m_ex; scatter then copies those into the
 * widgets. Every command follows the same path: gather copies the widgets into m_in/m_ex, a
 * card-logic function changes the inputs, and scatter writes them back. m_applied holds the
 * orientation the texts are currently in, and saveAndClose converts the inputs into a LibraryPart,
 * stores it and keeps its key in m_stored, which open returns.
 */
#include "LibraryPartCard.h"

#include "common/DialogService.h"
#include "common/Format.h"
#include "common/UsageFlags.h"
#include "main_window/cards/CardWidgets.h"
#include "main_window/cards/EdgesDirectory.h"
#include "common/gui/WindowFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo::library {

namespace {
// Side letters in the order of the per-side arrays (index 0 is B, 3 is E); they also end the
// fields' names, e.g. "paB", "kE".
const char* const kSideNames[4] = {"B", "C", "D", "E"};

// Reloading the item list would otherwise change what the editable field shows, so the current
// text is saved first and put back after the new items.
void fillCombo(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}
} // namespace

LibraryPartCard::LibraryPartCard(const CardEnvironment& env, QWidget* parent) : QDialog(parent), m_env(env)
{
    setWindowTitle(QStringLiteral("Деталь"));
    setObjectName(QStringLiteral("LibraryPartCard"));
    keepOnScreen(this);
    buildUi();
}

void LibraryPartCard::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    auto* allowances = menu->addMenu(QStringLiteral("Припуски"));
    // allowanceCommand's first flag picks the curved-part allowances over the extra ones, the
    // second adds them (true) or removes them (false).
    allowances->addAction(QStringLiteral("Добавить дополнительный припуск"), this, [this] { allowanceCommand(false, true); });
    allowances->addAction(QStringLiteral("Добавить припуск для криволин детали"), this, [this] { allowanceCommand(true, true); });
    allowances->addAction(QStringLiteral("Исключить дополнительный припуск детали"), this, [this] { allowanceCommand(false, false); });
    allowances->addAction(QStringLiteral("Исключить припуски для криволин детали"), this, [this] { allowanceCommand(true, false); });
    auto* edges = menu->addMenu(QStringLiteral("Кромка"));
    edges->addAction(QStringLiteral("Убрать кромку по сторонам детали"), this, &LibraryPartCard::removeEdgesCommand);
    // Unlike the "Выход" button below, which rejects, this menu item stores the part and closes,
    // exactly as "Запись" does.
    menu->addAction(QStringLiteral("Выход"), this, [this] { saveAndClose(); });
    layout->setMenuBar(menu);

    const auto edit = [this](int len, const char* name, int width = 90) {
        return lineEdit(this, len, QString::fromLatin1(name), width);
    };
    auto* top = new QGridLayout;
    m_number = edit(10, "number");
    top->addWidget(new QLabel(QStringLiteral("№ детали ")), 0, 0);
    top->addWidget(m_number, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Длина")), 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Ширина")), 0, 3);
    // The four size rows, placed in grid rows 1..4: finished size, allowances, curve allowances
    // and blank; each entry writes the created length and width fields through the member
    // pointers.
    const struct {
        const char* caption;
        QLineEdit** a;
        QLineEdit** b;
        const char* na;
        const char* nb;
    } sizeRows[] = {{"Деталь ", &m_gd1, &m_gd2, "gd1", "gd2"},
                    {"Припуски", &m_gp1, &m_gp2, "gp1", "gp2"},
                    {"Припуски криволин.", &m_gpk1, &m_gpk2, "gpk1", "gpk2"},
                    {"Заготовка ", &m_g1, &m_g2, "g1", "g2"}};
    int r = 1;
    for (const auto& row : sizeRows) {
        *row.a = edit(12, row.na);
        *row.b = edit(12, row.nb);
        top->addWidget(new QLabel(QString::fromUtf8(row.caption)), r, 0, 1, 2);
        top->addWidget(*row.a, r, 2);
        top->addWidget(*row.b, r, 3);
        ++r;
    }
    // The blank size is only computed. textEdited fires on typing, not on setText, so the
    // recompute runs when the user changes one of the six inputs, and scatter's writes cause no
    // loop.
    m_g1->setReadOnly(true);
    m_g2->setReadOnly(true);
    for (QLineEdit* e : {m_gd1, m_gd2, m_gp1, m_gp2, m_gpk1, m_gpk2})
        connect(e, &QLineEdit::textEdited, this, &LibraryPartCard::recomputeBlank);

    m_tmat = editableCombo(this, 30, "tmat");
    m_mat = editableCombo(this, 100, "mat");
    m_g3 = editableCombo(this, 10, "g3");
    m_picture = new PictureBox(QSize(80, 80), this);
    m_picture->setToolTip(QStringLiteral("Выбрать вид материала"));
    top->addWidget(new QLabel(QStringLiteral("Тип материала")), 0, 4);
    top->addWidget(m_tmat, 0, 5);
    top->addWidget(new QLabel(QStringLiteral("Материал")), 1, 4);
    top->addWidget(m_mat, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("Толщина мм.")), 2, 4);
    top->addWidget(m_g3, 2, 5);
    // The picture spans rows 0..2 next to type, material and thickness; clicking it offers a kind
    // from the directory.
    top->addWidget(m_picture, 0, 6, 3, 1);
    m_count = edit(6, "count");
    m_prim = edit(30, "prim", 0);
    m_kodak = edit(120, "kodak", 0);
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("orientation"));
    m_orientation->addItems(orientationTexts());
    top->addWidget(new QLabel(QStringLiteral("Количество шт.")), 3, 4);
    top->addWidget(m_count, 3, 5);
    top->addWidget(new QLabel(QStringLiteral("Примечание")), 4, 4);
    top->addWidget(m_prim, 4, 5, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Ориентация")), 5, 0, 1, 2);
    top->addWidget(m_orientation, 5, 2, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Номер чертежа")), 5, 4);
    top->addWidget(m_kodak, 5, 5, 1, 2);
    layout->addLayout(top);

    auto* sides = new QGroupBox(QStringLiteral("Стороны детали"), this);
    auto* grid = new QGridLayout(sides);
    const char* heads[] = {"", "Пропил A", "Пропил F", "Кромка", "Толщина", "", "Сверловка в торец"};
    for (int c = 0; c < 7; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(heads[c])), 0, c);
    // One grid row per side: groove A, groove F, edge name, edge thickness, a "..." button that
    // opens the edge directory for that side only, and a flag for drilling into the edge.
    for (int i = 0; i < 4; ++i) {
        const QByteArray s = kSideNames[i];
        grid->addWidget(new QLabel(QString::fromLatin1(s)), i + 1, 0);
        m_grooveA[i] = edit(30, ("pa" + s).constData(), 80);
        m_grooveF[i] = edit(30, ("pf" + s).constData(), 80);
        m_edgeName[i] = edit(30, ("kn" + s).constData(), 0);
        m_edge[i] = edit(8, ("k" + s).constData(), 60);
        auto* dots = new QPushButton(QStringLiteral("..."), sides);
        dots->setObjectName(QStringLiteral("edgeChoice") + QString::fromLatin1(s));
        dots->setMaximumWidth(32);
        // Not auto-default, so pressing Enter in a field does not press a side's "..." button.
        dots->setAutoDefault(false);
        m_edgeDrill[i] = new QCheckBox(sides);
        grid->addWidget(m_grooveA[i], i + 1, 1);
        grid->addWidget(m_grooveF[i], i + 1, 2);
        grid->addWidget(m_edgeName[i], i + 1, 3);
        grid->addWidget(m_edge[i], i + 1, 4);
        grid->addWidget(dots, i + 1, 5);
        grid->addWidget(m_edgeDrill[i], i + 1, 6, Qt::AlignCenter);
        connect(dots, &QPushButton::clicked, this, [this, i] { chooseEdgeFor(i); });
    }
    layout->addWidget(sides);
    auto* flags = new QHBoxLayout;
    m_faceA = new QCheckBox(QStringLiteral("Сверловка пласти A"), this);
    m_faceF = new QCheckBox(QStringLiteral("Сверловка пласти F"), this);
    m_curved = new QCheckBox(QStringLiteral("Криволинейность детали (Контур)"), this);
    m_fastening = edit(kFasteningLength, "fastening", 0);
    flags->addWidget(m_faceA);
    flags->addWidget(m_faceF);
    flags->addWidget(m_curved);
    flags->addWidget(new QLabel(QStringLiteral("Крепеж детали")));
    flags->addWidget(m_fastening, 1);
    layout->addLayout(flags);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("Запись"), this);
    save->setObjectName(QStringLiteral("savePart"));
    auto* exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("exitPart"));
    exit->setAutoDefault(false);
    buttons->addWidget(save);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { saveAndClose(); });
    // Rejecting leaves m_stored at the 0 activate set, so open reports that nothing was stored.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // activated is emitted only for a user's choice, not for setCurrentIndex in scatter, so
    // loading a part never re-applies its orientation.
    connect(m_orientation, &QComboBox::activated, this, &LibraryPartCard::orientationChosen);
    // Without a chooseKind hook the click does nothing. A chosen kind fills type, material and
    // thickness (formatted by fmt::thickness) and refreshes the picture; m_in catches up at the
    // next gather.
    connect(m_picture, &PictureBox::clicked, this, [this] {
        if (!chooseKind)
            return;
        if (const auto k = chooseKind()) {
            m_tmat->setEditText(k->tmat);
            m_mat->setEditText(k->mat);
            m_g3->setEditText(fmt::thickness(k->g3));
            showKindPicture();
        }
    });
}

// Maps the field number a problem from inputsToPart carries to the widget to focus; a field with
// no case here yields nullptr, and then only the message is shown.
QWidget* LibraryPartCard::fieldWidget(int field) const
{
    switch (PartField(field)) {
    case PartField::Number: return m_number;
    case PartField::FinishedLength: return m_gd1;
    case PartField::FinishedWidth: return m_gd2;
    case PartField::AllowanceLength: return m_gp1;
    case PartField::AllowanceWidth: return m_gp2;
    case PartField::CurveLength: return m_gpk1;
    case PartField::CurveWidth: return m_gpk2;
    case PartField::Thickness: return m_g3;
    case PartField::Count: return m_count;
    case PartField::EdgeB: return m_edge[0];
    case PartField::EdgeC: return m_edge[1];
    case PartField::EdgeD: return m_edge[2];
    case PartField::EdgeE: return m_edge[3];
    default: return nullptr;
    }
}

// Lets code outside the card reach a line edit by its object name.
QLineEdit* LibraryPartCard::input(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

// The orientation is taken from m_applied, not from the combo: when orientationChosen runs, the
// combo already shows the new choice, while the texts are still in the old orientation.
void LibraryPartCard::gather()
{
    m_in.number = m_number->text();
    m_in.gd1 = m_gd1->text();
    m_in.gd2 = m_gd2->text();
    m_in.gp1 = m_gp1->text();
    m_in.gp2 = m_gp2->text();
    m_in.gpk1 = m_gpk1->text();
    m_in.gpk2 = m_gpk2->text();
    m_in.g1 = m_g1->text();
    m_in.g2 = m_g2->text();
    m_in.tmat = m_tmat->currentText();
    m_in.mat = m_mat->currentText();
    m_in.g3 = m_g3->currentText();
    m_in.count = m_count->text();
    m_in.prim = m_prim->text();
    m_in.kodak = m_kodak->text();
    m_in.orientation = m_applied;
    for (int i = 0; i < 4; ++i) {
        m_in.grooveA[i] = m_grooveA[i]->text();
        m_in.grooveF[i] = m_grooveF[i]->text();
        m_in.edgeName[i] = m_edgeName[i]->text();
        m_in.edge[i] = m_edge[i]->text();
        m_ex.utk.edgeDrill[i] = m_edgeDrill[i]->isChecked();
    }
    m_ex.utk.faceA = m_faceA->isChecked();
    m_ex.utk.faceF = m_faceF->isChecked();
    m_ex.utk.curvilinear = m_curved->isChecked();
    m_ex.utk.fastening = m_fastening->text();
}

// Besides the texts, this sets m_applied from m_in.orientation, so a loaded part or a changed
// orientation becomes the applied one.
void LibraryPartCard::scatter()
{
    m_number->setText(m_in.number);
    m_gd1->setText(m_in.gd1);
    m_gd2->setText(m_in.gd2);
    m_gp1->setText(m_in.gp1);
    m_gp2->setText(m_in.gp2);
    m_gpk1->setText(m_in.gpk1);
    m_gpk2->setText(m_in.gpk2);
    m_g1->setText(m_in.g1);
    m_g2->setText(m_in.g2);
    m_tmat->setEditText(m_in.tmat);
    m_mat->setEditText(m_in.mat);
    m_g3->setEditText(m_in.g3);
    m_count->setText(m_in.count);
    m_prim->setText(m_in.prim);
    m_kodak->setText(m_in.kodak);
    m_applied = m_in.orientation;
    m_orientation->setCurrentIndex(m_in.orientation);
    for (int i = 0; i < 4; ++i) {
        m_grooveA[i]->setText(m_in.grooveA[i]);
        m_grooveF[i]->setText(m_in.grooveF[i]);
        m_edgeName[i]->setText(m_in.edgeName[i]);
        m_edge[i]->setText(m_in.edge[i]);
        m_edgeDrill[i]->setChecked(m_ex.utk.edgeDrill[i]);
    }
    m_faceA->setChecked(m_ex.utk.faceA);
    m_faceF->setChecked(m_ex.utk.faceF);
    m_curved->setChecked(m_ex.utk.curvilinear);
    m_fastening->setText(m_ex.utk.fastening);
}

// Gathers first, so the returned reference shows the window as it stands; it refers to a member
// and changes at the next gather.
const PartInputs& LibraryPartCard::inputs()
{
    gather();
    return m_in;
}

const PartCardExtras& LibraryPartCard::extras()
{
    gather();
    return m_ex;
}

// m_stored is reset here so that a card closed without storing returns 0 even after an earlier
// save. A key of 0, or one with no row, gives a new part's defaults.
void LibraryPartCard::activate(int part, int product)
{
    m_part = part;
    m_product = product;
    m_stored = 0;
    const KindLists lists = loadKindLists(m_env.db);
    fillCombo(m_tmat, lists.types);
    fillCombo(m_mat, lists.materials);
    fillCombo(m_g3, lists.thicknesses);
    RecordSet rs = m_env.db.select(QStringLiteral("select * from RIZDS where NBIZDS=?"), {part});
    if (part != 0 && !rs.isEmpty())
        partToInputs(readLibraryPart(rs), m_in, m_ex);
    else
        newPartInputs(m_in, m_ex);
    scatter();
    showKindPicture();
}

// If loading fails (runGuarded false) the window is not shown and 0 is returned. The number field
// is focused with its text selected, so typing replaces it.
int LibraryPartCard::open(int part, int product)
{
    if (!runGuarded([&] { activate(part, product); }))
        return 0;
    m_number->setFocus();
    m_number->selectAll();
    exec();
    return m_stored;
}

// When blankSize returns false, the blank fields keep their previous texts.
void LibraryPartCard::recomputeBlank()
{
    gather();
    QString g1, g2;
    if (blankSize(m_in, &g1, &g2)) {
        m_g1->setText(g1);
        m_g2->setText(g2);
    }
}

// The picture of the kind currently typed is looked up in RGRPI only if the thickness text parses
// as a thickness.
void LibraryPartCard::showKindPicture()
{
    QString pic;
    double g3 = 0;
    if (readThickness(m_g3->currentText(), &g3))
        pic = m_env.db
                  .scalar(QStringLiteral("select PICFILE from RGRPI where TMAT=? and MAT=? and ") +
                              thicknessEquals(QStringLiteral("G3")),
                          {m_tmat->currentText(), m_mat->currentText(), g3})
                  .toString();
    m_picture->showFile(texturePath(m_env, pic));
}

// The texts are gathered first so edits are kept, then converted from the applied orientation to
// the chosen one; after m_in.orientation is set, scatter also makes index the applied orientation,
// so a second choice converts from this one.
void LibraryPartCard::orientationChosen(int index)
{
    gather();
    applyOrientation(m_in, m_ex, m_applied, index);
    m_in.orientation = index;
    scatter();
}

// g3 starts at 0, so the side's band is registered with thickness 0 when its thickness is not a
// number. If registering fails or no chooser is set, nothing changes.
void LibraryPartCard::chooseEdgeFor(int side)
{
    gather();
    double g3 = 0;
    fmt::parseNumber(m_in.edge[side], &g3);
    // The side's present band is kept in the directory, so that it can be chosen again.
    if (!runGuarded([&] { AddKrom(m_env.db, m_in.edgeName[side].trimmed(), g3); }))
        return;
    if (!chooseEdge)
        return;
    // Only this side is marked. The chooser takes the array by reference, and applyEdgeChoice uses
    // it as the chooser leaves it.
    std::array<bool, 4> sides{};
    sides[side] = true;
    if (const auto choice = chooseEdge(sides)) {
        applyEdgeChoice(m_in, sides, choice->name, choice->g3);
        scatter();
    }
}

// Changes the inputs only after a "Yes" answer.
void LibraryPartCard::removeEdgesCommand()
{
    if (DialogService::current().question(QString::fromUtf8(kRemoveEdgesQuestion)) != Answer::Yes)
        return;
    gather();
    removeEdges(m_in);
    scatter();
}

// Adding allowances reads the card settings from the database each time; if that read fails, the
// inputs stay as they were. Removing needs no settings.
void LibraryPartCard::allowanceCommand(bool curved, bool put)
{
    gather();
    if (put) {
        CardSettings settings;
        if (!runGuarded([&] { settings = readCardSettings(m_env.db); }))
            return;
        putAllowances(m_in, settings, curved);
    } else {
        clearAllowances(m_in, curved);
    }
    scatter();
}

// When inputsToPart reports a problem, its message is shown, its field focused and nothing is
// written. A failed store also keeps the card open with m_stored unchanged; on success m_part 0
// appends the part to m_product.
bool LibraryPartCard::saveAndClose()
{
    gather();
    LibraryPart part;
    if (const auto problem = inputsToPart(m_in, m_ex, &part)) {
        DialogService::current().message(problem->message);
        if (QWidget* field = fieldWidget(problem->field))
            field->setFocus();
        return false;
    }
    if (!runGuarded([&] { m_stored = saveLibraryPart(m_env.db, m_part, m_product, part); }))
        return false;
    accept();
    return true;
}

} // namespace sarnelo::library
