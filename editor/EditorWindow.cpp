/*
 * Builds and drives the editor window: two sheet panels in a scroll area next to a scale slider
 * and the block field, with the store of unplaced parts below. Each command asks the session to
 * change its data. Most then call recomputeShown to refresh the remnants of the shown sheets, and
 * redrawAll to repaint the panels, store, drop targets, enabled commands and status. Selecting a
 * part records its key in m_selected and its origin in m_selArea. A drop, a click on the store or
 * resetSelection ends it, and while a part is selected most view commands are refused.
 */
#include "EditorWindow.h"

#include "BlankDialog.h"
#include "BlockFieldPanel.h"
#include "SheetChooser.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/gui/WindowFit.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sarnelo::editor {

namespace {

QString size1(double v) { return fmt::number(v, QStringLiteral("##.#")); }

// Text shown for a tile and for a drop target. A remnant shows only its size; any other piece also
// shows prim and its order and part numbers.
QString pieceHint(const Piece& p)
{
    if (p.isRemnant())
        return QStringLiteral("Остаток ") + size1(p.w) + QStringLiteral("x") + size1(p.h);
    return QStringLiteral("\"") + p.prim + QStringLiteral("\" ") + size1(p.w) + QStringLiteral("x") + size1(p.h) +
           QStringLiteral(" (Заказ № ") + p.nz + QStringLiteral(" Деталь № ") + p.np + QStringLiteral(" ) ");
}

// The scale of the store while the "М" box is unchecked; when checked, the store uses the sheets'
// m_scale.
constexpr int kStoreScale = 9;

} // namespace

EditorWindow::EditorWindow(Session& session, bool trelmPanel, QWidget* parent) : QMainWindow(parent), m_s(session)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Модуль визуализации сарнелоных карт"));
    // Actions come first because buildLayout puts m_panel1, m_remnants, m_undo and the others on
    // the toolbar.
    buildActions();
    buildLayout(trelmPanel);
    resize(1280, 860);
    keepOnScreen(this);
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::buildActions()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->addAction(QStringLiteral("Выход"), this, &EditorWindow::exitWithSave);
    file->addAction(QStringLiteral("Выход без сохранения"), this, &EditorWindow::exitWithoutSave);

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("Правка"));
    m_undo = editMenu->addAction(QStringLiteral("Отменить"), this, &EditorWindow::undo);
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = editMenu->addAction(QStringLiteral("Повторить"), this, &EditorWindow::redo);
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));

    QMenu* ops = menuBar()->addMenu(QStringLiteral("Операции"));
    m_overlap = ops->addAction(QStringLiteral("Проверка наложения"), this, &EditorWindow::overlapCheck);
    m_calc = ops->addAction(QStringLiteral("Расчет остатков"), this, &EditorWindow::calculateRemnants);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
    help->addAction(QStringLiteral("О программе"), this, &EditorWindow::about);

    m_panel1 = new QAction(QStringLiteral("Панель 1"), this);
    m_panel1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F1));
    connect(m_panel1, &QAction::triggered, this, [this] { choosePanelSheet(1); });
    m_panel2 = new QAction(QStringLiteral("Панель 2"), this);
    m_panel2->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F2));
    connect(m_panel2, &QAction::triggered, this, [this] { choosePanelSheet(2); });
    m_remnants = new QAction(QStringLiteral("Остатки"), this);
    m_remnants->setCheckable(true);
    connect(m_remnants, &QAction::toggled, this, &EditorWindow::toggleRemnantView);
    m_move = new QAction(QStringLiteral("Переместить"), this);
    m_move->setCheckable(true);
    // m_panel is created later in buildLayout; this lambda only dereferences it when the action is
    // toggled, after construction.
    connect(m_move, &QAction::toggled, this, [this](bool on) {
        m_panel[0]->setPanMode(on);
        m_panel[1]->setPanMode(on);
    });
    // The group makes the two direction actions exclusive, so checking one unchecks the other.
    auto* directions = new QActionGroup(this);
    m_along = new QAction(QStringLiteral("Продольный"), directions);
    m_cross = new QAction(QStringLiteral("Поперечный"), directions);
    m_along->setCheckable(true);
    m_cross->setCheckable(true);
    connect(m_along, &QAction::triggered, this, [this] { setDirection(Direction::Along); });
    connect(m_cross, &QAction::triggered, this, [this] { setDirection(Direction::Cross); });

    m_free = new QAction(QStringLiteral("Свободно"), this);
    connect(m_free, &QAction::triggered, this, &EditorWindow::toggleFreeMode);
    m_reset = new QAction(QStringLiteral("Сброс"), this);
    m_reset->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_reset, &QAction::triggered, this, &EditorWindow::resetSelection);
    m_blank = new QAction(QStringLiteral("Добавить заготовку"), this);
    m_blank->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Z));
    connect(m_blank, &QAction::triggered, this, &EditorWindow::addBlank);
    m_turn = new QAction(QStringLiteral("Поворот на 90 гр."), this);
    connect(m_turn, &QAction::triggered, this, &EditorWindow::turnSelected);
    m_delete = new QAction(QStringLiteral("Удалить"), this);
    m_delete->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
    connect(m_delete, &QAction::triggered, this, &EditorWindow::deleteSelected);
    for (QAction* a : {m_panel1, m_panel2, m_reset, m_blank, m_delete})
        addAction(a);   // the shortcuts work wherever the focus is

    m_popup = new QMenu(this);
    m_popup->addAction(m_free);
    m_popup->addAction(m_reset);
    m_popup->addAction(m_blank);
    m_popup->addSeparator();
    m_popup->addAction(m_turn);
    m_popup->addAction(m_delete);
    m_popup->addSeparator();
    m_popup->addAction(m_panel1);
    m_popup->addAction(m_panel2);
}

void EditorWindow::buildLayout(bool trelmPanel)
{
    QToolBar* bar = addToolBar(QStringLiteral("Команды"));
    useOverflowMenu(bar);
    bar->setMovable(false);
    m_scaleButton = new QToolButton(bar);
    m_scaleButton->setText(QStringLiteral("Масштаб"));
    m_scaleButton->setPopupMode(QToolButton::InstantPopup);
    auto* scaleMenu = new QMenu(m_scaleButton);
    // One entry per scale the menu offers, labelled "x 1/k", or "x 1" for k equal to 1.
    for (int k : {9, 7, 5, 3, 1}) {
        scaleMenu->addAction(k == 1 ? QStringLiteral("x 1") : QStringLiteral("x 1/%1").arg(k), this, [this, k] {
            setScale(k);
            // Besides the scale, choosing 1/9 scrolls the sheet area back to its top-left corner.
            if (k == 9) {
                m_sheetArea->horizontalScrollBar()->setValue(0);
                m_sheetArea->verticalScrollBar()->setValue(0);
            }
        });
    }
    m_scaleButton->setMenu(scaleMenu);
    bar->addWidget(m_scaleButton);
    bar->addAction(m_panel1);
    bar->addAction(m_panel2);
    bar->addSeparator();
    bar->addAction(m_remnants);
    bar->addAction(m_move);
    bar->addSeparator();
    bar->addAction(m_along);
    bar->addAction(m_cross);
    bar->addSeparator();
    bar->addAction(m_overlap);
    m_min10 = new QCheckBox(QStringLiteral("Мин.остаток 10х10"), bar);
    connect(m_min10, &QCheckBox::toggled, this, &EditorWindow::setMin10);
    bar->addWidget(m_min10);
    bar->addSeparator();
    bar->addAction(m_undo);
    bar->addAction(m_redo);
    bar->addSeparator();
    m_fieldToggle = bar->addAction(QStringLiteral("Поле блоков"));
    m_fieldToggle->setCheckable(true);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Vertical, central);
    outer->addWidget(split);

    auto* top = new QWidget(split);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Vertical, top);
    // Same 1..9 range that setScale clamps to; the slider drives setScale directly.
    m_slider->setRange(1, 9);
    m_slider->setInvertedAppearance(true);
    m_slider->setToolTip(QStringLiteral("Масштаб"));
    connect(m_slider, &QSlider::valueChanged, this, &EditorWindow::setScale);
    topRow->addWidget(m_slider);

    m_sheetArea = new QScrollArea(top);
    // The sheets widget is not resized by the scroll area; redrawAll sizes it from its layout
    // after each redraw.
    m_sheetArea->setWidgetResizable(false);
    auto* sheets = new QWidget;
    auto* sheetsRow = new QHBoxLayout(sheets);
    sheetsRow->setSpacing(12);
    for (int i = 0; i < 2; ++i) {
        auto* column = new QVBoxLayout;
        m_sheetButton[i] = new QToolButton(sheets);
        m_sheetButton[i]->setText(QStringLiteral("Лист - "));
        connect(m_sheetButton[i], &QToolButton::clicked, this, [this, i] { choosePanelSheet(i + 1); });
        column->addWidget(m_sheetButton[i], 0, Qt::AlignLeft);
        m_panel[i] = new PanelView(sheets);
        // The panels are given fixed sizes equal to their whole sheet in redrawSheet, so the
        // scrolling is done by m_sheetArea rather than by each panel.
        m_panel[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_panel[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const Area area = i == 0 ? Area::Panel1 : Area::Panel2;
        connect(m_panel[i], &PanelView::tileClicked, this, [this, area](qint64 key) { selectPiece(key, area); });
        connect(m_panel[i], &PanelView::targetClicked, this,
                [this, i](qint64 key, QPoint at) { dropOnTarget(i + 1, key, at); });
        // hover and fits are callbacks the view asks while a part is dragged over a target; panels
        // are numbered from 1, so i becomes i + 1.
        m_panel[i]->hover = [this, i](qint64 key, QPoint at) { return hoverTarget(i + 1, key, at); };
        m_panel[i]->fits = [this, i](qint64 key) { return selectedFits(i + 1, key); };
        if (i == 0) {
            // Only the first panel reports the pointer for the X=/Y= label.
            connect(m_panel[i], &PanelView::pointerMoved, this, [this](QPoint p) {
                m_xy->setText(QStringLiteral("X=%1 Y=%2").arg(p.x()).arg(p.y()));
            });
        }
        // "Переместить": dragging moves both sheets in the sheet area.
        connect(m_panel[i], &PanelView::panBy, this, [this](QPoint d) {
            // Subtracting the drag delta makes the content follow the pointer: dragging 10 px to
            // the right lowers the horizontal scroll value by 10.
            m_sheetArea->horizontalScrollBar()->setValue(m_sheetArea->horizontalScrollBar()->value() - d.x());
            m_sheetArea->verticalScrollBar()->setValue(m_sheetArea->verticalScrollBar()->value() - d.y());
        });
        connect(m_panel[i], &PanelView::panFinished, this, [this] {
            // The offset is shown negated: a sheet area scrolled to 120, 40 reads PNPx=-120
            // PNPy=-40.
            showPanPosition(QPoint(-m_sheetArea->horizontalScrollBar()->value(),
                                   -m_sheetArea->verticalScrollBar()->value()));
        });
        column->addWidget(m_panel[i], 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch();
        sheetsRow->addLayout(column);
    }
    sheetsRow->addStretch();
    m_sheetArea->setWidget(sheets);
    topRow->addWidget(m_sheetArea, 1);

    m_blockField = new BlockFieldPanel(*this, top);
    m_blockField->setVisible(false);
    topRow->addWidget(m_blockField);
    connect(m_fieldToggle, &QAction::toggled, this, [this](bool on) { m_blockField->showField(on); });

    auto* bottom = new QWidget(split);
    auto* storeColumn = new QVBoxLayout(bottom);
    storeColumn->setContentsMargins(0, 0, 0, 0);
    auto* storeHead = new QHBoxLayout;
    storeHead->addWidget(new QLabel(QStringLiteral("Неразмещенные детали"), bottom));
    m_storeFollows = new QCheckBox(QStringLiteral("М"), bottom);
    m_storeFollows->setToolTip(QStringLiteral("Масштаб листов"));
    connect(m_storeFollows, &QCheckBox::toggled, this, [this] { redrawStore(); });
    storeHead->addWidget(m_storeFollows);
    storeHead->addStretch();
    storeColumn->addLayout(storeHead);
    m_store = new PanelView(bottom);
    connect(m_store, &PanelView::tileClicked, this, [this](qint64 key) {
        // With a part selected the whole store is the drop target.
        if (m_selected)
            storeClicked();
        else
            selectPiece(key, Area::Store);
    });
    connect(m_store, &PanelView::backgroundClicked, this, &EditorWindow::storeClicked);
    storeColumn->addWidget(m_store);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    setCentralWidget(central);

    m_kf = new QLabel(statusBar());
    m_xy = new QLabel(statusBar());
    m_material = new QLabel(statusBar());
    statusBar()->addPermanentWidget(m_kf);
    statusBar()->addPermanentWidget(m_xy);
    // A label of its own: the permanent labels leave no room for a passing
    // message of the status bar.
    m_pan = new QLabel(statusBar());
    m_pan->setObjectName(QStringLiteral("panPosition"));
    // The width is fixed from a sample of the widest expected text, so the neighbouring labels do
    // not shift as the numbers change.
    m_pan->setMinimumWidth(m_pan->fontMetrics().horizontalAdvance(QStringLiteral("PNPx=-00000 PNPy=-00000")));
    statusBar()->addPermanentWidget(m_pan);
    statusBar()->addPermanentWidget(m_material, 1);
    m_progress = new QProgressBar(statusBar());
    m_progress->setMaximumWidth(200);
    m_progress->setVisible(false);
    statusBar()->addPermanentWidget(m_progress);
    if (trelmPanel)
        statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Трелм 3.0"), statusBar()));
}

void EditorWindow::showPanPosition(QPoint topLeft)
{
    m_pan->setText(QStringLiteral("PNPx=%1 PNPy=%2").arg(topLeft.x()).arg(topLeft.y()));
}

QString EditorWindow::panPositionText() const
{
    return m_pan->text();
}

// ---------------------------------------------------------------- state and drawing

void EditorWindow::initialState()
{
    // The scale is set before the slider, whose signals are blocked so setScale does not redraw
    // before the sheets and remnants are ready; the one redraw happens at the end.
    m_scale = m_s.initialScale();
    m_sheet[0] = m_s.initialPanelSheet(1);
    m_sheet[1] = m_s.initialPanelSheet(2);
    (m_s.direction() == Direction::Cross ? m_cross : m_along)->setChecked(true);
    m_blockField->resetState();
    m_slider->blockSignals(true);
    m_slider->setValue(m_scale);
    m_slider->blockSignals(false);
    recomputeShown();
    redrawAll();
}

int EditorWindow::sheetOfPanel(int panel) const
{
    // Panels 1 and 2 map to m_sheet[0] and m_sheet[1]; panel 3 is the block field, whose sheet
    // number is always kBlockField.
    return panel == 3 ? kBlockField : m_sheet[panel - 1];
}

PanelView* EditorWindow::viewOfPanel(int panel) const
{
    return panel == 3 ? m_blockField->view() : m_panel[panel - 1];
}

TileLook EditorWindow::tileFor(const Piece& p, QRect rect) const
{
    const Colours c = m_s.colours();
    TileLook t;
    t.key = p.key;
    t.rect = rect;
    t.hint = pieceHint(p);
    // Only the tile whose key equals m_selected is marked; key 0 means no selection.
    t.selected = p.key == m_selected;
    if (p.isRemnant()) {
        t.fill = c.remnant;
        t.text = c.remnantText;
    } else if (p.block) {
        t.fill = c.block;
        t.text = c.blockText;
        t.caption = QStringLiteral("Б № ") + QString::number(p.nbbl);
    } else {
        // A blank gets a fixed red-tinted fill instead of the part colour from the session.
        t.fill = p.isBlank() ? QColor(255, 128, 128) : c.part;
        t.text = c.partText;
        t.caption = QStringLiteral(" № ") + p.np;
    }
    return t;
}

void EditorWindow::redrawSheet(int panel)
{
    PanelView* view = viewOfPanel(panel);
    const int num = sheetOfPanel(panel);
    // Sheet number 0 means the panel shows no sheet; a session that finds no sheet gets the same
    // empty treatment.
    const std::optional<Sheet> sheet = num != 0 ? m_s.sheet(num) : std::nullopt;
    // Only the two sheet panels have a button and a fixed size; the block field's view is sized by
    // its own panel.
    if (panel < 3)
        m_sheetButton[panel - 1]->setText(sheet ? QStringLiteral("Лист - ") + QString::number(num)
                                                : QStringLiteral("Лист - "));
    if (!sheet) {
        // An empty 1x1 content clears any tiles and strips left from the previous sheet.
        view->showContent(QSize(1, 1), {}, {});
        if (panel < 3)
            view->setFixedSize(1, 1);
        return;
    }
    const double k = m_scale;
    const QSize size(toPixels(sheet->g1, k), toPixels(sheet->g2, k));
    QVector<QPair<QRect, QString>> strips;
    const QVector<Strip> built = m_s.rebuildStrips(panel, num);
    const double t = m_s.trim();
    for (const Strip& st : built) {
        QRect r;
        // In the cross direction a strip runs the full sheet height starting at st.start. Along,
        // it starts after the trim t and spans the sheet width minus two trims.
        if (m_s.direction() == Direction::Cross)
            r = QRect(toPixels(st.start, k), 0, toPixels(st.width, k), size.height());
        else
            r = tileRect(t, st.start, sheet->g1 - 2 * t, st.width, k, size.height());
        strips.append({r, QStringLiteral("Коридор %1 - %2мм (Лист - %3)")
                              .arg(st.number)
                              .arg(fmt::shortest(st.width))
                              .arg(num)});
    }
    QVector<TileLook> tiles;
    // pieces() is asked for remnants only while the remnant view is on; showTargets passes true
    // and filters on isRemnant.
    for (const Piece& p : m_s.pieces(num, m_s.remnantView()))
        tiles.append(tileFor(p, tileRect(p.x, p.y, p.w, p.h, k, size.height())));
    view->showContent(size, strips, tiles);
    if (panel < 3)
        view->setFixedSize(size);
}

void EditorWindow::redrawStore()
{
    const double k = m_storeFollows->isChecked() ? m_scale : kStoreScale;
    const QVector<Piece> pieces = m_s.storePieces();
    QVector<QSize> sizes;
    for (const Piece& p : pieces) {
        // The selected tile takes the sheets' scale, ready to be dropped.
        const double pk = p.key == m_selected ? m_scale : k;
        // Sizes are at least 1 px, so a tiny part still gets a clickable tile.
        sizes.append(QSize(std::max(1, toPixels(p.w, pk)), std::max(1, toPixels(p.h, pk))));
    }
    // Layout width is the viewport minus a 4 px margin, but never under 200. Content grows past
    // the viewport to cover each tile plus 3 px, so the store can scroll.
    const int width = std::max(200, m_store->viewport()->width() - 4);
    const QVector<QPoint> at = storeLayout(sizes, width);
    QVector<TileLook> tiles;
    m_storeRects.clear();
    int w = width, h = std::max(10, m_store->viewport()->height() - 4);
    for (int i = 0; i < pieces.size(); ++i) {
        const QRect r(at[i], sizes[i]);
        tiles.append(tileFor(pieces[i], r));
        // Rectangles are kept for tileOf, which looks in the store before the sheets.
        m_storeRects.insert(pieces[i].key, r);
        w = std::max(w, r.right() + 3);
        h = std::max(h, r.bottom() + 3);
    }
    m_store->showContent(QSize(w, h), {}, tiles, QColor(235, 235, 235));
    // A pointing-hand cursor signals that clicking the store will send back a part selected on a
    // sheet or the field.
    m_store->setBackgroundCursor(m_selected && m_selArea != Area::Store ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void EditorWindow::redrawAll()
{
    // Sheets are redrawn first so their fixed sizes are set before the container is laid out, and
    // before showTargets reads panelSize for the target rectangles.
    redrawSheet(1);
    redrawSheet(2);
    if (m_s.blockState().fieldShown)
        m_blockField->redraw();
    QWidget* sheets = m_sheetArea->widget();
    // Needed because the scroll area does not resize its widget: without this, a bigger scale
    // would leave the new sheet area clipped.
    sheets->layout()->activate();
    sheets->resize(sheets->layout()->sizeHint());
    redrawStore();
    if (m_selected)
        showTargets();
    updateCommands();
    updateStatus();
}

void EditorWindow::recomputeShown()
{
    for (int i = 0; i < 2; ++i)
        if (m_sheet[i] != 0)
            m_s.recomputeRemnants(m_sheet[i]);
    // The block field's remnants are refreshed only while it is being edited, and with the kerf of
    // the block state.
    if (m_s.blockState().editing)
        m_s.recomputeRemnants(kBlockField, m_s.blockState().kerf);
}

void EditorWindow::showTargets()
{
    // Rebuilds every panel's target list from scratch. It skips the block field unless editing,
    // and skips panels without a sheet. Only remnants become targets, and the copies in m_targets
    // are what dropPosition, selectedFits and targetOf search.
    for (int panel = 1; panel <= 3; ++panel) {
        m_targets[panel - 1].clear();
        if (panel == 3 && !m_s.blockState().editing)
            continue;
        const int num = sheetOfPanel(panel);
        if (num == 0)
            continue;
        QVector<TargetLook> looks;
        const int height = viewOfPanel(panel)->panelSize().height();
        for (const Piece& p : m_s.pieces(num, true)) {
            if (!p.isRemnant())
                continue;
            m_targets[panel - 1].append(p);
            looks.append({p.key, tileRect(p.x, p.y, p.w, p.h, m_scale, height), pieceHint(p)});
        }
        viewOfPanel(panel)->showTargets(looks);
    }
}

void EditorWindow::updateCommands()
{
    const bool sel = m_selected != 0;
    const bool view = m_s.remnantView();
    // With a part selected, or in the remnant view, switching sheets, direction and scale via the
    // slider is disabled. Turning and deleting apply only to a part taken from the store.
    for (QAction* a : {m_panel1, m_panel2, m_along, m_cross})
        a->setEnabled(!sel && !view);
    m_sheetButton[0]->setEnabled(!sel && !view);
    m_sheetButton[1]->setEnabled(!sel && !view);
    m_slider->setEnabled(!sel && !view);
    m_scaleButton->setEnabled(!sel);
    m_remnants->setEnabled(!sel);
    m_turn->setEnabled(sel && m_selArea == Area::Store);
    m_delete->setEnabled(sel && m_selArea == Area::Store);
    m_undo->setEnabled(!sel && m_s.canUndo());
    m_redo->setEnabled(!sel && m_s.canRedo());
    // The action is labelled with the mode it would switch to.
    m_free->setText(m_freeMode ? QStringLiteral("По углам остатка") : QStringLiteral("Свободно"));
    m_blockField->updateCommands();
}

void EditorWindow::updateStatus()
{
    m_kf->setText(QStringLiteral("KF=") + QString::number(m_scale));
    m_material->setText(QStringLiteral("Материал -") + m_s.mat());
}

QString EditorWindow::statusText() const
{
    return m_kf->text() + ' ' + m_xy->text() + ' ' + m_material->text();
}

QRect EditorWindow::tileOf(qint64 key) const
{
    // A piece in the store is found by its drawn rectangle. Otherwise it must lie on a sheet shown
    // in one of the three panels; numlst 0 or a hidden sheet gives an empty rect.
    if (m_storeRects.contains(key))
        return m_storeRects.value(key);
    const std::optional<Piece> p = m_s.piece(key);
    if (!p)
        return {};
    for (int panel = 1; panel <= 3; ++panel)
        if (sheetOfPanel(panel) == p->numlst && p->numlst != 0)
            return tileRect(p->x, p->y, p->w, p->h, m_scale, viewOfPanel(panel)->panelSize().height());
    return {};
}

QRect EditorWindow::targetOf(int panel, qint64 remnantKey) const
{
    for (const Piece& r : m_targets[panel - 1])
        if (r.key == remnantKey)
            return tileRect(r.x, r.y, r.w, r.h, m_scale, viewOfPanel(panel)->panelSize().height());
    return {};
}

// ---------------------------------------------------------------- selecting and dropping

void EditorWindow::selectPiece(qint64 key, Area from)
{
    // A second selection is refused until the first ends, and remnants can never be picked up.
    if (m_selected || m_s.remnantView())
        return;
    const std::optional<Piece> p = m_s.piece(key);
    if (!p || p->isRemnant())
        return;
    // Taking a block from the field while it is not being edited is reported to the block field
    // before the selection is recorded.
    if (from == Area::Field && p->block && !m_s.blockState().editing)
        m_blockField->blockTaken();
    m_selected = key;
    m_selArea = from;
    redrawAll();
    emit selectionChanged();
}

void EditorWindow::resetSelection()
{
    if (!m_selected)
        return;
    m_selected = 0;
    m_selArea = Area::None;
    // Targets are cleared in all three views, including the block field, since showTargets only
    // rewrites the panels it visits.
    for (int panel = 1; panel <= 3; ++panel) {
        m_targets[panel - 1].clear();
        viewOfPanel(panel)->clearTargets();
    }
    redrawAll();
    emit selectionChanged();
}

std::optional<QPointF> EditorWindow::dropPosition(int panel, qint64 remnantKey, QPoint inTarget, QRect* outline) const
{
    const std::optional<Piece> part = m_s.piece(m_selected);
    if (!part)
        return std::nullopt;
    const Piece* remnant = nullptr;
    for (const Piece& r : m_targets[panel - 1])
        if (r.key == remnantKey)
            remnant = &r;
    if (!remnant)
        return std::nullopt;
    const double k = m_scale;
    const int height = viewOfPanel(panel)->panelSize().height();
    const QRect rr = tileRect(remnant->x, remnant->y, remnant->w, remnant->h, k, height);
    QPointF at;
    // Free mode places the part where the pointer puts its outline inside the remnant. The corner
    // mode snaps it to the remnant corner nearest the pointer.
    if (m_freeMode) {
        const int pw = std::max(1, toPixels(part->w, k)), ph = std::max(1, toPixels(part->h, k));
        const QPoint o = freeOutline(inTarget.x(), inTarget.y(), pw, ph, rr.width(), rr.height());
        at = freePosition(remnant->rect(), k, o, rr.height(), ph);
        // Whole pixels must not carry the part out of its remnant (and into
        // the kerf of its neighbours).
        at.setX(std::clamp(at.x(), remnant->x, std::max(remnant->x, remnant->x + remnant->w - part->w)));
        at.setY(std::clamp(at.y(), remnant->y, std::max(remnant->y, remnant->y + remnant->h - part->h)));
        if (outline)
            *outline = QRect(rr.topLeft() + o, QSize(pw, ph));
    } else {
        const int corner = cornerUnderPointer(inTarget.x(), inTarget.y(), rr.width(), rr.height());
        at = cornerPosition(remnant->rect(), part->w, part->h, corner);
        if (outline)
            *outline = tileRect(at.x(), at.y(), part->w, part->h, k, height);
    }
    // The outline is filled in before this check, so a hover can still draw where a part that does
    // not fit would go.
    if (!Session::fitsRemnant(*part, *remnant))
        return std::nullopt;
    return at;
}

bool EditorWindow::selectedFits(int panel, qint64 remnantKey) const
{
    const std::optional<Piece> part = m_s.piece(m_selected);
    if (!part)
        return false;
    for (const Piece& r : m_targets[panel - 1])
        if (r.key == remnantKey)
            return Session::fitsRemnant(*part, r);
    return false;
}

HoverAnswer EditorWindow::hoverTarget(int panel, qint64 remnantKey, QPoint inTarget)
{
    HoverAnswer a;
    const std::optional<QPointF> at = dropPosition(panel, remnantKey, inTarget, &a.outline);
    // A drop is allowed only if a position was found and the session also accepts it on that
    // panel's sheet.
    a.allowed = at && m_s.canPlace(m_selected, sheetOfPanel(panel), at->x(), at->y());
    return a;
}

void EditorWindow::dropOnTarget(int panel, qint64 remnantKey, QPoint inTarget)
{
    if (!m_selected)
        return;
    const std::optional<QPointF> at = dropPosition(panel, remnantKey, inTarget, nullptr);
    // If placing fails the selection stays, so the user can try another target.
    if (!at || !m_s.place(m_selected, sheetOfPanel(panel), at->x(), at->y()))
        return;
    recomputeShown();
    resetSelection();
}

void EditorWindow::storeClicked()
{
    // Clicking the store with a part already taken from it does nothing.
    if (!m_selected || m_selArea == Area::Store)
        return;
    m_s.sendToStore(m_selected);
    recomputeShown();
    resetSelection();
}

// ---------------------------------------------------------------- commands

void EditorWindow::setScale(int scale)
{
    // The scale cannot change while a part is selected. Values are clamped, so 12 becomes 9 and 0
    // becomes 1.
    if (m_selected)
        return;
    m_scale = std::clamp(scale, 1, 9);
    m_slider->blockSignals(true);
    m_slider->setValue(m_scale);
    m_slider->blockSignals(false);
    redrawAll();
}

void EditorWindow::choosePanelSheet(int panel)
{
    if (m_selected || m_s.remnantView())
        return;
    // The chooser is given the sheet shown in the other panel, and chosen() of 0 means nothing was
    // picked.
    SheetChooser chooser(m_s, panel, m_sheet[panel == 1 ? 1 : 0], this);
    if (chooser.exec() == QDialog::Accepted && chooser.chosen() != 0)
        setPanelSheet(panel, chooser.chosen());
}

void EditorWindow::setPanelSheet(int panel, int num)
{
    // The sheet already shown in the other panel is refused, so the two panels do not show the
    // same sheet through this slot.
    if (num == m_sheet[panel == 1 ? 1 : 0])
        return;
    m_sheet[panel - 1] = num;
    recomputeShown();
    redrawAll();
}

void EditorWindow::toggleRemnantView(bool on)
{
    if (m_selected) {
        // While a part is selected the checkbox is put back to the session's state; the toggled
        // signal this emits re-enters here and finds nothing to change.
        m_remnants->setChecked(m_s.remnantView());
        return;
    }
    m_s.setRemnantView(on);
    // Remnants are only recomputed when the view is turned on.
    if (on)
        recomputeShown();
    redrawAll();
}

void EditorWindow::setDirection(Direction d)
{
    m_s.setDirection(d);
    (d == Direction::Cross ? m_cross : m_along)->setChecked(true);
    recomputeShown();
    redrawAll();
}

void EditorWindow::overlapCheck()
{
    m_progress->setVisible(true);
    const int moved = m_s.overlapCheck([this](int done, int total) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    });
    m_progress->setVisible(false);
    // Nothing is redrawn if the check moved no piece.
    if (moved > 0) {
        recomputeShown();
        redrawAll();
    }
}

void EditorWindow::setMin10(bool on)
{
    m_s.setMin10(on);
    // Signals are blocked so syncing the box for a direct call does not re-enter this slot.
    m_min10->blockSignals(true);
    m_min10->setChecked(on);
    m_min10->blockSignals(false);
    recomputeShown();
    redrawAll();
}

void EditorWindow::calculateRemnants()
{
    if (m_selected)
        return;
    recomputeShown();
    // Flipping the checkbox runs toggleRemnantView through its toggled signal, which does the
    // redraw. If the remnant view is already on, this turns it off.
    m_remnants->setChecked(!m_s.remnantView());
}

void EditorWindow::toggleFreeMode()
{
    m_freeMode = !m_freeMode;
    // Only the popup's label depends on the mode; the mode itself is read on the next hover or
    // drop.
    updateCommands();
}

void EditorWindow::addBlank()
{
    BlankDialog d(this);
    if (d.exec() != QDialog::Accepted)
        return;
    m_s.addBlank(d.widthValue(), d.heightValue());
    redrawAll();
}

void EditorWindow::turnSelected()
{
    if (!m_selected || m_selArea != Area::Store)
        return;
    // The key is kept because resetSelection sets m_selected to 0. The selection ends before the
    // session changes the piece.
    const qint64 key = m_selected;
    resetSelection();
    m_s.turn(key);
    redrawAll();
}

void EditorWindow::deleteSelected()
{
    if (!m_selected)
        return;
    const qint64 key = m_selected;
    resetSelection();
    m_s.deletePiece(key);
    redrawAll();
}

void EditorWindow::undo()
{
    if (m_selected || !m_s.canUndo())
        return;
    m_s.undo();
    // Undo and redo are refused while a part is selected, because the restored state could no
    // longer hold that part where it was taken from.
    showRestoredState();
}

void EditorWindow::redo()
{
    if (m_selected || !m_s.canRedo())
        return;
    m_s.redo();
    showRestoredState();
}

void EditorWindow::showRestoredState()
{
    m_blockField->stateRestored();
    // Signals are blocked so restoring the toggle does not call showField; the block field has
    // already taken the restored state.
    m_fieldToggle->blockSignals(true);
    m_fieldToggle->setChecked(m_s.blockState().fieldShown);
    m_fieldToggle->blockSignals(false);
    recomputeShown();
    redrawAll();
}

void EditorWindow::exitWithSave()
{
    // close() leads to closeEvent, where the user is asked about saving.
    close();
}

void EditorWindow::exitWithoutSave()
{
    close();
}

void EditorWindow::about()
{
    DialogService::current().message(QStringLiteral("Сарнело-Виз\nМодуль визуализации сарнелоных карт\nСарнело 3"),
                                     QStringLiteral("О программе"));
}

void EditorWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // The store's rows are laid out to the window width, so it is redrawn on every resize once the
    // window is built and nbvrt is not 0.
    if (m_store && m_s.nbvrt() != 0)
        redrawStore();   // the store's rows follow its width
}

void EditorWindow::contextMenuEvent(QContextMenuEvent* e)
{
    // Enabled states and the free-mode label are refreshed just before the popup shows.
    updateCommands();
    m_popup->exec(e->globalPos());
}

void EditorWindow::closeEvent(QCloseEvent* e)
{
    // A close that already passed the question, or a second call, closes at once without asking
    // again.
    if (m_closing) {
        e->accept();
        return;
    }
    const Answer a = DialogService::current().question(QStringLiteral("Сохранить изменения?"));
    // Any answer but Yes closes without saving.
    if (a == Answer::Yes) {
        try {
            m_progress->setVisible(true);
            m_s.save([this](int done, int total) {
                m_progress->setRange(0, total);
                m_progress->setValue(done);
            });
            m_progress->setVisible(false);
        } catch (const DbError& err) {
            m_progress->setVisible(false);
            // A refusal of the database is told in the program's words; the
            // editor's own messages keep the line that nothing was saved.
            const QString text =
                databaseErrorText(err.message(), QStringLiteral("изменения не сохранены, вариант остался прежним"));
            DialogService::current().error(
                text != err.message() ? text : QStringLiteral("Изменения не сохранены, вариант остался прежним.\n") + text);
            // The close is refused, so after a failed save the window stays open with its changes.
            e->ignore();
            return;
        }
    }
    m_closing = true;
    e->accept();
}

} // namespace sarnelo::editor
