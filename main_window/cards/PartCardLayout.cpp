// The part card's window: its groups of inputs, the keyboard route and the
// menu. The card's behaviour is in PartCard.cpp.

#include "PartCard.h"

#include "CardWidgets.h"
#include "KindsDirectory.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/UsageFlags.h"
#include "database/Parameters.h"
#include "common/gui/WindowFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo {

namespace {

const char* const kOrientations[] = {
    "Длина вдоль волокон     [ В ]",
    "Длина против волокон   [ П ]",
    "Не имеет значения         [ = ]",
};

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

const char* const kSideNames[kSides] = {"B", "C", "D", "E"};

} // namespace

// ---------------------------------------------------------------- layout

void PartCard::buildUi()
{
    // The builders run before the setRouteKey calls below because setRouteKey dereferences the
    // input pointers they fill, and every input member starts as nullptr.
    setWindowTitle(QStringLiteral("Деталь"));
    setObjectName(QStringLiteral("PartCard"));
    keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    buildMenu(bar);
    layout->setMenuBar(bar);

    auto* top = new QHBoxLayout;
    // The stretch factors 3, 3 and 2 share spare width among the part, material and size groups,
    // so the size group grows least.
    top->addWidget(buildPartGroup(), 3);
    top->addWidget(buildMaterialGroup(), 3);
    top->addWidget(buildSizeGroup(), 2);
    layout->addLayout(top);
    // With stretch 1 the sides diagram takes the spare height under the top row, which has no
    // stretch.
    layout->addWidget(buildSidesDiagram(), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_saveButton = button(QStringLiteral("Запись"), "btnSave", this);
    m_exitButton = button(QStringLiteral("Выход"), "btnExit", this);
    m_saveButton->setMinimumWidth(100);
    m_exitButton->setMinimumWidth(100);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_exitButton);
    layout->addLayout(buttons);
    // The lambda drops the bool that saveAndClose returns; when the checks fail the card simply
    // stays open.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveAndClose(); });
    connect(m_exitButton, &QPushButton::clicked, this, &PartCard::exitCard);
    // The exit button is watched by the card's eventFilter, as the route inputs are, although it
    // has no route key.
    m_exitButton->installEventFilter(this);

    // The keyboard route: every navigable input carries its RCOL key.
    setRouteKey(m_number, route::Number);
    setRouteKey(m_order, route::Order);
    setRouteKey(m_gd1, route::FinishedLength);
    setRouteKey(m_gd2, route::FinishedWidth);
    setRouteKey(m_material, route::Material);
    setRouteKey(m_count, route::Count);
    setRouteKey(m_curvilinear, route::Curvilinear);
    setRouteKey(m_note, route::Note);
    setRouteKey(m_drawing, route::Drawing);
    setRouteKey(m_gp1, route::AllowanceLength);
    setRouteKey(m_gp2, route::AllowanceWidth);
    setRouteKey(m_gpk1, route::CurveLength);
    setRouteKey(m_gpk2, route::CurveWidth);
    // Each side contributes two route keys, the edge name and the edge thickness, picked from the
    // per-side route tables by the same index that fills the arrays.
    for (int i = 0; i < kSides; ++i) {
        setRouteKey(m_edgeName[i], route::EdgeName[i]);
        setRouteKey(m_edgeThickness[i], route::EdgeThickness[i]);
    }
}

// Registers an input under its RCOL key so routeInputs can find it by key, and tags it with the
// "nbCol" property so a filtered event can be traced back to that key. Registering a key twice
// replaces the earlier widget in m_routeInputs.
void PartCard::setRouteKey(QWidget* input, int nbCol)
{
    m_routeInputs.insert(nbCol, input);
    input->setProperty("nbCol", nbCol);
    input->installEventFilter(this);
    // Typing in an editable combo box happens in its inner line edit, so that edit gets the same
    // tag and filter. A non-editable combo has no line edit and is skipped.
    if (auto* combo = qobject_cast<QComboBox*>(input); combo && combo->lineEdit()) {
        combo->lineEdit()->setProperty("nbCol", nbCol);
        combo->lineEdit()->installEventFilter(this);
    }
}

void PartCard::buildMenu(QMenuBar* bar)
{
    QMenu* operations = bar->addMenu(QStringLiteral("Операции"));
    operations->addAction(QStringLiteral("Добавить дополнительный припуск"), this, &PartCard::addAllowance);
    operations->addAction(QStringLiteral("Добавить припуск для криволин детали"), this, &PartCard::addCurveAllowance);
    operations->addAction(QStringLiteral("Исключить дополнительный припуск детали"), this, &PartCard::removeAllowance);
    operations->addAction(QStringLiteral("Исключить припуски для криволин детали"), this,
                          &PartCard::removeCurveAllowance);
    operations->addSeparator();
    operations->addAction(QStringLiteral("Убрать кромку по сторонам детали"), this, &PartCard::removeAllEdges);
    QMenu* service = bar->addMenu(QStringLiteral("Сервис"));
    // calculator is set from outside and may still be empty, so the action does nothing until it
    // is set.
    QAction* calc = service->addAction(QStringLiteral("Калькулятор"), this, [this] {
        if (calculator)
            calculator();
    });
    calc->setShortcut(QKeySequence(Qt::Key_F2));
    // The action is also added to the card itself, so its F2 shortcut stays active while focus is
    // in any of the card's inputs.
    addAction(calc);
    // A bare action on the menu bar, with no menu of its own, runs exitCard just as the "Выход"
    // button does.
    QAction* exit = bar->addAction(QStringLiteral("Выход"));
    connect(exit, &QAction::triggered, this, &PartCard::exitCard);
}

QWidget* PartCard::buildPartGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Деталь"), this);
    auto* grid = new QGridLayout(box);
    m_order = editableCombo(box, 50, "cbOrder");
    m_number = lineEdit(box, 20, QStringLiteral("edNumber"), 110);
    m_count = lineEdit(box, 9, QStringLiteral("edCount"), 110);
    m_orientation = new QComboBox(box);
    m_orientation->setObjectName(QStringLiteral("cbOrientation"));
    // Items are added in kOrientations order, so the combo's current index is the position in that
    // table.
    for (const char* o : kOrientations)
        m_orientation->addItem(QString::fromUtf8(o));
    m_note = lineEdit(box, 30, QStringLiteral("edNote"));
    m_drawing = lineEdit(box, 120, QStringLiteral("edDrawing"));
    m_repeatDrawing = new QCheckBox(QStringLiteral("повтор"), box);
    m_repeatDrawing->setObjectName(QStringLiteral("chRepeatDrawing"));
    m_repeatDrawing->setToolTip(QStringLiteral("Повторять номер чертежа в следующей детали"));

    // Each caption goes in column 0 and its input in column 1; row++ on the last widget of a row
    // moves to the next one.
    int row = 0;
    grid->addWidget(new CaptionLabel(QStringLiteral("Заказ №"), m_order, box), row, 0);
    grid->addWidget(m_order, row++, 1, 1, 2);
    grid->addWidget(new CaptionLabel(QStringLiteral("Деталь №"), m_number, box), row, 0);
    grid->addWidget(m_number, row++, 1);
    grid->addWidget(new CaptionLabel(QStringLiteral("Количество"), m_count, box), row, 0);
    grid->addWidget(m_count, row++, 1);
    grid->addWidget(new CaptionLabel(QStringLiteral("Ориентация"), m_orientation, box), row, 0);
    grid->addWidget(m_orientation, row++, 1, 1, 2);
    grid->addWidget(new CaptionLabel(QStringLiteral("Примечание"), m_note, box), row, 0);
    grid->addWidget(m_note, row++, 1, 1, 2);
    grid->addWidget(new CaptionLabel(QStringLiteral("Номер чертежа"), m_drawing, box), row, 0);
    // The drawing input keeps to column 1 only, leaving column 2 free for its "повтор" checkbox,
    // while the other wide inputs span columns 1 and 2.
    grid->addWidget(m_drawing, row, 1);
    grid->addWidget(m_repeatDrawing, row++, 2);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("Вид детали"), box));
    m_kindLine = new QLabel(box);
    m_kindLine->setObjectName(QStringLiteral("lbKindLine"));
    // One bold copy of the label font serves both the kind line and the block number label.
    QFont bold = m_kindLine->font();
    bold.setBold(true);
    m_kindLine->setFont(bold);
    m_blockNumber = new QLabel(box);
    m_blockNumber->setObjectName(QStringLiteral("lbBlockNumber"));
    m_blockNumber->setFont(bold);
    m_blockButton = button(QStringLiteral("Создать блок"), "btnBlock", box);
    kindRow->addWidget(m_kindLine);
    kindRow->addWidget(m_blockNumber);
    kindRow->addStretch();
    kindRow->addWidget(m_blockButton);
    // The kind row spans all three grid columns, so the block button sits at the right edge of the
    // group.
    grid->addLayout(kindRow, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    connect(m_blockButton, &QPushButton::clicked, this, &PartCard::blockCommand);
    // Setting the index while m_loading is true also emits this signal; the guard keeps loaded
    // values from being handled as the user's orientation choice.
    connect(m_orientation, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading)
            orientationChosen(index);
    });
    return box;
}

QWidget* PartCard::buildMaterialGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Материал"), this);
    m_materialGroup = box;
    auto* grid = new QGridLayout(box);
    m_type = editableCombo(box, 30, "cbType");
    m_material = editableCombo(box, 100, "cbMaterial");
    m_materialButton = button(QStringLiteral("..."), "btnMaterial", box);
    m_materialButton->setFixedWidth(32);
    m_materialButton->setToolTip(QStringLiteral("Добавить материал из списка"));
    m_thickness = editableCombo(box, 6, "cbThickness");
    m_thickness->setMinimumWidth(90);
    m_thickness->setMaximumWidth(110);
    m_unit = new QComboBox(box);
    m_unit->setObjectName(QStringLiteral("cbUnit"));
    // The unit combo has two items, area first and linear second, so its index is 0 for area and 1
    // for linear.
    m_unit->addItems({QString::fromUtf8(kUnitArea), QString::fromUtf8(kUnitLinear)});
    m_material->setMinimumWidth(200);

    grid->addWidget(new CaptionLabel(QStringLiteral("Тип"), m_type, box), 0, 0);
    grid->addWidget(m_type, 0, 1, 1, 2);
    grid->addWidget(new CaptionLabel(QStringLiteral("Материал"), m_material, box), 1, 0);
    grid->addWidget(m_material, 1, 1);
    grid->addWidget(m_materialButton, 1, 2);
    grid->addWidget(new CaptionLabel(QStringLiteral("Толщина"), m_thickness, box), 2, 0);
    auto* thicknessRow = new QHBoxLayout;
    thicknessRow->addWidget(m_thickness);
    thicknessRow->addWidget(new QLabel(QStringLiteral("мм."), box));
    thicknessRow->addStretch();
    grid->addLayout(thicknessRow, 2, 1, 1, 2);
    grid->addWidget(new CaptionLabel(QStringLiteral("Единица"), m_unit, box), 3, 0);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(m_unit);
    unitRow->addStretch();
    grid->addLayout(unitRow, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);

    connect(m_materialButton, &QPushButton::clicked, this, &PartCard::chooseMaterialKind);
    // editTextChanged fires on each keystroke and on picking a list item in any of the type,
    // material or thickness combos. Outside loading, each such change goes to kindInputsChanged.
    for (QComboBox* c : {m_type, m_material, m_thickness})
        connect(c, &QComboBox::editTextChanged, this, [this] {
            if (!m_loading)
                kindInputsChanged();
        });
    // A change of unit refreshes only the block display; it does not go through kindInputsChanged.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            showBlockState();
    });
    m_material->installEventFilter(this);
    m_material->lineEdit()->installEventFilter(this);
    return box;
}

QWidget* PartCard::buildSizeGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Размеры, мм"), this);
    m_sizeGroup = box;
    auto* grid = new QGridLayout(box);
    // All eight size fields share one field width and one maximum length, differing only in object
    // name.
    const auto size = [&](const char* name) { return lineEdit(box, 12, QLatin1String(name), 90); };
    m_gd1 = size("edGD1");
    m_gd2 = size("edGD2");
    m_gp1 = size("edGP1");
    m_gp2 = size("edGP2");
    m_gpk1 = size("edGPK1");
    m_gpk2 = size("edGPK2");
    m_g1 = size("edG1");
    m_g2 = size("edG2");
    // The blank sizes are outputs of recomputeBlank. Making them read-only and NoFocus keeps them
    // out of typing and tab order, and the window-coloured base makes them look like labels.
    for (QLineEdit* blank : {m_g1, m_g2}) {
        blank->setReadOnly(true);
        blank->setFocusPolicy(Qt::NoFocus);
        QPalette pal = blank->palette();
        pal.setColor(QPalette::Base, palette().color(QPalette::Window));
        blank->setPalette(pal);
    }
    grid->addWidget(new QLabel(QStringLiteral("Длина"), box), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Ширина"), box), 0, 2, Qt::AlignHCenter);
    // Each row pairs a caption with a length field and a width field; the caption's buddy is the
    // length field.
    const struct {
        const char* caption;
        QLineEdit* length;
        QLineEdit* width;
    } rows[] = {
        {"Деталь", m_gd1, m_gd2},
        {"Припуски", m_gp1, m_gp2},
        {"крив.мм", m_gpk1, m_gpk2},
        {"Заготовка", m_g1, m_g2},
    };
    int r = 1;
    for (const auto& row : rows) {
        grid->addWidget(new CaptionLabel(QString::fromUtf8(row.caption), row.length, box), r, 0);
        grid->addWidget(row.length, r, 1);
        grid->addWidget(row.width, r, 2);
        ++r;
    }
    // The stretch goes to the row after the last one, which keeps the four rows together at the
    // top of the group.
    grid->setRowStretch(r, 1);
    // Only the six entered sizes trigger recomputeBlank. The blank fields are left out, since
    // recomputeBlank writes them and would otherwise retrigger itself on every write.
    for (QLineEdit* e : {m_gd1, m_gd2, m_gp1, m_gp2, m_gpk1, m_gpk2})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                recomputeBlank();
        });
    return box;
}

QWidget* PartCard::buildSideGroup(int side)
{
    // The side is both the index into kSideNames and the slot in every per-side array filled
    // below.
    auto* box = new QGroupBox(QStringLiteral("Сторона ") + QLatin1String(kSideNames[side]), this);
    auto* grid = new QVBoxLayout(box);
    grid->setSpacing(3);
    const QString s = QLatin1String(kSideNames[side]);
    m_edgeName[side] = lineEdit(box, 30, QStringLiteral("edEdgeName") + s);
    // Three sides stand side by side: narrow enough for a 1024-pixel screen.
    m_edgeName[side]->setMinimumWidth(100);
    m_edgeThickness[side] = lineEdit(box, 8, QStringLiteral("edEdge") + s, 50);
    // The helper gets an empty name because the name depends on the side; the object name is set
    // on the next line instead.
    auto* choose = button(QStringLiteral("..."), "", box);
    choose->setObjectName(QStringLiteral("btnEdge") + s);
    choose->setFixedWidth(28);
    choose->setToolTip(QStringLiteral("Справочник кромочных материалов"));
    m_repeatName[side] = new QCheckBox(QStringLiteral("повтор"), box);
    m_repeatThickness[side] = new QCheckBox(QStringLiteral("повтор"), box);
    m_repeatName[side]->setObjectName(QStringLiteral("chRepeatName") + s);
    m_repeatThickness[side]->setObjectName(QStringLiteral("chRepeatThickness") + s);
    m_grooveA[side] = lineEdit(box, 30, QStringLiteral("edGrooveA") + s);
    m_grooveF[side] = lineEdit(box, 30, QStringLiteral("edGrooveF") + s);
    m_drill[side] = new QCheckBox(QStringLiteral("Сверловка в торец"), box);
    m_drill[side]->setObjectName(QStringLiteral("chDrill") + s);
    m_edgePicture[side] = new PictureBox(QSize(46, 30), box);
    m_edgePicture[side]->setObjectName(QStringLiteral("picEdge") + s);
    m_edgePicture[side]->setToolTip(QStringLiteral("Справочник кромочных материалов"));

    // The fixed 64-pixel caption width lines up the edge and groove inputs across rows;
    // repeatRow's 70-pixel spacing pushes its checkboxes under those inputs.
    const auto caption = [box](const QString& text, QWidget* buddy) {
        auto* label = new CaptionLabel(text, buddy, box);
        label->setFixedWidth(64);
        return label;
    };
    auto* edgeRow = new QHBoxLayout;
    edgeRow->addWidget(caption(QStringLiteral("Кромка"), m_edgeName[side]));
    edgeRow->addWidget(m_edgeName[side], 1);
    edgeRow->addWidget(choose);
    edgeRow->addWidget(m_edgeThickness[side]);
    edgeRow->addWidget(new QLabel(QStringLiteral("мм"), box));
    auto* repeatRow = new QHBoxLayout;
    repeatRow->addSpacing(70);
    repeatRow->addWidget(m_repeatName[side]);
    repeatRow->addStretch();
    repeatRow->addWidget(m_repeatThickness[side]);
    auto* grooveRow = new QHBoxLayout;
    grooveRow->addWidget(caption(QStringLiteral("Пропил A"), m_grooveA[side]));
    grooveRow->addWidget(m_grooveA[side], 1);
    grooveRow->addWidget(new CaptionLabel(QStringLiteral("F"), m_grooveF[side], box));
    grooveRow->addWidget(m_grooveF[side], 1);
    auto* drillRow = new QHBoxLayout;
    drillRow->addWidget(m_drill[side]);
    drillRow->addStretch();
    drillRow->addWidget(m_edgePicture[side]);
    for (QHBoxLayout* row : {edgeRow, repeatRow, grooveRow, drillRow})
        grid->addLayout(row);

    // The button and the edge picture both open the edge chooser for this side. side is captured
    // by value, so each group's connections keep their own side.
    connect(choose, &QPushButton::clicked, this, [this, side] { chooseEdgeFor(side); });
    connect(m_edgePicture[side], &PictureBox::clicked, this, [this, side] { chooseEdgeFor(side); });
    // editingFinished fires on Enter or on focus loss, not on each keystroke, so the edge pictures
    // are redrawn once per finished edit of a name or thickness.
    for (QLineEdit* e : {m_edgeName[side], m_edgeThickness[side]})
        connect(e, &QLineEdit::editingFinished, this, [this] { showEdgePictures(); });
    return box;
}

QWidget* PartCard::buildTechnologyGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Технология"), this);
    auto* grid = new QGridLayout(box);
    m_curvilinear = new QComboBox(box);
    m_curvilinear->setObjectName(QStringLiteral("cbCurvilinear"));
    m_curvilinear->addItems({QStringLiteral("Нет"), QStringLiteral("Да")});
    m_faceA = new QCheckBox(QStringLiteral("Сверловка по A"), box);
    m_faceF = new QCheckBox(QStringLiteral("Сверловка по F"), box);
    m_faceA->setObjectName(QStringLiteral("chFaceA"));
    m_faceF->setObjectName(QStringLiteral("chFaceF"));
    // The fastening field's length limit comes from kFasteningLength rather than a literal.
    m_fastening = lineEdit(box, kFasteningLength, QStringLiteral("edFastening"));
    grid->addWidget(new CaptionLabel(QStringLiteral("Криволинейность детали (Контур)"), m_curvilinear, box), 0, 0);
    grid->addWidget(m_curvilinear, 0, 1);
    grid->addWidget(m_faceA, 1, 0);
    grid->addWidget(m_faceF, 1, 1);
    grid->addWidget(new CaptionLabel(QStringLiteral("Крепеж детали"), m_fastening, box), 2, 0);
    grid->addWidget(m_fastening, 2, 1);
    return box;
}

// The panel is a 3 by 3 grid. The four side groups sit around the centre cell, the technology
// group fills the top-right corner, and the other three corners stay empty.
QWidget* PartCard::buildSidesDiagram()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // D at the top, E at the bottom, C on the left, B on the right.
    grid->addWidget(buildSideGroup(SideD), 0, 1);
    grid->addWidget(buildSideGroup(SideC), 1, 0);
    grid->addWidget(buildSideGroup(SideB), 1, 2);
    grid->addWidget(buildSideGroup(SideE), 2, 1);
    // AlignTop keeps the technology group at its own height at the top of the cell instead of
    // stretching it to the row height.
    grid->addWidget(buildTechnologyGroup(), 0, 2, Qt::AlignTop);

    auto* centre = new QVBoxLayout;
    // A click on the material picture opens the same material kind choice as the "..." button in
    // the material group.
    m_materialPicture = new PictureBox(QSize(200, 110), panel);
    m_materialPicture->setObjectName(QStringLiteral("picMaterial"));
    m_materialPicture->setToolTip(QStringLiteral("Добавить материал из списка"));
    centre->addWidget(m_materialPicture, 0, Qt::AlignHCenter);
    // The caption names the two faces, A as the front and F as the back; the A and F drilling
    // checkboxes and groove fields refer to them.
    auto* faces = new QLabel(QStringLiteral("A[5] - передняя, F[6]   - задняя стороны"), panel);
    faces->setAlignment(Qt::AlignHCenter);
    faces->setWordWrap(true);
    centre->addWidget(faces);
    grid->addLayout(centre, 1, 1, Qt::AlignCenter);
    // Equal stretch on all three columns keeps the centre column with the picture as wide as the
    // side columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    connect(m_materialPicture, &PictureBox::clicked, this, &PartCard::chooseMaterialKind);
    return panel;
}

} // namespace sarnelo
