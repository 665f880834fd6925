#include "PartCard.h"

#include "CardWidgets.h"
#include "KindsDirectory.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/UsageFlags.h"
#include "database/Parameters.h"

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

PartCard::PartCard(const CardEnvironment& env, PartInputs& inputs, KindsDirectory* kinds, EdgesDirectory* edges,
                   QWidget* parent)
    : QDialog(parent), m_env(env), m_in(inputs)
{
    if (kinds)
        chooseKind = [kinds](int nbgrp) { return kinds->choose(nbgrp); };
    if (edges)
        chooseEdge = [edges](std::array<bool, kSides>& sides) { return edges->choose(sides); };
    openBlock = [this](const BlockRequest& request) {
        if (!m_blockDialog)
            m_blockDialog = new BlockDialog(m_env, this);
        return m_blockDialog->open(request);
    };
    buildUi();
}

PartCard::~PartCard() = default;

// ---------------------------------------------------------------- layout

void PartCard::buildUi()
{
    setWindowTitle(QStringLiteral("Деталь"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    buildMenu(bar);
    layout->setMenuBar(bar);

    auto* top = new QHBoxLayout;
    top->addWidget(buildPartGroup(), 3);
    top->addWidget(buildMaterialGroup(), 3);
    top->addWidget(buildSizeGroup(), 2);
    layout->addLayout(top);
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
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveAndClose(); });
    connect(m_exitButton, &QPushButton::clicked, this, &PartCard::exitCard);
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
    for (int i = 0; i < kSides; ++i) {
        setRouteKey(m_edgeName[i], route::EdgeName[i]);
        setRouteKey(m_edgeThickness[i], route::EdgeThickness[i]);
    }
}

void PartCard::setRouteKey(QWidget* input, int nbCol)
{
    m_routeInputs.insert(nbCol, input);
    input->setProperty("nbCol", nbCol);
    input->installEventFilter(this);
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
    QAction* calc = service->addAction(QStringLiteral("Калькулятор"), this, [this] {
        if (calculator)
            calculator();
    });
    calc->setShortcut(QKeySequence(Qt::Key_F2));
    addAction(calc);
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
    for (const char* o : kOrientations)
        m_orientation->addItem(QString::fromUtf8(o));
    m_note = lineEdit(box, 30, QStringLiteral("edNote"));
    m_drawing = lineEdit(box, 120, QStringLiteral("edDrawing"));
    m_repeatDrawing = new QCheckBox(QStringLiteral("повтор"), box);
    m_repeatDrawing->setObjectName(QStringLiteral("chRepeatDrawing"));
    m_repeatDrawing->setToolTip(QStringLiteral("Повторять номер чертежа в следующей детали"));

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
    grid->addWidget(m_drawing, row, 1);
    grid->addWidget(m_repeatDrawing, row++, 2);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("Вид детали"), box));
    m_kindLine = new QLabel(box);
    m_kindLine->setObjectName(QStringLiteral("lbKindLine"));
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
    grid->addLayout(kindRow, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    connect(m_blockButton, &QPushButton::clicked, this, &PartCard::blockCommand);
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
    for (QComboBox* c : {m_type, m_material, m_thickness})
        connect(c, &QComboBox::editTextChanged, this, [this] {
            if (!m_loading)
                kindInputsChanged();
        });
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
    const auto size = [&](const char* name) { return lineEdit(box, 12, QLatin1String(name), 90); };
    m_gd1 = size("edGD1");
    m_gd2 = size("edGD2");
    m_gp1 = size("edGP1");
    m_gp2 = size("edGP2");
    m_gpk1 = size("edGPK1");
    m_gpk2 = size("edGPK2");
    m_g1 = size("edG1");
    m_g2 = size("edG2");
    for (QLineEdit* blank : {m_g1, m_g2}) {
        blank->setReadOnly(true);
        blank->setFocusPolicy(Qt::NoFocus);
        QPalette pal = blank->palette();
        pal.setColor(QPalette::Base, palette().color(QPalette::Window));
        blank->setPalette(pal);
    }
    grid->addWidget(new QLabel(QStringLiteral("Длина"), box), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Ширина"), box), 0, 2, Qt::AlignHCenter);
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
    grid->setRowStretch(r, 1);
    for (QLineEdit* e : {m_gd1, m_gd2, m_gp1, m_gp2, m_gpk1, m_gpk2})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                recomputeBlank();
        });
    return box;
}

QWidget* PartCard::buildSideGroup(int side)
{
    auto* box = new QGroupBox(QStringLiteral("Сторона ") + QLatin1String(kSideNames[side]), this);
    box->setMinimumWidth(340);
    auto* grid = new QVBoxLayout(box);
    grid->setSpacing(3);
    const QString s = QLatin1String(kSideNames[side]);
    m_edgeName[side] = lineEdit(box, 30, QStringLiteral("edEdgeName") + s);
    m_edgeName[side]->setMinimumWidth(150);
    m_edgeThickness[side] = lineEdit(box, 8, QStringLiteral("edEdge") + s, 60);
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

    connect(choose, &QPushButton::clicked, this, [this, side] { chooseEdgeFor(side); });
    connect(m_edgePicture[side], &PictureBox::clicked, this, [this, side] { chooseEdgeFor(side); });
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
    m_fastening = lineEdit(box, kFasteningLength, QStringLiteral("edFastening"));
    grid->addWidget(new CaptionLabel(QStringLiteral("Криволинейность детали (Контур)"), m_curvilinear, box), 0, 0);
    grid->addWidget(m_curvilinear, 0, 1);
    grid->addWidget(m_faceA, 1, 0);
    grid->addWidget(m_faceF, 1, 1);
    grid->addWidget(new CaptionLabel(QStringLiteral("Крепеж детали"), m_fastening, box), 2, 0);
    grid->addWidget(m_fastening, 2, 1);
    return box;
}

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
    grid->addWidget(buildTechnologyGroup(), 0, 2, Qt::AlignTop);

    auto* centre = new QVBoxLayout;
    m_materialPicture = new PictureBox(QSize(200, 110), panel);
    m_materialPicture->setObjectName(QStringLiteral("picMaterial"));
    m_materialPicture->setToolTip(QStringLiteral("Добавить материал из списка"));
    centre->addWidget(m_materialPicture, 0, Qt::AlignHCenter);
    auto* faces = new QLabel(QStringLiteral("A[5] - передняя, F[6]   - задняя стороны"), panel);
    faces->setAlignment(Qt::AlignHCenter);
    centre->addWidget(faces);
    grid->addLayout(centre, 1, 1, Qt::AlignCenter);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    connect(m_materialPicture, &PictureBox::clicked, this, &PartCard::chooseMaterialKind);
    return panel;
}

// ---------------------------------------------------------------- opening

int PartCard::open(int nbdet, int list, bool partsListEmpty)
{
    activate(nbdet, list, partsListEmpty);
    exec();
    return m_record;
}

void PartCard::activate(int nbdet, int list, bool partsListEmpty)
{
    m_loading = true;
    listChanged().clear();
    m_saveOnClose = false;
    m_record = nbdet;
    m_list = list;
    runGuarded([&] {
        m_settings = readCardSettings(m_env.db);
        m_route = loadCardRoute(m_env.db);
        const KindLists lists = loadKindLists(m_env.db);
        const auto refill = [](QComboBox* c, const QStringList& items) {
            c->clear();
            c->addItems(items);
        };
        refill(m_type, lists.types);
        refill(m_material, lists.materials);
        refill(m_thickness, lists.thicknesses);
    });
    const QString& dialogDet = m_settings.dialogDet;

    if (!m_in.filled)
        fillFirstOpeningDefaults(m_in, m_ex);
    resetAtOpening(m_in, m_ex);
    m_applied = 0;
    m_block = BlockState{};
    m_numberAtOpening = m_in.number;

    // Material through the kinds directory only, or typed into the lists.
    const bool fromDirectory = dialogSwitchOn(dialogDet, 2);
    m_type->setEnabled(!fromDirectory);
    m_thickness->setEnabled(!fromDirectory);
    m_materialButton->setVisible(fromDirectory);
    const bool repeats = dialogSwitchOn(dialogDet, 4);
    for (int i = 0; i < kSides; ++i) {
        m_repeatName[i]->setVisible(repeats);
        m_repeatThickness[i]->setVisible(repeats);
    }
    m_repeatDrawing->setVisible(repeats);

    if (nbdet == 0) {
        prepareNewPart(m_in, m_ex, dialogDet, partsListEmpty);
    } else {
        runGuarded([&] {
            const RecordSet row = m_env.db.select(QStringLiteral(" select  * FROM RDET where NBDET=?"), {nbdet});
            if (!row.isEmpty()) {
                loadPart(row, m_in, m_ex, m_block);
                // The grain of the loaded part is the one the card shows.
                m_applied = m_in.orientation;
            }
        });
    }
    toWidgets();
    m_loading = false;
    recomputeBlank();
    loadKindValues();
    showEdgePictures();
    if (nbdet == 0)
        m_note->setFocus();
    else
        m_order->setFocus();
}

void PartCard::toWidgets()
{
    const bool loading = m_loading;
    m_loading = true;
    m_order->clear();
    m_order->addItems(m_in.orderList);
    m_order->setEditText(m_in.order);
    m_number->setText(m_in.number);
    m_count->setText(m_in.count);
    m_orientation->setCurrentIndex(qBound(0, m_in.orientation, 2));
    m_note->setText(m_in.prim);
    m_drawing->setText(m_in.kodak);
    m_repeatDrawing->setChecked(m_ex.repeatDrawing);
    m_type->setEditText(m_in.tmat);
    m_material->setEditText(m_in.mat);
    m_thickness->setEditText(m_in.g3);
    m_gd1->setText(m_in.gd1);
    m_gd2->setText(m_in.gd2);
    m_gp1->setText(m_in.gp1);
    m_gp2->setText(m_in.gp2);
    m_gpk1->setText(m_in.gpk1);
    m_gpk2->setText(m_in.gpk2);
    m_g1->setText(m_in.g1);
    m_g2->setText(m_in.g2);
    for (int i = 0; i < kSides; ++i) {
        m_edgeName[i]->setText(m_in.edgeName[i]);
        m_edgeThickness[i]->setText(m_in.edge[i]);
        m_repeatName[i]->setChecked(m_ex.repeatName[i]);
        m_repeatThickness[i]->setChecked(m_ex.repeatThickness[i]);
        m_grooveA[i]->setText(m_in.grooveA[i]);
        m_grooveF[i]->setText(m_in.grooveF[i]);
        m_drill[i]->setChecked(m_ex.utk.edgeDrill[i]);
    }
    m_curvilinear->setCurrentIndex(m_ex.utk.curvilinear ? 1 : 0);
    m_faceA->setChecked(m_ex.utk.faceA);
    m_faceF->setChecked(m_ex.utk.faceF);
    m_fastening->setText(m_ex.utk.fastening);
    m_loading = loading;
}

void PartCard::fromWidgets()
{
    m_in.order = m_order->currentText();
    m_in.number = m_number->text();
    m_in.count = m_count->text();
    m_in.orientation = m_orientation->currentIndex();
    m_in.prim = m_note->text();
    m_in.kodak = m_drawing->text();
    m_ex.repeatDrawing = m_repeatDrawing->isChecked();
    m_in.tmat = m_type->currentText();
    m_in.mat = m_material->currentText();
    m_in.g3 = m_thickness->currentText();
    m_in.gd1 = m_gd1->text();
    m_in.gd2 = m_gd2->text();
    m_in.gp1 = m_gp1->text();
    m_in.gp2 = m_gp2->text();
    m_in.gpk1 = m_gpk1->text();
    m_in.gpk2 = m_gpk2->text();
    m_in.g1 = m_g1->text();
    m_in.g2 = m_g2->text();
    for (int i = 0; i < kSides; ++i) {
        m_in.edgeName[i] = m_edgeName[i]->text();
        m_in.edge[i] = m_edgeThickness[i]->text();
        m_ex.repeatName[i] = m_repeatName[i]->isChecked();
        m_ex.repeatThickness[i] = m_repeatThickness[i]->isChecked();
        m_in.grooveA[i] = m_grooveA[i]->text();
        m_in.grooveF[i] = m_grooveF[i]->text();
        m_ex.utk.edgeDrill[i] = m_drill[i]->isChecked();
    }
    m_ex.utk.curvilinear = m_curvilinear->currentIndex() == 1;
    m_ex.utk.faceA = m_faceA->isChecked();
    m_ex.utk.faceF = m_faceF->isChecked();
    m_ex.utk.fastening = m_fastening->text();
    m_in.utk = buildUtk(m_ex.utk);
    m_in.filled = true;
}

const PartInputs& PartCard::inputs()
{
    fromWidgets();
    return m_in;
}

bool PartCard::linearFlag() const
{
    return m_unit->currentIndex() == 1;
}

// ---------------------------------------------------------------- editing

void PartCard::recomputeBlank()
{
    PartInputs sizes;
    sizes.gd1 = m_gd1->text();
    sizes.gd2 = m_gd2->text();
    sizes.gp1 = m_gp1->text();
    sizes.gp2 = m_gp2->text();
    sizes.gpk1 = m_gpk1->text();
    sizes.gpk2 = m_gpk2->text();
    QString g1, g2;
    if (!blankSize(sizes, &g1, &g2))
        return;   // a size being typed that is not a number yet
    m_g1->setText(g1);
    m_g2->setText(g2);
}

void PartCard::orientationChosen(int index)
{
    fromWidgets();
    if (applyOrientation(m_in, m_ex, m_applied, index)) {
        toWidgets();
        showEdgePictures();
    }
    m_applied = index;
}

void PartCard::kindInputsChanged()
{
    // The kind decides the trim and kerf of the checks and whether the part
    // is a linear one, so a kind typed or picked from the lists counts as
    // much as one chosen in the directory.
    loadKindValues();
}

void PartCard::loadKindValues()
{
    runGuarded([&] {
        m_kind = lookupKindValues(m_env.db, m_settings, m_type->currentText().trimmed(),
                                  m_material->currentText().trimmed(), m_thickness->currentText());
    });
    const bool loading = m_loading;
    m_loading = true;
    if (m_kind.found)
        m_unit->setCurrentIndex(m_kind.linear ? 1 : 0);
    m_unit->setEnabled(!m_kind.found);
    m_loading = loading;
    m_materialPicture->showFile(texturePath(m_env, m_kind.found ? m_kind.picFile : QString()));
    showBlockState();
}

void PartCard::showEdgePictures()
{
    runGuarded([&] {
        for (int i = 0; i < kSides; ++i)
            m_edgePicture[i]->showFile(edgePicturePath(m_env, m_edgeName[i]->text().trimmed(), m_edgeThickness[i]->text()));
    });
}

void PartCard::showBlockState()
{
    const BlockPresentation p = blockPresentation(m_block, linearFlag());
    m_kindLine->setText(p.kindLine);
    m_blockNumber->setText(p.numberText);
    m_blockButton->setVisible(p.buttonVisible);
    m_blockButton->setText(p.buttonText);
    m_sizeGroup->setEnabled(p.sizesEnabled);
    m_materialGroup->setEnabled(p.sizesEnabled);
    m_materialPicture->setEnabled(p.sizesEnabled);
}

void PartCard::focusField(PartField field)
{
    QWidget* w = nullptr;
    switch (field) {
    case PartField::Order: w = m_order; break;
    case PartField::Number: w = m_number; break;
    case PartField::FinishedLength: w = m_gd1; break;
    case PartField::FinishedWidth: w = m_gd2; break;
    case PartField::AllowanceLength: w = m_gp1; break;
    case PartField::AllowanceWidth: w = m_gp2; break;
    case PartField::CurveLength: w = m_gpk1; break;
    case PartField::CurveWidth: w = m_gpk2; break;
    case PartField::Type: w = m_type; break;
    case PartField::Material: w = m_material; break;
    case PartField::Thickness: w = m_thickness; break;
    case PartField::Count: w = m_count; break;
    case PartField::EdgeB: w = m_edgeThickness[SideB]; break;
    case PartField::EdgeC: w = m_edgeThickness[SideC]; break;
    case PartField::EdgeD: w = m_edgeThickness[SideD]; break;
    case PartField::EdgeE: w = m_edgeThickness[SideE]; break;
    }
    if (w && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- saving

bool PartCard::store(bool withChecks)
{
    fromWidgets();
    recomputeBlank();
    m_in.g1 = m_g1->text();
    m_in.g2 = m_g2->text();
    PartDraft draft;
    if (const std::optional<FieldProblem> problem = readPartDraft(m_in, m_ex, &draft)) {
        DialogService::current().message(problem->message);
        focusField(PartField(problem->field));
        return false;
    }
    if (withChecks) {
        std::optional<ValidationFailure> failure;
        if (!runGuarded([&] {
                failure = validatePart(m_env.db, draft, m_record, m_settings.dialogDet, m_kind.trim, m_kind.kerf);
            }))
            return false;
        if (failure) {
            DialogService::current().message(failure->message);
            focusField(failure->focus);
            return false;
        }
    }
    PartSaveRequest request;
    request.nbdet = m_record;
    request.list = m_list;
    request.draft = draft;
    request.block = m_block;
    request.linear = linearFlag();
    int key = 0;
    if (!runGuarded([&] { key = savePart(m_env.db, request); }))
        return false;
    m_record = key;
    return true;
}

bool PartCard::saveAndClose()
{
    if (!store(dialogSwitchOn(m_settings.dialogDet, 7)))
        return false;
    m_saveOnClose = false;
    accept();
    return true;
}

void PartCard::exitCard()
{
    fromWidgets();
    if (m_saveOnClose) {
        // The block changed the part: it is saved once more, without checks.
        if (!store(false))
            return;
        m_saveOnClose = false;
    } else if (m_record == 0) {
        // A counted-up number that was not used is offered again next time.
        m_in.number = m_numberAtOpening;
    }
    QDialog::reject();
}

void PartCard::reject()
{
    exitCard();
}

// ---------------------------------------------------------------- commands

void PartCard::blockCommand()
{
    if (!openBlock)
        return;
    if (m_record == 0 && !store(false))
        return;
    fromWidgets();
    PartDraft draft;
    if (const std::optional<FieldProblem> problem = readPartDraft(m_in, m_ex, &draft)) {
        DialogService::current().message(problem->message);
        focusField(PartField(problem->field));
        return;
    }
    BlockRequest request;
    request.caption = QStringLiteral("Детали блока  ") + m_in.tmat + QLatin1Char('_') + m_in.mat + QLatin1Char('_') +
                      m_in.g3;
    request.length = draft.g1;
    request.width = draft.g2;
    request.tmat = draft.tmat;
    request.mat = draft.mat;
    request.g3Text = m_in.g3;
    request.number = m_block.number;
    request.nbdet = m_record;
    const int number = openBlock(request);

    m_block.number = 0;
    int members = 0;
    runGuarded([&] { members = blockMemberCount(m_env.db, m_record); });
    if (members > 0) {
        m_block.isBlock = true;
        m_block.number = number;
    } else {
        m_block.isBlock = false;
    }
    showBlockState();
    m_saveOnClose = true;
}

void PartCard::chooseEdgeFor(int side)
{
    if (!chooseEdge || side < 0 || side >= kSides)
        return;
    fromWidgets();
    double thickness = 0;
    if (!m_in.edgeName[side].trimmed().isEmpty() && fmt::parseNumber(m_in.edge[side], &thickness) && thickness != 0)
        runGuarded([&] { AddKrom(m_env.db, m_in.edgeName[side].trimmed(), thickness); });
    std::array<bool, kSides> sides{};
    sides[side] = true;
    const std::optional<EdgeChoice> choice = chooseEdge(sides);
    if (!choice)
        return;
    applyEdgeChoice(m_in, sides, choice->name, choice->g3);
    toWidgets();
    showEdgePictures();
}

void PartCard::chooseMaterialKind()
{
    if (!chooseKind || !m_materialGroup->isEnabled())
        return;
    const std::optional<KindChoice> kind = chooseKind(m_kind.nbgrp);
    if (!kind)
        return;
    m_loading = true;
    m_type->setEditText(kind->tmat);
    m_material->setEditText(kind->mat);
    m_thickness->setEditText(fmt::thickness(kind->g3));
    m_loading = false;
    if (m_materialButton->isVisible())
        m_material->setFocus();
    loadKindValues();
}

void PartCard::addAllowance()
{
    m_gp1->setText(fmt::number(m_settings.deltaG1, QStringLiteral("0.00")));
    m_gp2->setText(fmt::number(m_settings.deltaG2, QStringLiteral("0.00")));
    recomputeBlank();
}

void PartCard::addCurveAllowance()
{
    m_gpk1->setText(fmt::number(m_settings.deltaKG1, QStringLiteral("0.00")));
    m_gpk2->setText(fmt::number(m_settings.deltaKG2, QStringLiteral("0.00")));
    recomputeBlank();
}

void PartCard::removeAllowance()
{
    m_gp1->setText(QStringLiteral("0"));
    m_gp2->setText(QStringLiteral("0"));
    recomputeBlank();
}

void PartCard::removeCurveAllowance()
{
    m_gpk1->setText(QStringLiteral("0"));
    m_gpk2->setText(QStringLiteral("0"));
    recomputeBlank();
}

void PartCard::removeAllEdges()
{
    if (DialogService::current().question(QString::fromUtf8(kRemoveEdgesQuestion)) != Answer::Yes)
        return;
    fromWidgets();
    removeEdges(m_in);
    toWidgets();
    showEdgePictures();
}

// ---------------------------------------------------------------- keyboard

QWidget* PartCard::routeInput(QObject* watched) const
{
    const QVariant key = watched->property("nbCol");
    if (!key.isValid())
        return nullptr;
    return m_routeInputs.value(key.toInt());
}

bool PartCard::navigate(QWidget* input, bool up)
{
    const int nbCol = input->property("nbCol").toInt();
    const auto step = m_route.constFind(nbCol);
    const int target = step == m_route.constEnd() ? 0 : (up ? step->prev : step->next);
    QWidget* next = target != 0 ? m_routeInputs.value(target) : nullptr;
    if (!next) {
        m_saveButton->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Inputs of a disabled panel are not entered: the focus stays.
    if (!next->isEnabled())
        return true;
    next->setFocus(Qt::TabFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(next))
        e->selectAll();
    return true;
}

bool PartCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();

    if (watched == m_exitButton && key == Qt::Key_Tab) {
        m_drawing->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (QWidget* input = routeInput(watched)) {
        const bool plain = !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
        if (plain && (key == Qt::Key_Up || key == Qt::Key_Return || key == Qt::Key_Enter))
            return navigate(input, key == Qt::Key_Up);
        if (plain && (key == Qt::Key_Left || key == Qt::Key_Right) && dialogSwitchOn(m_settings.dialogDet, 3)) {
            const int nbCol = input->property("nbCol").toInt();
            switch (substitutionFor(m_route.value(nbCol).fieldName)) {
            case Substitution::EdgeThickness:
                if (auto* e = qobject_cast<QLineEdit*>(input)) {
                    e->setText(key == Qt::Key_Left ? QStringLiteral("0.4") : QStringLiteral("2.0"));
                    return true;
                }
                break;
            case Substitution::Curvilinear:
                m_curvilinear->setCurrentIndex(key == Qt::Key_Right ? 1 : 0);
                return true;
            case Substitution::None:
                break;
            }
        }
    }
    if ((watched == m_material || watched == m_material->lineEdit()) && dialogSwitchOn(m_settings.dialogDet, 2)) {
        // The material comes from the kinds directory only: a key opens it.
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            break;
        default:
            chooseMaterialKind();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace sarnelo
