// The cutting map widget: the sheet-drawing rule at the natural size, the
// scale following the widget's size, the red outline of the selected piece,
// and the zoom around the cursor with the coordinates under the mouse.

#include "support/QtTestMain.h"

#include "variants/CuttingMapWidget.h"

#include <QImage>
#include <QtTest>

using namespace sarnelo;

namespace {

MapColours colours()
{
    MapColours c;
    c.part = QColor(255, 255, 0);
    c.remnant = QColor(0, 200, 0);
    c.block = QColor(0, 0, 255);
    return c;
}

// Pieces on a 2800 x 2070 sheet.
QVector<MapPiece> pieces()
{
    return {
        {0, 0, 600, 400, false, false, "1"},
        {600, 0, 600, 400, false, false, "2"},
        {0, 400, 1000, 500, false, true, "3"},
        {1200, 0, 1600, 400, true, false, "4"},
    };
}

bool outlined(const QImage& img, const QRect& r, const QColor& colour)
{
    for (int x = r.left(); x <= r.right(); ++x)
        if (img.pixelColor(x, r.top()) != colour || img.pixelColor(x, r.bottom()) != colour)
            return false;
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (img.pixelColor(r.left(), y) != colour || img.pixelColor(r.right(), y) != colour)
            return false;
    return true;
}

} // namespace

class TestCuttingMap : public QObject {
    Q_OBJECT
private slots:
    void sheetFillsTheWidgetWithItsOriginAtTheBottomLeft()
    {
        CuttingMapWidget map;
        map.resize(350, 300);
        map.showSheet(2800, 2070, pieces(), colours());
        // 2800 mm over the 332 pixels left beside the width's margin.
        QCOMPARE(map.scale(), 2800.0 / (350 - kSheetSizeMargin));
        const QImage img = map.grab().toImage();
        const QRect sheet = map.geometry().sheetRect();
        QCOMPARE(sheet.left(), 0);
        QCOMPARE(sheet.bottom() + 1, 300);                          // bottom left
        QCOMPARE(sheet.right() + 1, 350 - kSheetSizeMargin);     // the length fills the width
        QCOMPARE(img.pixelColor(0, sheet.top()), QColor(Qt::black));          // the outline
        QCOMPARE(img.pixelColor(sheet.right(), sheet.top()), QColor(Qt::black));
        // The remembered rectangle after a drawing is the last piece's.
        QCOMPARE(map.rememberedRect(), map.pieceRect(3));

        map.resize(700, 600);    // the scale follows the size
        QCOMPARE(map.scale(), 2800.0 / (700 - kSheetSizeMargin));
        map.resize(1400, 400);   // now the height decides
        QCOMPARE(map.scale(), 2070.0 / (400 - kSheetSizeMargin));
        QCOMPARE(map.geometry().sheetRect().top(), kSheetSizeMargin);
    }

    void selectedPieceIsOutlinedInRedAndTheFormerOneIsNot()
    {
        CuttingMapWidget map;
        map.resize(350, 300);
        map.showSheet(2800, 2070, pieces(), colours());
        map.selectPiece(1);
        QImage img = map.grab().toImage();
        QVERIFY(outlined(img, map.pieceRect(1), Qt::red));
        QVERIFY(!outlined(img, map.pieceRect(0), Qt::red));
        QCOMPARE(map.rememberedRect(), map.pieceRect(1));

        // A piece given by its place (as the list shows it).
        map.selectArea(pieces()[2]);
        QCOMPARE(map.selectedPiece(), 2);
        img = map.grab().toImage();
        QVERIFY(outlined(img, map.pieceRect(2), Qt::red));
        QVERIFY(outlined(img, map.pieceRect(1), Qt::white));   // back to its white pen

        // A new drawing drops the selection.
        map.showSheet(2800, 2070, pieces(), colours());
        QVERIFY(!map.hasSelection());
        QVERIFY(!outlined(map.grab().toImage(), map.pieceRect(2), Qt::red));
    }

    void zoomKeepsThePointUnderTheCursorAndReturnsToTheNaturalDrawing()
    {
        CuttingMapWidget map;
        map.resize(350, 300);
        map.showSheet(2800, 2070, pieces(), colours());
        const QRect natural = map.pieceRect(0);
        const QPoint cursor(100, 250);
        const QPointF before = map.geometry().toSheet(cursor);
        map.zoomAt(cursor, 2.0);
        QCOMPARE(map.zoom(), 2.0);
        const double base = map.geometry().baseScale();
        QCOMPARE(map.geometry().scale(), base / 2);
        const QPointF after = map.geometry().toSheet(cursor);
        QVERIFY(qAbs(after.x() - before.x()) <= base && qAbs(after.y() - before.y()) <= base);
        QVERIFY(map.pieceRect(0).width() > natural.width() * 1.8);

        map.zoomAt(cursor, 100.0);             // bounded
        QCOMPARE(map.zoom(), CuttingMapWidget::kMaxZoom);
        map.zoomAt(cursor, 1.0 / 1000);        // back to the natural drawing
        QCOMPARE(map.zoom(), 1.0);
        QCOMPARE(map.pieceRect(0), natural);
    }

    void hintShowsCoordinatesAndThePieceUnderTheMouse()
    {
        CuttingMapWidget map;
        map.resize(350, 300);
        QVERIFY(map.hintAt(QPoint(10, 290)).isEmpty());   // nothing drawn
        map.showSheet(2800, 2070, pieces(), colours());
        // Pixel (10, 290) at 2800 / 332 mm per pixel: x = y = 84.3 -> piece 1.
        QCOMPARE(map.hintAt(QPoint(10, 290)), QStringLiteral("X=84.3, Y=84.3   № 1 (деталь 600 x 400)"));
        QCOMPARE(map.pieceAt(QPoint(10, 290)), 0);
        QVERIFY(map.hintAt(QPoint(340, 10)).isEmpty());   // outside the sheet
        const QRect block = map.pieceRect(2);
        QVERIFY(map.hintAt(block.center()).contains(QStringLiteral("№ 3 (блок 1000 x 500)")));
    }

    void zoomedGeometryOfTheNaturalScaleIsTheNaturalOne()
    {
        const SheetGeometry g(2800, 2070, QSize(350, 300));
        const SheetGeometry same = g.zoomed(g.k(), QPoint(0, 300));
        for (const MapPiece& p : pieces())
            QCOMPARE(same.pieceRect(p.x, p.y, p.w, p.h), g.pieceRect(p.x, p.y, p.w, p.h));
        QCOMPARE(g.toSheet(QPoint(10, 290)), QPointF(90, 90));
    }
};

SARNELO_TEST_CLASS(TestCuttingMap);
#include "test_cutting_map.moc"
