#pragma once
// One drawing area of the editor window: a sheet panel, the store of
// unplaced parts or the block field. It shows tiles and strip outlines in
// whole pixels, and, while a part is selected, the remnants as drop targets
// with the hand or the "no" pointer and the outline of the part.

#include <QGraphicsView>

#include <functional>

class QGraphicsRectItem;

namespace sarnelo::editor {

struct TileLook {
    qint64 key = 0;
    QRect rect;              // pixels, in the panel
    QColor fill, text;
    QString caption, hint;
    bool selected = false;
};

struct TargetLook {
    qint64 key = 0;          // the remnant row
    QRect rect;              // pixels, in the panel
    QString hint;
};

// What the window says about the pointer over a target.
struct HoverAnswer {
    bool allowed = false;
    QRect outline;           // pixels, in the panel
};

class PanelView : public QGraphicsView {
    Q_OBJECT
public:
    explicit PanelView(QWidget* parent = nullptr);

    // Replaces everything shown: the panel's size in pixels, strip outlines
    // with their hints, and the tiles.
    void showContent(QSize size, const QVector<QPair<QRect, QString>>& strips, const QVector<TileLook>& tiles,
                     const QColor& background = Qt::white);
    void showTargets(const QVector<TargetLook>& targets);
    void clearTargets();
    // Asked while the pointer moves over a target (position relative to the
    // target's upper left corner).
    std::function<HoverAnswer(qint64 key, QPoint inTarget)> hover;
    // Whether the selected part fits a target: where targets overlap, the
    // pointer picks the smallest one the part fits, else the smallest.
    std::function<bool(qint64 key)> fits;
    // The pointer shown over the panel's background (the store shows the hand
    // while a part is selected).
    void setBackgroundCursor(Qt::CursorShape shape) { m_backgroundCursor = shape; viewport()->setCursor(shape); }
    QSize panelSize() const { return m_size; }
    bool hasTargets() const { return !m_targets.isEmpty(); }

    // While on, dragging with the left button asks the owner to move the
    // panels (panBy) instead of selecting; panFinished when released.
    void setPanMode(bool on) { m_pan = on; viewport()->setCursor(on ? Qt::OpenHandCursor : m_backgroundCursor); }
    bool panMode() const { return m_pan; }

    // Where the panel's upper left corner lies in the view, in pixels (never
    // left of or above the view's corner): the block field's panel is dragged
    // about inside the field.
    void setOffset(QPoint offset);
    QPoint offset() const { return m_offset; }

    // For tests and the window: act as if clicked at a panel pixel.
    void clickAt(QPoint panelPixel);
    void hoverAt(QPoint panelPixel);

signals:
    void tileClicked(qint64 key);
    void targetClicked(qint64 key, QPoint inTarget);
    void backgroundClicked();
    void pointerMoved(QPoint panelPixel);
    void panBy(QPoint delta);
    void panFinished();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int targetAt(QPoint p) const;
    void unhighlight();

    QGraphicsScene m_scene;
    QSize m_size;
    QVector<TargetLook> m_targets;
    QVector<QGraphicsRectItem*> m_targetItems;
    QGraphicsRectItem* m_outline = nullptr;
    int m_hot = -1;
    bool m_hotAllowed = false;
    Qt::CursorShape m_backgroundCursor = Qt::ArrowCursor;
    bool m_pan = false;
    bool m_panning = false;
    QPoint m_panFrom;
    QPoint m_offset;
};

} // namespace sarnelo::editor
