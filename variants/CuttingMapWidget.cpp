/*
 * Draws one sheet and its pieces and keeps the sheet data, the selection and a zoom state that
 * every geometry query goes through. showSheet and clearMap replace the content, and selectPiece
 * and selectArea set the red outline. geometry() places everything from the fitted natural
 * geometry and, when zoomed, from m_zoom and m_origin. The mouse handlers turn the wheel, drags
 * and double clicks into zoomAt, origin moves and resetZoom, and report through pieceClicked and
 * hintChanged. m_origin is read only while m_zoom is above 1.
 */
#include "CuttingMapWidget.h"

#include "common/Format.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace sarnelo {

CuttingMapWidget::CuttingMapWidget(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // paintEvent first fills the whole rectangle with white, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CuttingMapWidget::showSheet(double g1, double g2, const QVector<MapPiece>& pieces, const MapColours& colours)
{
    m_hasSheet = true;
    m_g1 = g1;
    m_g2 = g2;
    m_pieces = pieces;
    m_colours = colours;
    m_selected = -1;
    m_hasSelection = false;
    update();
}

void CuttingMapWidget::clearMap()
{
    m_hasSheet = false;
    m_pieces.clear();
    m_selected = -1;
    m_hasSelection = false;
    update();
}

void CuttingMapWidget::selectPiece(int index)
{
    // Any index out of range, -1 included, clears the selection.
    m_selected = index >= 0 && index < m_pieces.size() ? index : -1;
    m_hasSelection = m_selected >= 0;
    if (m_hasSelection)
        m_selection = m_pieces[m_selected];
    update();
}

void CuttingMapWidget::selectArea(const MapPiece& piece)
{
    m_selected = -1;
    for (int i = 0; i < m_pieces.size(); ++i) {
        const MapPiece& p = m_pieces[i];
        // The match is exact on position, size and label. When no drawn piece matches, m_selected
        // stays -1 but the outline is still drawn from the given piece.
        if (p.x == piece.x && p.y == piece.y && p.w == piece.w && p.h == piece.h && p.label == piece.label) {
            m_selected = i;
            break;
        }
    }
    m_hasSelection = true;
    m_selection = piece;
    update();
}

SheetGeometry CuttingMapWidget::naturalGeometry() const
{
    return SheetGeometry::fitted(m_g1, m_g2, size(), kSheetSizeMargin, kSheetSizeMargin);
}

SheetGeometry CuttingMapWidget::geometry() const
{
    const SheetGeometry natural = naturalGeometry();
    // The exact comparison holds because clamp and resetZoom store exactly 1.0 when the map is
    // unzoomed.
    if (m_zoom == 1.0)
        return natural;
    // The scale is millimetres per pixel: a base of 4 at zoom 2 gives 2 mm per pixel. The origin
    // is rounded to whole pixels.
    return natural.zoomed(natural.baseScale() / m_zoom,
                          QPoint(int(std::lround(m_origin.x())), int(std::lround(m_origin.y()))));
}

QRect CuttingMapWidget::pieceRect(int index) const
{
    if (index < 0 || index >= m_pieces.size())
        return {};
    const MapPiece& p = m_pieces[index];
    return geometry().pieceRect(p.x, p.y, p.w, p.h);
}

QRect CuttingMapWidget::rememberedRect() const
{
    if (!m_hasSheet)
        return {};
    if (m_hasSelection)
        return geometry().pieceRect(m_selection.x, m_selection.y, m_selection.w, m_selection.h);
    // With no selection the last piece's rectangle is used; with no pieces the index is -1, which
    // gives an empty rectangle.
    return pieceRect(int(m_pieces.size()) - 1);
}

void CuttingMapWidget::zoomAt(QPointF pos, double factor)
{
    // A factor of zero or less is ignored. The clamp keeps the zoom between 1 and kMaxZoom.
    if (!m_hasSheet || factor <= 0)
        return;
    const double zoom = std::clamp(m_zoom * factor, 1.0, kMaxZoom);
    if (zoom == m_zoom)
        return;
    if (zoom == 1.0) {
        resetZoom();
        return;
    }
    const SheetGeometry now = geometry();
    // The sheet point under the cursor stays under it.
    const double mx = (pos.x() - now.origin().x()) * now.scale();
    const double my = (now.origin().y() - pos.y()) * now.scale();
    const double scale = now.baseScale() / zoom;
    m_zoom = zoom;
    m_origin = QPointF(pos.x() - mx / scale, pos.y() + my / scale);
    update();
}

void CuttingMapWidget::resetZoom()
{
    m_zoom = 1.0;
    // This value is not read while unzoomed; the next zoomAt derives the origin from the natural
    // geometry.
    m_origin = QPointF(0, height());
    update();
}

int CuttingMapWidget::pieceAt(QPoint pos) const
{
    if (!m_hasSheet)
        return -1;
    // Later pieces are drawn over earlier ones, so the search runs backwards and the topmost piece
    // wins.
    for (int i = int(m_pieces.size()) - 1; i >= 0; --i)
        if (pieceRect(i).contains(pos))
            return i;
    return -1;
}

QString CuttingMapWidget::hintAt(QPoint pos) const
{
    if (!m_hasSheet)
        return {};
    const SheetGeometry g = geometry();
    if (!g.sheetRect().contains(pos))
        return {};
    const QPointF mm = g.toSheet(pos);
    // Border pixels that map just outside the sheet show 0 or the sheet size instead.
    const double x = std::clamp(mm.x(), 0.0, m_g1);
    const double y = std::clamp(mm.y(), 0.0, m_g2);
    QString hint = QStringLiteral("X=") + fmt::number(x, QStringLiteral("0.0")) + QStringLiteral(", Y=") +
                   fmt::number(y, QStringLiteral("0.0"));
    const int i = pieceAt(pos);
    if (i >= 0) {
        const MapPiece& p = m_pieces[i];
        // A piece flagged both as a block and as a remnant is shown as a block.
        const QString what = p.block ? QStringLiteral("блок") : p.remnant ? QStringLiteral("остаток")
                                                                           : QStringLiteral("деталь");
        hint += QStringLiteral("   № ") + p.label + QStringLiteral(" (") + what + QStringLiteral(" ") +
                fmt::shortest(p.w) + QStringLiteral(" x ") + fmt::shortest(p.h) + QStringLiteral(")");
    }
    return hint;
}

void CuttingMapWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_hasSheet)
        return;
    const SheetGeometry g = geometry();
    SheetStyle style;
    style.workshop = true;
    style.visible = m_zoom == 1.0 ? QRect() : rect();
    style.sheetLength = fmt::shortest(m_g1);
    style.sheetWidth = fmt::shortest(m_g2);
    paintSheet(p, g, m_pieces, m_colours, Qt::white, style);
    if (m_hasSelection)
        outlinePiece(p, rememberedRect(), Qt::red);
}

void CuttingMapWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The natural scale follows the new size; a zoom would no longer fit it.
    m_zoom = 1.0;
    m_origin = QPointF(0, height());
}

void CuttingMapWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0 || !m_hasSheet) {
        event->ignore();
        return;
    }
    // Each 120 units of wheel delta multiply the zoom by 1.25, so two notches give 1.5625 and one
    // notch back gives 0.8.
    zoomAt(event->position(), std::pow(1.25, delta / 120.0));
    const QString hint = hintAt(event->position().toPoint());
    emit hintChanged(hint);
    event->accept();
}

void CuttingMapWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragged = false;
    m_pressPos = event->position().toPoint();
    m_pressOrigin = m_origin;
}

void CuttingMapWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressed && m_zoom > 1.0) {
        const QPoint d = pos - m_pressPos;
        // A drag starts only after more than 3 pixels of Manhattan movement, so a slightly shaky
        // click is still a click. Once started, it lasts until release, and the origin always
        // follows the press point instead of adding up the moves.
        if (m_dragged || d.manhattanLength() > 3) {
            m_dragged = true;
            m_origin = m_pressOrigin + QPointF(d);
            setCursor(Qt::ClosedHandCursor);
            update();
        }
    }
    const QString hint = hintAt(pos);
    setToolTip(hint);
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), hint, this);
    emit hintChanged(hint);
}

void CuttingMapWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    unsetCursor();
    // A release that ends a drag selects no piece.
    if (!m_dragged) {
        const int i = pieceAt(event->position().toPoint());
        if (i >= 0)
            emit pieceClicked(i);
    }
    m_dragged = false;
}

void CuttingMapWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_zoom != 1.0)
        resetZoom();
}

void CuttingMapWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // The hint is cleared once the mouse leaves the map.
    emit hintChanged(QString());
}

} // namespace sarnelo
