/*
 * Draws one panel into its own scene in whole pixels: a bordered sheet, dashed strip outlines, and
 * tiles with clipped captions, each tile carrying its key. showTargets adds green target
 * rectangles and a hidden outline on top of that content, and showContent throws them away again.
 * Mouse events are turned into panel pixels and go to hoverAt and clickAt. Those ask the hover and
 * fits callbacks and emit tileClicked, targetClicked or backgroundClicked. In pan mode a
 * left-button drag emits panBy deltas instead. m_targets and m_targetItems are kept parallel, and
 * m_hot indexes both.
 */
#include "PanelView.h"

#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace sarnelo::editor {

namespace {
// The item data slot where a tile rectangle keeps its key. Only tiles set it, so clickAt tells
// tiles from the sheet, strips and captions by whether the slot holds a value.
constexpr int kTileKey = 0;
}

PanelView::PanelView(QWidget* parent) : QGraphicsView(parent)
{
    setScene(&m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Mouse tracking delivers moves with no button held, which hoverAt needs to light a target
    // before any click.
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing, false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PanelView::showContent(QSize size, const QVector<QPair<QRect, QString>>& strips, const QVector<TileLook>& tiles,
                            const QColor& background)
{
    // The scene's clear() below deletes every item, including the target rectangles and the
    // outline. The stored pointers are therefore only dropped here, never deleted, and target mode
    // ends along with the old content.
    m_targets.clear();
    m_targetItems.clear();
    m_outline = nullptr;
    m_hot = -1;
    m_scene.clear();
    m_size = size;
    m_scene.setSceneRect(0, 0, size.width(), size.height());
    // Reapplies the current offset so that the view's rectangle follows the new panel size.
    setOffset(m_offset);
    // Rectangles are shrunk by one so that a 1-pixel border lands on the last pixel row and
    // column: a 100×50 panel is outlined from 0 to 99 and from 0 to 49. Stacking order is sheet
    // -2, strips -1, tiles 1, selected tiles 2, targets 3 and outline 5.
    auto* sheet = m_scene.addRect(0, 0, size.width() - 1, size.height() - 1, QPen(Qt::black), background);
    sheet->setZValue(-2);
    for (const auto& [r, hint] : strips) {
        auto* s = m_scene.addRect(QRectF(r).adjusted(0, 0, -1, -1), QPen(QColor(120, 120, 120), 0, Qt::DashLine));
        s->setToolTip(hint);
        s->setZValue(-1);
    }
    for (const TileLook& t : tiles) {
        auto* item = m_scene.addRect(QRectF(t.rect).adjusted(0, 0, -1, -1), QPen(Qt::black),
                                     t.selected ? QColor(Qt::magenta) : t.fill);
        item->setData(kTileKey, t.key);
        item->setToolTip(t.hint);
        item->setZValue(t.selected ? 2 : 1);
        if (!t.caption.isEmpty() && t.rect.width() > 8 && t.rect.height() > 8) {
            auto* label = new QGraphicsSimpleTextItem(t.caption, item);
            QFont f = label->font();
            // Font height is a third of the tile's height, kept within 8 to 12 pixels: a 30-pixel
            // tile gives 10, 60 gives 12 and 15 gives 8.
            f.setPixelSize(std::clamp(t.rect.height() / 3, 8, 12));
            label->setFont(f);
            label->setBrush(t.text);
            label->setPos(t.rect.left() + 2, t.rect.top() + 1);
            item->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
        }
    }
    setMinimumSize(0, 0);
}

void PanelView::showTargets(const QVector<TargetLook>& targets)
{
    // m_targets and m_targetItems are filled in the same order, so one index names both a target
    // and its rectangle. m_hot relies on this.
    clearTargets();
    m_targets = targets;
    for (const TargetLook& t : targets) {
        auto* item = m_scene.addRect(QRectF(t.rect).adjusted(0, 0, -1, -1), QPen(QColor(0, 120, 0), 1),
                                     QColor(0, 200, 0, 60));
        item->setToolTip(t.hint);
        item->setZValue(3);
        m_targetItems.append(item);
    }
    // The outline exists only while targets are shown and starts hidden; hoverAt places it and
    // shows it.
    m_outline = m_scene.addRect(QRectF(), QPen(Qt::blue, 2));
    m_outline->setZValue(5);
    m_outline->hide();
}

void PanelView::clearTargets()
{
    for (QGraphicsRectItem* i : m_targetItems) {
        m_scene.removeItem(i);
        delete i;
    }
    m_targetItems.clear();
    m_targets.clear();
    if (m_outline) {
        m_scene.removeItem(m_outline);
        delete m_outline;
        m_outline = nullptr;
    }
    m_hot = -1;
    viewport()->setCursor(m_backgroundCursor);
}

int PanelView::targetAt(QPoint p) const
{
    // The smallest target under the pointer: remnants of neighbouring bands
    // may overlap, and the smaller one is the one the user aims at.
    int best = -1;
    bool bestFits = false;
    for (int i = 0; i < m_targets.size(); ++i) {
        const QRect& r = m_targets[i].rect;
        if (!r.contains(p))
            continue;
        // A target counts as fitting only when fits is set and returns true. A fitting target
        // beats a non-fitting one whatever its size. Among equals the strictly smaller area wins,
        // so equal areas keep the earlier target. Example: a fitting 100×50 and a non-fitting
        // 40×40 both under the pointer give the 100×50.
        const bool f = fits && fits(m_targets[i].key);
        const bool smaller =
            best < 0 || r.width() * r.height() < m_targets[best].rect.width() * m_targets[best].rect.height();
        if (best < 0 || (f && !bestFits) || (f == bestFits && smaller)) {
            best = i;
            bestFits = f;
        }
    }
    return best;
}

void PanelView::unhighlight()
{
    if (m_hot >= 0 && m_hot < m_targetItems.size())
        m_targetItems[m_hot]->setBrush(QColor(0, 200, 0, 60));
    m_hot = -1;
    if (m_outline)
        m_outline->hide();
}

void PanelView::hoverAt(QPoint p)
{
    emit pointerMoved(p);
    const int t = targetAt(p);
    // Only a change of target clears the old highlight. Moving within one target keeps it lit,
    // while hover is still asked again on every move.
    if (t != m_hot)
        unhighlight();
    if (t < 0) {
        viewport()->setCursor(m_backgroundCursor);
        return;
    }
    m_hot = t;
    m_targetItems[t]->setBrush(QColor(Qt::yellow));
    // Without a hover callback the default answer is not allowed and no outline, so the pointer
    // shows "no" and a click emits nothing. The position is relative to the target: a target at
    // (40,10) with the pointer at (55,30) gives (15,20).
    const HoverAnswer a = hover ? hover(m_targets[t].key, p - m_targets[t].rect.topLeft()) : HoverAnswer{};
    m_hotAllowed = a.allowed;
    viewport()->setCursor(a.allowed ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    // An invalid outline rectangle leaves the outline item as it was.
    if (m_outline && a.outline.isValid()) {
        m_outline->setRect(QRectF(a.outline).adjusted(0, 0, -1, -1));
        m_outline->setPen(QPen(a.allowed ? Qt::blue : Qt::red, 2));
        m_outline->show();
    }
}

void PanelView::setOffset(QPoint offset)
{
    const QPoint before = m_offset;
    // Negative parts are clamped: (-5,30) becomes (0,30). The view's rectangle then starts at
    // (0,-30) and is 30 pixels taller than the panel.
    m_offset = QPoint(std::max(0, offset.x()), std::max(0, offset.y()));
    // The view shows its scene rectangle from the upper left corner: a
    // rectangle that starts before the panel moves the panel right and down.
    setSceneRect(QRectF(-m_offset.x(), -m_offset.y(), m_size.width() + m_offset.x(), m_size.height() + m_offset.y()));
    if (m_offset != before) {
        // Where the view scrolls, it shows the rectangle from its start too.
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    }
}

void PanelView::clickAt(QPoint p)
{
    if (!m_targets.isEmpty()) {
        // Refreshes m_hotAllowed for this exact point, because clickAt may be called without a
        // preceding move.
        hoverAt(p);
        const int t = targetAt(p);
        if (t >= 0) {
            // A click on a disallowed target emits nothing at all, not even backgroundClicked.
            if (m_hotAllowed)
                emit targetClicked(m_targets[t].key, p - m_targets[t].rect.topLeft());
            return;
        }
        emit backgroundClicked();
        return;
    }
    // The half-pixel shift hits the pixel's centre, inside the shrunk rectangles. Items come
    // topmost first, so a selected tile beats an ordinary one, and a caption, which has no key, is
    // passed over.
    for (QGraphicsItem* item : m_scene.items(QPointF(p) + QPointF(0.5, 0.5))) {
        const QVariant key = item->data(kTileKey);
        if (key.isValid()) {
            emit tileClicked(key.toLongLong());
            return;
        }
    }
    emit backgroundClicked();
}

void PanelView::mouseMoveEvent(QMouseEvent* e)
{
    if (m_panning) {
        // Global positions keep the deltas right while the owner moves the panel under the
        // pointer.
        const QPoint now = e->globalPosition().toPoint();
        emit panBy(now - m_panFrom);
        m_panFrom = now;
        return;
    }
    QGraphicsView::mouseMoveEvent(e);
    if (dragMode() == QGraphicsView::NoDrag)
        hoverAt(mapToScene(e->position().toPoint()).toPoint());
}

void PanelView::mousePressEvent(QMouseEvent* e)
{
    // Pan mode takes the left button before clicks or any drag mode.
    if (m_pan && e->button() == Qt::LeftButton) {
        m_panning = true;
        m_panFrom = e->globalPosition().toPoint();
        return;
    }
    if (e->button() != Qt::LeftButton || dragMode() != QGraphicsView::NoDrag) {
        QGraphicsView::mousePressEvent(e);
        return;
    }
    clickAt(mapToScene(e->position().toPoint()).toPoint());
}

void PanelView::mouseReleaseEvent(QMouseEvent* e)
{
    // The release of any button ends panning.
    if (m_panning) {
        m_panning = false;
        emit panFinished();
        return;
    }
    QGraphicsView::mouseReleaseEvent(e);
}

void PanelView::leaveEvent(QEvent* e)
{
    unhighlight();
    QGraphicsView::leaveEvent(e);
}

} // namespace sarnelo::editor
