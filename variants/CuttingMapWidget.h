#pragma once
// The cutting map of the variant browser: the current sheet drawn to scale
// with its parts, blocks and remnants, the selected piece outlined in red.
// Unzoomed, the sheet fills the widget (any fraction of millimetres per pixel)
// with its origin at the bottom left and its sizes along the top and right
// edges; the scale is recomputed whenever the widget's size changes. Pieces
// carry their finished size and number in text that follows the zoom. The mouse wheel zooms in and
// out around the cursor, dragging moves a zoomed map, a double click returns
// to the natural drawing, and the hint shows the sheet coordinates under the
// mouse.

#include "variants/SheetPainter.h"

#include <QWidget>

namespace sarnelo {

class CuttingMapWidget : public QWidget {
    Q_OBJECT
public:
    explicit CuttingMapWidget(QWidget* parent = nullptr);

    // Draws a sheet of g1 x g2 mm with its pieces (later ones over earlier
    // ones). The selection is dropped; the remembered rectangle becomes the
    // last piece's.
    void showSheet(double g1, double g2, const QVector<MapPiece>& pieces, const MapColours& colours);
    // The white picture.
    void clearMap();
    bool hasSheet() const { return m_hasSheet; }
    const QVector<MapPiece>& pieces() const { return m_pieces; }

    // Outlines the piece at `index` in red (-1: no piece outlined).
    void selectPiece(int index);
    // Outlines a piece given by its position and size (one that the list
    // shows, which need not be among the pieces drawn).
    void selectArea(const MapPiece& piece);
    int selectedPiece() const { return m_selected; }
    bool hasSelection() const { return m_hasSelection; }
    // The rectangle of the piece drawn or outlined last.
    QRect rememberedRect() const;
    // The rectangle of a piece at the current size and zoom.
    QRect pieceRect(int index) const;

    // The drawing's geometry at the current size and zoom.
    SheetGeometry geometry() const;
    double scale() const { return geometry().scale(); }

    double zoom() const { return m_zoom; }
    // Multiplies the zoom by `factor`, keeping the sheet point under `pos`
    // where it is. Zooming out to 1 returns to the natural drawing.
    void zoomAt(QPointF pos, double factor);
    void resetZoom();

    // The topmost piece under a pixel, -1 when none.
    int pieceAt(QPoint pos) const;
    // "X=..., Y=..." of the sheet point under a pixel (empty outside the
    // sheet), with the piece there.
    QString hintAt(QPoint pos) const;

    QSize sizeHint() const override { return QSize(350, 300); }
    QSize minimumSizeHint() const override { return QSize(60, 50); }

    static constexpr double kMaxZoom = 40.0;

signals:
    void pieceClicked(int index);
    void hintChanged(const QString& hint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SheetGeometry naturalGeometry() const;

    bool m_hasSheet = false;
    double m_g1 = 0, m_g2 = 0;
    QVector<MapPiece> m_pieces;
    MapColours m_colours;
    int m_selected = -1;
    bool m_hasSelection = false;
    MapPiece m_selection;

    double m_zoom = 1.0;
    QPointF m_origin;            // pixel of the sheet's origin while zoomed

    bool m_pressed = false;
    bool m_dragged = false;
    QPoint m_pressPos;
    QPointF m_pressOrigin;
};

} // namespace sarnelo
