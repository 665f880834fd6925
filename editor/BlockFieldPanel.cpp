/*
 * The side panel for the block field, panel 3 of the editor window. It holds buttons to create,
 * change, save, delete, fit and move a block, edits for kerf and field size, and a PanelView. All
 * block state lives in the window's session. The panel forwards each command there, then refreshes
 * its texts from blockState and asks the window to redraw. updateCommands enables the buttons by
 * two facts: whether a block is being edited and whether one is in the field.
 */
#include "BlockFieldPanel.h"

#include "EditorWindow.h"
#include "PanelView.h"
#include "common/DialogService.h"
#include "common/Format.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace sarnelo::editor {

BlockFieldPanel::BlockFieldPanel(EditorWindow& window, QWidget* parent) : QWidget(parent), m_w(window)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Поле блоков"), this));
    auto* tools = new QGridLayout;
    const auto button = [this](const QString& text, const QString& hint, void (BlockFieldPanel::*slot)()) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    m_create = button(QStringLiteral("Создать"), QStringLiteral("Создать"), &BlockFieldPanel::create);
    m_change = button(QStringLiteral("Изменить"), QStringLiteral("Изменить"), &BlockFieldPanel::change);
    m_finish = button(QStringLiteral("Сохранить"), QStringLiteral("Сохранить"), &BlockFieldPanel::finish);
    m_delete = button(QStringLiteral("Удалить"), QStringLiteral("Удалить"), &BlockFieldPanel::remove);
    m_fit = button(QStringLiteral(">:<"), QStringLiteral("Подогнать размер"), &BlockFieldPanel::fit);
    m_move = new QToolButton(this);
    m_move->setText(QStringLiteral("Переместить"));
    m_move->setCheckable(true);
    // editingFinished fires on Enter or when focus leaves the edit, so values are applied only
    // then.
    const auto edit = [this](const QString& hint, void (BlockFieldPanel::*slot)()) {
        auto* e = new QLineEdit(this);
        e->setToolTip(hint);
        e->setPlaceholderText(hint);
        e->setMaximumWidth(90);
        connect(e, &QLineEdit::editingFinished, this, slot);
        return e;
    };
    m_kerf = edit(QStringLiteral("Ширина пропила"), &BlockFieldPanel::applyKerf);
    m_width = edit(QStringLiteral("Ширина"), &BlockFieldPanel::applySize);
    // Width and height share applySize, which reads both edits together.
    m_height = edit(QStringLiteral("Высота"), &BlockFieldPanel::applySize);
    m_number = new QLineEdit(this);
    m_number->setReadOnly(true);
    m_number->setMaximumWidth(90);
    tools->addWidget(m_create, 0, 0);
    tools->addWidget(m_change, 0, 1);
    tools->addWidget(m_finish, 0, 2);
    tools->addWidget(m_delete, 0, 3);
    tools->addWidget(m_kerf, 1, 0);
    tools->addWidget(m_width, 1, 1);
    tools->addWidget(m_height, 1, 2);
    tools->addWidget(m_fit, 1, 3);
    tools->addWidget(m_move, 2, 0);
    tools->addWidget(m_number, 2, 1);
    column->addLayout(tools);

    m_view = new PanelView(this);
    m_view->setMinimumSize(260, 200);
    column->addWidget(m_view, 1);
    // "Переместить": while down, dragging moves the block's panel inside the
    // field; the release tells where its corner lies.
    connect(m_move, &QToolButton::toggled, m_view, &PanelView::setPanMode);
    // Each drag step adds its delta to the view offset. The release reports the final offset to
    // the window.
    connect(m_view, &PanelView::panBy, this, [this](QPoint d) { m_view->setOffset(m_view->offset() + d); });
    connect(m_view, &PanelView::panFinished, this, [this] { m_w.showPanPosition(m_view->offset()); });
    connect(m_view, &PanelView::tileClicked, this,
            [this](qint64 key) { m_w.selectPiece(key, EditorWindow::Area::Field); });
    // The same panel number 3 that redraw uses identifies this field to the window's drop and
    // hover logic.
    connect(m_view, &PanelView::targetClicked, this, [this](qint64 key, QPoint at) { m_w.dropOnTarget(3, key, at); });
    connect(m_view, &PanelView::backgroundClicked, this, &BlockFieldPanel::fieldClicked);
    m_view->hover = [this](qint64 key, QPoint at) { return m_w.hoverTarget(3, key, at); };
    m_view->fits = [this](qint64 key) { return m_w.selectedFits(3, key); };
}

QString BlockFieldPanel::numberText() const
{
    return m_number->text();
}

// The session is told first so that redrawAll draws the new visibility. The edits are then reset
// to an empty size and the session's kerf.
void BlockFieldPanel::showField(bool shown)
{
    m_w.session().showBlockField(shown);
    setVisible(shown);
    resetState();
    m_w.redrawAll();
}

void BlockFieldPanel::resetState()
{
    m_width->clear();
    m_height->clear();
    m_number->clear();
    m_kerf->setText(fmt::shortest(m_w.session().kerf()));
    updateCommands();
}

void BlockFieldPanel::redraw()
{
    m_w.redrawPanel(3);
}

// Create needs no edit and an empty field. Change and delete need a block in the field. Save and
// fit work only while editing. The kerf can be edited while editing or when the field is empty,
// and move needs editing or a block.
void BlockFieldPanel::updateCommands()
{
    const BlockState& b = m_w.session().blockState();
    const bool hasBlock = m_w.session().blockInField().has_value();
    const bool editing = b.editing;
    m_create->setEnabled(!editing && !hasBlock);
    m_change->setEnabled(!editing && hasBlock);
    m_delete->setEnabled(!editing && hasBlock);
    m_finish->setEnabled(editing);
    m_fit->setEnabled(editing);
    m_kerf->setEnabled(editing || !hasBlock);
    m_move->setEnabled(editing || hasBlock);
}

// Visibility changes only when it differs from the stored state. The number appears only for a new
// block being edited.
void BlockFieldPanel::stateRestored()
{
    const BlockState& b = m_w.session().blockState();
    if (b.fieldShown != isVisible())
        setVisible(b.fieldShown);
    m_kerf->setText(fmt::shortest(b.kerf));
    m_number->setText(b.editing && b.isNew ? QStringLiteral("Б № ") + QString::number(b.number) : QString());
    showSize();
    updateCommands();
}

// Sizes are shown only while editing and only when the field sheet exists. Otherwise both edits
// are cleared.
void BlockFieldPanel::showSize()
{
    const BlockState& b = m_w.session().blockState();
    const std::optional<Sheet> field = m_w.session().sheet(kBlockField);
    if (b.editing && field) {
        m_width->setText(fmt::shortest(field->g1));
        m_height->setText(fmt::shortest(field->g2));
    } else {
        m_width->clear();
        m_height->clear();
    }
}

void BlockFieldPanel::changed()
{
    showSize();
    m_w.redrawAll();
}

// The kerf in the edit is applied first so the new block takes it. On failure the controls stay as
// they were.
void BlockFieldPanel::create()
{
    applyKerf();
    if (!m_w.session().createBlock(m_w.panelSheet(1)))
        return;
    m_number->setText(QStringLiteral("Б № ") + QString::number(m_w.session().blockState().number));
    changed();
}

void BlockFieldPanel::change()
{
    // The kerf of the edit as a whole number, or the variant's when empty.
    if (m_kerf->text().trimmed().isEmpty())
        m_kerf->setText(fmt::shortest(m_w.session().kerf()));
    applyKerf();
    if (m_w.session().changeBlock())
        changed();
}

void BlockFieldPanel::finish()
{
    if (m_w.session().finishBlock()) {
        m_number->clear();
        changed();
    }
}

void BlockFieldPanel::remove()
{
    if (m_w.session().deleteBlock())
        m_w.redrawAll();
}

// Only an explicit Yes proceeds.
void BlockFieldPanel::fit()
{
    if (DialogService::current().question(QStringLiteral("Подогнать размер блока по размещзенным деталям?")) !=
        Answer::Yes)
        return;
    if (m_w.session().fitField())
        changed();
}

void BlockFieldPanel::applyKerf()
{
    double v = 0;
    if (!fmt::parseNumber(m_kerf->text(), &v))
        v = m_w.session().kerf();
    const double used = m_w.session().setBlockKerf(double(qRound(v)));
    m_kerf->setText(fmt::shortest(used));
    if (m_w.session().blockState().editing) {
        m_w.session().recomputeRemnants(kBlockField, used);
        m_w.redrawAll();
    }
}

// Ignored unless editing. An unreadable or non-positive width or height, such as "0", puts the
// field's current size back into the edits.
void BlockFieldPanel::applySize()
{
    if (!m_w.session().blockState().editing)
        return;
    double w = 0, h = 0;
    if (!fmt::parseNumber(m_width->text(), &w) || !fmt::parseNumber(m_height->text(), &h) || w <= 0 || h <= 0) {
        showSize();
        return;
    }
    m_w.session().setFieldSize(w, h);
    m_w.redrawAll();
}

void BlockFieldPanel::fieldClicked()
{
    // A block selected on a sheet or in the store is put into the field.
    const qint64 selected = m_w.selected();
    // Nothing happens without a selection, while a block is being edited, or when the selected
    // piece is not a block. The selection is cleared before the block is moved.
    if (!selected || m_w.session().blockState().editing)
        return;
    const std::optional<Piece> p = m_w.session().piece(selected);
    if (!p || !p->block)
        return;
    m_w.resetSelection();
    if (m_w.session().putBlockIntoField(selected))
        m_w.redrawAll();
}

} // namespace sarnelo::editor
