/*
 * Builds the modal dialog of general cutting parameters as five tabbed pages and moves all its
 * widget states to and from one ParameterValues. The page builders register every edit, combo box,
 * check box and button group in member arrays indexed by numeric field, dialog position or colour
 * slot; values() reads those arrays and setValues() writes them back. load() must run first: it
 * keeps the database, fills the widgets and takes the baseline that hasUnsavedChanges() compares
 * against. save() and reject() both go through that baseline. Every browse button opens its picker
 * through the chooser members that the constructor sets to Qt's standard dialogs.
 */
#include "ParametersDialog.h"

#include "ColumnSetup.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/gui/WindowFit.h"
#include "database/Directories.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sarnelo {

namespace {

// Three filters separated by ";;", the first matching any file; both file choosers use this
// string.
const QString kFileFilter = QStringLiteral("ВСЕ (*.*);;MDB (*.mdb);;EXE (*.exe)");
const QString kUnsavedQuestion = QStringLiteral("Параметры изменены. Записать изменения?");

// Index 0 is "Нет" and index 1 is "Да". updateDependentControls treats index 1 as yes, and
// values() stores the index itself as the setting.
QStringList yesNoItems()
{
    return {QStringLiteral("Нет"), QStringLiteral("Да")};
}

QLabel* unit(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

QPushButton* dotsButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(32);
    return b;
}

} // namespace

ParametersDialog::ParametersDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Общие параметры раскроя"));
    setObjectName(QStringLiteral("ParametersDialog"));
    setModal(true);

    // The directory result is trimmed. An empty result means the picker was cancelled, and every
    // caller then leaves its field as it was.
    chooseDirectory = [](QWidget* p, const QString& prompt, const QString& start) {
        return QFileDialog::getExistingDirectory(p, prompt, start).trimmed();
    };
    chooseFile = [](QWidget* p, const QString& caption, const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileName(p, caption, start, filter);
    };
    // QColorDialog gives an invalid colour on cancel, which colourRow's handler checks before
    // storing anything.
    chooseColour = [](QWidget* p, const QColor& initial) { return QColorDialog::getColor(initial, p); };

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("parameterTabs"));
    // Each page scrolls on a screen too small for it; the buttons stay below.
    m_tabs->addTab(scrollable(geometryPage()), QStringLiteral("Геометрические параметры"));
    m_tabs->addTab(scrollable(mapsPage()), QStringLiteral("Карты раскроя и отчеты"));
    m_tabs->addTab(scrollable(archivePage()), QStringLiteral("Архив"));
    m_tabs->addTab(scrollable(foldersPage()), QStringLiteral("Каталоги и программы"));
    m_tabs->addTab(scrollable(dialogsPage()), QStringLiteral("Диалоги"));

    auto* save = new QPushButton(QStringLiteral("&Записать"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    auto* quit = new QPushButton(QStringLiteral("&Выход"), this);
    quit->setObjectName(QStringLiteral("btnExit"));
    // The bool that save() returns is ignored here because save() reports its own failures. The
    // dialog stays open after saving.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    // With autoDefault off on both buttons, Enter in a line edit presses neither of them.
    save->setAutoDefault(false);
    quit->setAutoDefault(false);
    // Goes through the reject() override, so "Выход" asks about unsaved edits just as Escape does.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(quit);

    auto* v = new QVBoxLayout(this);
    v->addWidget(m_tabs, 1);
    v->addLayout(buttons);

    // These connections must follow the page builders, because m_arc3 and the combo boxes at
    // positions 7, 17, 18 and 20 are created there.
    connect(m_arc3, &QCheckBox::toggled, this, [this] { updateDependentControls(); });
    for (int p : {7, 17, 18, 20})
        connect(m_choices[p], &QComboBox::currentIndexChanged, this, [this] { updateDependentControls(); });
    // Sets the dependent visibility for the initial "Нет" state; setValues() runs it again after
    // loading.
    updateDependentControls();
    keepOnScreen(this, QSize(900, 620));
}

bool ParametersDialog::hasUnsavedChanges() const
{
    // Stays false until load() has opened a database, so closing an unloaded dialog never asks.
    // Otherwise every widget value is compared as a whole with the baseline from load() or the
    // last successful save.
    return m_db.isOpen() && values() != m_stored;
}

void ParametersDialog::reject()
{
    // Escape, the title bar's cross and "Выход" alike: edits are not thrown
    // away without a question.
    if (hasUnsavedChanges()) {
        // Any answer other than Yes or No falls into the default branch and keeps the dialog open
        // with its edits.
        switch (DialogService::current().question(kUnsavedQuestion, windowTitle(), true)) {
        case Answer::Yes:
            // A failed save returns here, leaving the dialog open so the refused value can be
            // corrected.
            if (!save())
                return;
            break;
        case Answer::No:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

QLineEdit* ParametersDialog::numberField(NumericField field, const char* name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(110);
    e->setAlignment(Qt::AlignRight);
    // The tooltip shows the allowed range of the field's column, e.g. low 0 and high 50 give "от 0
    // до 50". A field without a range gets no tooltip.
    if (const SettingRange* range = settingRange(numericFieldColumn(field)))
        e->setToolTip(QStringLiteral("от %1 до %2").arg(fmt::shortest(range->low), fmt::shortest(range->high)));
    // values() and setValues() dereference every slot from 0 to kNumericFieldCount - 1, so each
    // NumericField must get its edit here from one of the page builders.
    m_numbers[size_t(field)] = e;
    return e;
}

void ParametersDialog::numberRow(QGridLayout* grid, int row, const QString& caption, NumericField field,
                                 const char* name, const QString& unitText)
{
    QWidget* parent = grid->parentWidget();
    auto* label = new QLabel(caption, parent);
    QLineEdit* edit = numberField(field, name);
    // The buddy makes the "&" mnemonic in the caption move the focus into the edit.
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(unit(unitText, parent), row, 2);
}

QComboBox* ParametersDialog::yesNo(int position, const char* name)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(yesNoItems());
    // The position indexes m_choices and, in values(), the same slot of the dialog array. Callers
    // may replace the two yes/no items with their own.
    m_choices[position] = box;
    return box;
}

QWidget* ParametersDialog::geometryPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);

    auto* sheet = new QGroupBox(QStringLiteral("Раскрой листа"), page);
    auto* g = new QGridLayout(sheet);
    numberRow(g, 0, QStringLiteral("&Отход по краю листа:"), NumericField::Lkr, "edLkr", QStringLiteral("мм."));
    numberRow(g, 1, QStringLiteral("&Ширина реза:"), NumericField::Lrez, "edLrez", QStringLiteral("мм."));
    g->addWidget(new QLabel(QStringLiteral("Включить ширину реза  в отход по краю листа"), sheet), 2, 0);
    g->addWidget(yesNo(25, "CMB25"), 2, 1);
    numberRow(g, 3, QStringLiteral("&Время поиска наилучшего раскроя:"), NumericField::BestTime, "edBestTime",
              QStringLiteral("сек."));
    numberRow(g, 4, QStringLiteral("&Листов в пакете:"), NumericField::BookSheets, "edBookSheets",
              QStringLiteral("шт."));
    // The stretch on the empty column 3 keeps the caption, edit and unit columns packed to the
    // left.
    g->setColumnStretch(3, 1);
    v->addWidget(sheet);

    auto* rest = new QGroupBox(QStringLiteral("Порог учета остатков"), page);
    auto* r = new QGridLayout(rest);
    numberRow(r, 0, QStringLiteral("Минимальный размер стороны детали"), NumericField::MinSize, "edMinSize",
              QStringLiteral("мм."));
    numberRow(r, 1, QStringLiteral("Минимальная площадь "), NumericField::MinS, "edMinS", QStringLiteral("кв.м."));
    r->setColumnStretch(3, 1);
    v->addWidget(rest);

    auto* delta = new QGroupBox(QStringLiteral("Припуски для расчета заготовок"), page);
    auto* d = new QGridLayout(delta);
    numberRow(d, 0, QStringLiteral("По длине детали : "), NumericField::DeltaG1, "edDeltaG1", QStringLiteral("мм."));
    numberRow(d, 1, QStringLiteral("По ширине детали:"), NumericField::DeltaG2, "edDeltaG2", QStringLiteral("мм."));
    m_chDelta = new QCheckBox(QStringLiteral("Добавлять припуск для расчета заготовок"), delta);
    m_chDelta->setObjectName(QStringLiteral("CBDELTA"));
    d->addWidget(m_chDelta, 2, 0, 1, 4);
    numberRow(d, 3, QStringLiteral("По длине для криволин. детали:"), NumericField::DeltaKG1, "edPmax1",
              QStringLiteral("мм."));
    numberRow(d, 4, QStringLiteral("По ширине для криволин. детали:"), NumericField::DeltaKG2, "edPmax2",
              QStringLiteral("мм."));
    m_chDeltaK = new QCheckBox(QStringLiteral("Добавлять припуск криволин.  для расчета заготовок"), delta);
    m_chDeltaK->setObjectName(QStringLiteral("CBDELTAK"));
    d->addWidget(m_chDeltaK, 5, 0, 1, 4);
    d->setColumnStretch(3, 1);
    v->addWidget(delta);
    v->addStretch(1);
    return page;
}

void ParametersDialog::colourRow(QWidget* parent, QGridLayout* grid, int row, const QString& caption, int which)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("colourLabel%1").arg(which));
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Box);
    label->setMinimumWidth(150);
    label->setContentsMargins(6, 2, 6, 2);
    // The index which (0 to 2) selects the label, the button name, the colour slot and the font
    // group, matching clrDet, clrOst and clrBlk in values().
    m_colourLabels[which] = label;
    static const char* const names[] = {"btnClrDet", "btnClrOst", "btnClrBlk"};
    QPushButton* dots = dotsButton(parent, names[which]);
    connect(dots, &QPushButton::clicked, this, [this, which] {
        // The picker starts from the colour currently stored for this slot, and the value changes
        // only when a valid colour comes back.
        const QColor chosen = chooseColour(this, valueToColour(m_colours[which]));
        if (chosen.isValid())
            setColour(which, colourToValue(chosen));
    });
    auto* fonts = new QButtonGroup(parent);
    auto* black = new QRadioButton(QStringLiteral("Черный"), parent);
    auto* white = new QRadioButton(QStringLiteral("Белый"), parent);
    // Id 0 is black and id 1 is white. values() stores the checked id, and black stays checked
    // until setValues() says otherwise.
    fonts->addButton(black, 0);
    fonts->addButton(white, 1);
    black->setChecked(true);
    m_fonts[which] = fonts;
    grid->addWidget(label, row, 0);
    grid->addWidget(dots, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Цвет шрифта"), parent), row, 2);
    grid->addWidget(black, row, 3);
    grid->addWidget(white, row, 4);
}

void ParametersDialog::setColour(int which, int value)
{
    // The integer value is what values() returns. The label shows it as its background, which
    // needs the autoFillBackground set in colourRow.
    m_colours[which] = value;
    QLabel* l = m_colourLabels[which];
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, valueToColour(value));
    l->setPalette(pal);
}

QWidget* ParametersDialog::mapsPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);

    auto* top = new QHBoxLayout;
    auto* rasCol = new QGroupBox(QStringLiteral("Вывод сарнелоных карт"), page);
    rasCol->setObjectName(QStringLiteral("RG1"));
    auto* rv = new QVBoxLayout(rasCol);
    m_rasCol = new QButtonGroup(rasCol);
    const QStringList layouts = {QStringLiteral("1 вариант "), QStringLiteral("2 вариант "),
                                 QStringLiteral("3 вариант"), QStringLiteral("4 вариант")};
    for (int i = 0; i < layouts.size(); ++i) {
        auto* b = new QRadioButton(layouts[i], rasCol);
        // The ids run 0 to 3 in the order of the captions. setValues() clamps a stored layout into
        // that range.
        m_rasCol->addButton(b, i);
        rv->addWidget(b);
    }
    m_rasCol->button(0)->setChecked(true);
    top->addWidget(rasCol);

    auto* show = new QGroupBox(QStringLiteral("Карта раскроя"), page);
    auto* sg = new QGridLayout(show);
    sg->addWidget(new QLabel(QStringLiteral("Коэф-т корректировки отчета"), show), 0, 0);
    // Placed without numberRow, so this field has no buddy label.
    sg->addWidget(numberField(NumericField::Kof, "edKof"), 0, 1);
    sg->addWidget(unit(QStringLiteral("ед."), show), 0, 2);
    m_kr1 = new QCheckBox(QStringLiteral("Показывать наличие кромки"), show);
    m_kr1->setObjectName(QStringLiteral("CBKR1"));
    m_pr1 = new QCheckBox(QStringLiteral("Показывать наличие  пропила "), show);
    m_pr1->setObjectName(QStringLiteral("CBPR1"));
    sg->addWidget(m_kr1, 1, 0, 1, 3);
    sg->addWidget(m_pr1, 2, 0, 1, 3);
    sg->setColumnStretch(3, 1);
    top->addWidget(show, 1);
    v->addLayout(top);

    auto* colours = new QGroupBox(QStringLiteral("Цвета карты раскроя"), page);
    auto* cg = new QGridLayout(colours);
    colourRow(colours, cg, 0, QStringLiteral("Цвет деталей"), 0);
    colourRow(colours, cg, 1, QStringLiteral("Цвет остатков"), 1);
    colourRow(colours, cg, 2, QStringLiteral("Цвет блоков"), 2);
    cg->setColumnStretch(5, 1);
    v->addWidget(colours);

    auto* card = new QGroupBox(QStringLiteral("   Упрощенная технологическая карта    "), page);
    auto* kv = new QVBoxLayout(card);
    m_ckd = new QCheckBox(QStringLiteral("Показывать № чертежа"), card);
    m_ckd->setObjectName(QStringLiteral("CBCKD"));
    m_txp = new QCheckBox(QStringLiteral("Показывать технологические операции"), card);
    m_txp->setObjectName(QStringLiteral("CBUTK"));
    m_krm = new QCheckBox(QStringLiteral("Показывать кромку"), card);
    m_krm->setObjectName(QStringLiteral("CBKRM"));
    m_utkOst = new QCheckBox(QStringLiteral("Выводить  остатки"), card);
    m_utkOst->setObjectName(QStringLiteral("CBUTKOST"));
    for (QCheckBox* c : {m_ckd, m_txp, m_krm, m_utkOst})
        kv->addWidget(c);
    v->addWidget(card);
    v->addStretch(1);
    return page;
}

QWidget* ParametersDialog::archivePage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("Перемещение варианта раскроя в архив"), page);
    auto* bv = new QVBoxLayout(box);
    m_arc1 = new QCheckBox(QStringLiteral("Удалять детали варианта из  исходных деталей "), box);
    m_arc1->setObjectName(QStringLiteral("CBARC1"));
    m_arc2 = new QCheckBox(QStringLiteral("Удалять листы  варианта из  исходных  материалов"), box);
    m_arc2->setObjectName(QStringLiteral("CBARC2"));
    m_arc3 = new QCheckBox(QStringLiteral("Добавлять остатки материалов в исходные материалы,"), box);
    m_arc3->setObjectName(QStringLiteral("CBARC3"));
    m_arc4 = new QCheckBox(QStringLiteral("Подбирать ячейки хранения для остатков  "), box);
    m_arc4->setObjectName(QStringLiteral("CBARC4"));
    // m_arc4 is added after the other three and indented by 24 pixels under m_arc3, the box it
    // depends on.
    for (QCheckBox* c : {m_arc1, m_arc2, m_arc3})
        bv->addWidget(c);
    auto* indent = new QHBoxLayout;
    indent->addSpacing(24);
    indent->addWidget(m_arc4);
    bv->addLayout(indent);
    v->addWidget(box);
    v->addStretch(1);
    return page;
}

QWidget* ParametersDialog::foldersPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);

    auto* prog = new QGroupBox(QStringLiteral("Каталог установки программы Трелм Сарнело"), page);
    auto* pv = new QHBoxLayout(prog);
    m_progPath = new QLineEdit(prog);
    m_progPath->setObjectName(QStringLiteral("edProgPath"));
    m_progPath->setReadOnly(true);
    pv->addWidget(m_progPath);
    v->addWidget(prog);

    auto* trelm = new QGroupBox(QStringLiteral("Трелм"), page);
    auto* tg = new QGridLayout(trelm);
    tg->addWidget(new QLabel(QStringLiteral("Каталог установки программы Трелм  Мебель (..\\..\\..BIN) "), trelm), 0, 0,
                  1, 3);
    m_trelmRun = new QLineEdit(trelm);
    m_trelmRun->setObjectName(QStringLiteral("edTrelmRun"));
    m_trelmRun->setReadOnly(true);
    m_trelmRunButton = dotsButton(trelm, "btnTrelmRun");
    // load() disables this button together with its field when UseCbdPath is set.
    connect(m_trelmRunButton, &QPushButton::clicked, this, &ParametersDialog::chooseTrelmDirectory);
    tg->addWidget(m_trelmRun, 1, 0, 1, 2);
    tg->addWidget(m_trelmRunButton, 1, 2);
    auto* proto = new QPushButton(QStringLiteral("Подключение к библиотеке прототипов   Трелм"), trelm);
    proto->setObjectName(QStringLiteral("btnPrototypes"));
    connect(proto, &QPushButton::clicked, this, &ParametersDialog::connectPrototypes);
    // The button only picks a directory and hands it to connectPrototypeLibrary; nothing on the
    // dialog records the choice.
    tg->addWidget(proto, 2, 0, 1, 3, Qt::AlignLeft);
    tg->addWidget(new QLabel(QStringLiteral("Макропрограмма сарнелоной карты в Трелм"), trelm), 3, 0, 1, 3);
    auto* macRow = new QHBoxLayout;
    macRow->addWidget(new QLabel(QStringLiteral("Файл"), trelm));
    m_macPath = new QLineEdit(trelm);
    m_macPath->setObjectName(QStringLiteral("edFile"));
    m_macPath->setMaximumWidth(220);
    macRow->addWidget(m_macPath);
    macRow->addWidget(new QLabel(QStringLiteral(".mac"), trelm));
    macRow->addStretch(1);
    tg->addLayout(macRow, 4, 0, 1, 3);
    tg->setColumnStretch(1, 1);
    v->addWidget(trelm);

    auto* exp = new QGroupBox(QStringLiteral("Каталог файлов  экспорта в другие форматы"), page);
    auto* ev = new QHBoxLayout(exp);
    m_expPath = new QLineEdit(exp);
    m_expPath->setObjectName(QStringLiteral("edExpPath"));
    QPushButton* expButton = dotsButton(exp, "btnExpPath");
    connect(expButton, &QPushButton::clicked, this, &ParametersDialog::chooseExportDirectory);
    ev->addWidget(m_expPath);
    ev->addWidget(expButton);
    v->addWidget(exp);

    auto* prn = new QGroupBox(QStringLiteral("Модуль печати дополнительных отчетов"), page);
    auto* prv = new QHBoxLayout(prn);
    m_prnPath = new QLineEdit(prn);
    m_prnPath->setObjectName(QStringLiteral("edPrnPath"));
    m_prnPath->setReadOnly(true);
    QPushButton* prnButton = dotsButton(prn, "btnPrnPath");
    connect(prnButton, &QPushButton::clicked, this, &ParametersDialog::choosePrintProgram);
    prv->addWidget(m_prnPath);
    prv->addWidget(prnButton);
    v->addWidget(prn);

    auto* kodRow = new QHBoxLayout;
    kodRow->addWidget(new QLabel(QStringLiteral("Внешний №  варианта"), page));
    m_kod = new QLineEdit(page);
    m_kod->setObjectName(QStringLiteral("EKOD"));
    m_kod->setMaximumWidth(220);
    kodRow->addWidget(m_kod);
    kodRow->addStretch(1);
    v->addLayout(kodRow);
    v->addStretch(1);
    return page;
}

QWidget* ParametersDialog::dialogsPage()
{
    auto* page = new QWidget(this);
    // The two groups one above the other: side by side they need a wide screen.
    auto* h = new QVBoxLayout(page);

    auto* card = new QGroupBox(QStringLiteral("Карточка детали"), page);
    auto* cv = new QVBoxLayout(card);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Registers a yes/no box at the position and replaces its items when a list is given. For
    // example, CMB5 gets four items, so dialog[5] ranges from 0 to 3.
    const auto row = [&](int position, const char* name, const QString& caption, const QStringList& items = {}) {
        QComboBox* box = yesNo(position, name);
        if (!items.isEmpty()) {
            box->clear();
            box->addItems(items);
        }
        form->addRow(caption, box);
    };
    row(1, "CMB1", QStringLiteral("Обнулять все поля  кроме повторов"));
    row(2, "CMB2", QStringLiteral("Ввод, выбор вида материала"),
        {QStringLiteral("Ввод вручную или из выпадающих списков"), QStringLiteral("Выбор из справочника видов материалов")});
    row(3, "CMB3", QStringLiteral("Подстановка толщины кромки ( 2.0  или  0.4 )"));
    row(4, "CMB4", QStringLiteral("Повторение полей кромки и номера чертежа"));
    row(5, "CMB5", QStringLiteral("Формировать  номер  детали "),
        {QStringLiteral("Нет"), QStringLiteral("+ 1.00"), QStringLiteral("+ 0.10"), QStringLiteral("+ 0.01")});
    row(6, "CMB6", QStringLiteral("Обнулять все поля при пустом списке"));
    row(7, "CMB7", QStringLiteral("Проверка  введенных значений"));
    // Shown only while CMB7 is at index 1, see updateDependentControls.
    m_checksPanel = new QFrame(card);
    m_checksPanel->setObjectName(QStringLiteral("checksPanel"));
    m_checksPanel->setFrameShape(QFrame::StyledPanel);
    auto* cg = new QGridLayout(m_checksPanel);
    const QStringList checks = {QStringLiteral("Повтор номера детали"),
                                QStringLiteral("Наличие номера детали"),
                                QStringLiteral("Наличие материала"),
                                QStringLiteral("Наличие номера заказа"),
                                QStringLiteral("Наличие  длины"),
                                QStringLiteral("Наличие  ширины"),
                                QStringLiteral("Анализ максимальной длины листа"),
                                QStringLiteral("Анализ максимальной ширины листа"),
                                QString()};
    // Each entry becomes a check box at position 8 + i in a two-column grid. For example, i = 5
    // lands at position 13, row 2, column 1. The last entry, with an empty caption, still gets
    // position 16 at row 4, column 0.
    for (int i = 0; i < checks.size(); ++i) {
        auto* c = new QCheckBox(checks[i], m_checksPanel);
        c->setObjectName(QStringLiteral("CBCHECK%1").arg(8 + i));
        m_checks[8 + i] = c;
        cg->addWidget(c, i / 2, i % 2);
    }
    form->addRow(m_checksPanel);

    // Position 19 stores 0 for none, 1 for Enter and 2 for F12.
    QComboBox* keys = yesNo(19, "CMB19");
    keys->clear();
    keys->addItems({QStringLiteral("Нет"), QStringLiteral("ENTER"), QStringLiteral("F12")});
    form->addRow(QStringLiteral("Вызов карточки  детали по  клавише "), keys);
    form->addRow(QStringLiteral("Отображение дробной части"), yesNo(21, "CMB21"));
    cv->addLayout(form);
    cv->addStretch(1);
    h->addWidget(card);

    auto* ext = new QGroupBox(QStringLiteral("Внешние приложения"), page);
    auto* ev = new QVBoxLayout(ext);
    struct External {
        int position;
        const char* name;
        QString caption;
        QString chooserCaption;
    };
    // Positions 17, 18 and 20 map to slots 0, 1 and 2 of m_forms, m_programs and m_externalRows.
    // The object names count from 3 instead.
    const External externals[] = {
        {17, "CMB17", QStringLiteral("Получить номер варианта из внешнего приложения"),
         QStringLiteral("Выберите внешнюю программу для получения номера вариант")},
        {18, "CMB18", QStringLiteral("Передать вариант раскроя через  внешнее приложение"),
         QStringLiteral("Выберите внешнюю программу для передачи номера вариант")},
        {20, "CMB20", QStringLiteral("Передать DBF файл варианта раскроя через  внешнее приложение"),
         QStringLiteral("Выберите внешнюю программу для передачи DBF файла варианта")},
    };
    for (int i = 0; i < 3; ++i) {
        const External& e = externals[i];
        auto* line = new QHBoxLayout;
        auto* caption = new QLabel(e.caption, ext);
        caption->setWordWrap(true);
        line->addWidget(caption, 1);
        line->addWidget(yesNo(e.position, e.name));
        ev->addLayout(line);
        auto* fields = new QWidget(ext);
        fields->setObjectName(QStringLiteral("externalRow%1").arg(3 + i));
        auto* fh = new QHBoxLayout(fields);
        fh->setContentsMargins(16, 0, 0, 6);
        // The placeholder is only a hint. An empty form field is read back as empty text.
        m_forms[i] = new QLineEdit(fields);
        m_forms[i]->setObjectName(QStringLiteral("EFORM%1").arg(3 + i));
        m_forms[i]->setPlaceholderText(QStringLiteral("[ ]"));
        m_forms[i]->setMaximumWidth(90);
        m_programs[i] = new QLineEdit(fields);
        m_programs[i]->setObjectName(QStringLiteral("EPRIL%1").arg(3 + i));
        QPushButton* dots = dotsButton(fields, i == 0 ? "btnEpril3" : i == 1 ? "btnEpril4" : "btnEpril5");
        // i is captured by value, so each button fills its own program field.
        connect(dots, &QPushButton::clicked, this, [this, i] { chooseExternalProgram(i); });
        fh->addWidget(m_forms[i]);
        fh->addWidget(m_programs[i], 1);
        fh->addWidget(dots);
        m_externalRows[i] = fields;
        ev->addWidget(fields);
        // The captions of the choosers travel with their buttons.
        dots->setToolTip(e.chooserCaption);
    }
    h->addWidget(ext);
    h->addStretch(1);
    return page;
}

void ParametersDialog::updateDependentControls()
{
    // "Подбирать ячейки хранения" only while remnants go into stock.
    if (!m_arc3->isChecked())
        m_arc4->setChecked(false);
    m_arc4->setEnabled(m_arc3->isChecked());
    // Index 1 is "Да" for all four combo boxes that drive visibility here.
    m_checksPanel->setVisible(m_choices[7]->currentIndex() == 1);
    const int positions[] = {17, 18, 20};
    for (int i = 0; i < 3; ++i)
        m_externalRows[i]->setVisible(m_choices[positions[i]]->currentIndex() == 1);
}

// ------------------------------------------------------------ values

ParameterValues ParametersDialog::values() const
{
    ParameterValues v;
    v.trelmRunSt = m_trelmRun->text();
    v.expPath = m_expPath->text();
    v.macPath = m_macPath->text();
    v.prnPath = m_prnPath->text();
    v.kod = m_kod->text();
    for (int i = 0; i < kNumericFieldCount; ++i)
        v.numbers[i] = m_numbers[i]->text();
    v.chDelta = m_chDelta->isChecked();
    v.chDeltaK = m_chDeltaK->isChecked();
    v.kr1 = m_kr1->isChecked();
    v.pr1 = m_pr1->isChecked();
    v.ckd = m_ckd->isChecked();
    v.txp = m_txp->isChecked();
    v.krm = m_krm->isChecked();
    v.chUtkOst = m_utkOst->isChecked();
    v.chArc1 = m_arc1->isChecked();
    v.chArc2 = m_arc2->isChecked();
    v.chArc3 = m_arc3->isChecked();
    v.chArc4 = m_arc4->isChecked();
    // checkedId() is -1 when no button is checked; qMax turns that into layout 0. The font groups
    // below are handled the same way.
    v.rasCol = qMax(0, m_rasCol->checkedId());
    v.clrDet = m_colours[0];
    v.clrOst = m_colours[1];
    v.clrBlk = m_colours[2];
    v.fntDet = qMax(0, m_fonts[0]->checkedId());
    v.fntOst = qMax(0, m_fonts[1]->checkedId());
    v.fntBlk = qMax(0, m_fonts[2]->checkedId());
    // For each position, a combo box takes precedence over a check box. Positions with neither
    // keep whatever ParameterValues starts with.
    for (int p = 1; p <= kDialogDetLength; ++p) {
        if (m_choices[p])
            v.dialog[p] = qMax(0, m_choices[p]->currentIndex());
        else if (m_checks[p])
            v.dialog[p] = m_checks[p]->isChecked() ? 1 : 0;
    }
    for (int i = 0; i < 3; ++i)
        v.external[i] = ExternalProgram{m_forms[i]->text(), m_programs[i]->text()};
    return v;
}

void ParametersDialog::setValues(const ParameterValues& v)
{
    m_trelmRun->setText(v.trelmRunSt);
    m_expPath->setText(v.expPath);
    m_macPath->setText(v.macPath);
    m_prnPath->setText(v.prnPath);
    m_kod->setText(v.kod);
    for (int i = 0; i < kNumericFieldCount; ++i)
        m_numbers[i]->setText(v.numbers[i]);
    m_chDelta->setChecked(v.chDelta);
    m_chDeltaK->setChecked(v.chDeltaK);
    m_kr1->setChecked(v.kr1);
    m_pr1->setChecked(v.pr1);
    m_ckd->setChecked(v.ckd);
    m_txp->setChecked(v.txp);
    m_krm->setChecked(v.krm);
    m_utkOst->setChecked(v.chUtkOst);
    m_arc1->setChecked(v.chArc1);
    m_arc2->setChecked(v.chArc2);
    m_arc3->setChecked(v.chArc3);
    m_arc4->setChecked(v.chArc4);
    // An out-of-range layout is clamped, e.g. 7 selects button 3 and -1 selects button 0.
    if (QAbstractButton* b = m_rasCol->button(qBound(0, v.rasCol, 3)))
        b->setChecked(true);
    setColour(0, v.clrDet);
    setColour(1, v.clrOst);
    setColour(2, v.clrBlk);
    const int fonts[] = {v.fntDet, v.fntOst, v.fntBlk};
    for (int i = 0; i < 3; ++i)
        if (QAbstractButton* b = m_fonts[i]->button(fonts[i] != 0 ? 1 : 0))
            b->setChecked(true);
    for (int p = 1; p <= kDialogDetLength; ++p) {
        if (m_choices[p])
            m_choices[p]->setCurrentIndex(qBound(0, v.dialog[p], m_choices[p]->count() - 1));
        else if (m_checks[p])
            m_checks[p]->setChecked(v.dialog[p] != 0);
    }
    for (int i = 0; i < 3; ++i) {
        m_forms[i]->setText(v.external[i].form);
        m_programs[i]->setText(v.external[i].program);
    }
    // "Подбирать ячейки" follows "Добавлять остатки" after every loading.
    m_arc4->setEnabled(true);
    updateDependentControls();
}

bool ParametersDialog::load(const Database& db, const AppDirs& dirs)
{
    // The database is kept for hasUnsavedChanges() and save().
    m_db = db;
    m_progDir = dirs.ProgDir;
    m_dataDir = dirs.DataDir;
    m_homeDir = dirs.home();
    setValues(loadParameters(db, m_homeDir));
    // The baseline is read back from the widgets after setValues(), so a clamped stored value does
    // not count as an unsaved edit.
    m_stored = values();
    // Shown for information only, with native separators and in lower case; values() does not read
    // this field.
    m_progPath->setText(QDir::toNativeSeparators(dirs.ProgDir).toLower());
    // Only the editing of the field is disabled; values() still reads and saves its text.
    m_trelmRun->setEnabled(!dirs.UseCbdPath);
    m_trelmRunButton->setEnabled(!dirs.UseCbdPath);
    return true;
}

bool ParametersDialog::save()
{
    // Returns false without a message when no database was loaded.
    if (!m_db.isOpen())
        return false;
    SaveOutcome out;
    try {
        // Only DbError is caught here; any other exception leaves the method.
        out = saveParameters(m_db, m_homeDir, values());
    } catch (const DbError& e) {
        DialogService::current().error(databaseFailureMessage(e.message(), QStringLiteral("параметры не записаны")));
        return false;
    }
    // A refused number names its field in out.field, which indexes the same m_numbers array as
    // numberField.
    if (out.badNumber) {
        DialogService::current().error(out.message);
        QLineEdit* edit = m_numbers[size_t(out.field)];
        // Show the page of the refused field and put the cursor into it.
        for (QWidget* w = edit->parentWidget(); w; w = w->parentWidget()) {
            const int page = m_tabs->indexOf(w);
            if (page >= 0) {
                m_tabs->setCurrentIndex(page);
                break;
            }
        }
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    // A message is shown even when the values were saved.
    if (!out.message.isEmpty())
        DialogService::current().error(out.message);
    // The baseline moves only on success, so after a failure hasUnsavedChanges() still reports the
    // edits.
    if (out.saved)
        m_stored = values();
    return out.saved;
}

// ------------------------------------------------------------ choosers

void ParametersDialog::chooseTrelmDirectory()
{
    const QString dir = chooseDirectory(this, QStringLiteral("Укажите каталог установки программы Трелм (..\\..\\..BIN)"),
                                        m_trelmRun->text().isEmpty() ? m_progDir : m_trelmRun->text());
    if (!dir.isEmpty())
        m_trelmRun->setText(QDir::toNativeSeparators(dir));
}

void ParametersDialog::chooseExportDirectory()
{
    const QString dir = chooseDirectory(this, QStringLiteral("Укажите каталог файлов экспорта в другие форматы"),
                                        m_expPath->text().isEmpty() ? m_progDir : m_expPath->text());
    if (!dir.isEmpty())
        m_expPath->setText(QDir::toNativeSeparators(dir));
}

void ParametersDialog::connectPrototypes()
{
    const QString dir =
        chooseDirectory(this, QStringLiteral("Укажите каталог с библиотекой прототипов (..\\..\\..PROTO)"), m_progDir);
    if (!dir.isEmpty())
        connectPrototypeLibrary(dir, m_progDir, m_dataDir);
}

void ParametersDialog::choosePrintProgram()
{
    // The picker always starts at the program directory, whatever the field holds.
    const QString file = chooseFile(this, QStringLiteral("Выберите программу печати"), m_progDir, kFileFilter);
    if (!file.isEmpty())
        m_prnPath->setText(QDir::toNativeSeparators(file));
}

void ParametersDialog::chooseExternalProgram(int which)
{
    static const char* const captions[] = {
        "Выберите внешнюю программу для получения номера вариант",
        "Выберите внешнюю программу для передачи номера вариант",
        "Выберите внешнюю программу для передачи DBF файла варианта",
    };
    // which is 0 to 2, passed by the buttons built in dialogsPage; it indexes both the captions
    // and m_programs.
    const QString file = chooseFile(this, QString::fromUtf8(captions[which]), m_progDir, kFileFilter);
    if (!file.isEmpty())
        m_programs[which]->setText(QDir::toNativeSeparators(file));
}

} // namespace sarnelo
