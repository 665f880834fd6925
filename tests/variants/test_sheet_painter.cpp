// The scale and the pixel rectangles of the sheet drawing, and what it paints.

#include "variants/SheetPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace sarnelo;

class TestSheetPainter : public QObject {
    Q_OBJECT
private slots:
    void scale_data()
    {
        QTest::addColumn<double>("g1");
        QTest::addColumn<double>("g2");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("k");
        QTest::addColumn<QSize>("sheet");
        // The expected pixel size is each sheet side divided by k and rounded: 2800 / 9 = 311.1
        // gives 311, and 2070 / 9 = 230.
        QTest::newRow("2800 x 2070 in 350 x 300") << 2800.0 << 2070.0 << QSize(350, 300) << 9 << QSize(311, 230);
        // A 100 × 50 sheet fits 350 × 300 as it is; k stays 1, so one millimetre is one pixel and
        // never more.
        QTest::newRow("small sheet: never magnified") << 100.0 << 50.0 << QSize(350, 300) << 1 << QSize(100, 50);
        // With k = 11: 1000 / 11 = 90.9 gives 91, and 3000 / 11 = 272.7 gives 273.
        QTest::newRow("width decides") << 1000.0 << 3000.0 << QSize(400, 300) << 11 << QSize(91, 273);
        // 2750 / 500 = 5.5 rounds to the even 6.
        QTest::newRow("halves to even") << 2750.0 << 100.0 << QSize(500, 300) << 7 << QSize(393, 14);
    }
    void scale()
    {
        QFETCH(double, g1);
        QFETCH(double, g2);
        QFETCH(QSize, area);
        QFETCH(int, k);
        QFETCH(QSize, sheet);
        // Built without margins, so the sheet may take the whole area, anchored at its bottom
        // left.
        const SheetGeometry g(g1, g2, area);
        QCOMPARE(g.k(), k);
        const QRect r = g.sheetRect();
        QCOMPARE(r.left(), 0);
        QCOMPARE(r.bottom() + 1, area.height());   // the origin is the bottom left
        QCOMPARE(QSize(r.width(), r.height()), sheet);
    }

    void pieceRectanglesRoundTheFarSidesOnce()
    {
        const SheetGeometry g(2800, 2070, QSize(350, 300));   // k = 9
        // left = round(10 / 9) = 1, right = round(10/9 + 604/9) = round(68.2) = 68
        const QRect r = g.pieceRect(10, 414, 604, 404);
        QCOMPARE(r.left(), 1);
        QCOMPARE(r.right() + 1, 68);
        // Sheet y grows upward while image y grows downward, so the piece's lower edge is the area
        // height minus round(414 / 9) = 46.
        QCOMPARE(r.bottom() + 1, 300 - 46);            // H - round(414 / 9)
        QCOMPARE(r.top(), 300 - SheetGeometry::round(414.0 / 9 + 404.0 / 9));
    }

    void laterPiecesAreDrawnOnTopWithTheirColours()
    {
        QImage img(350, 300, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QPainter p(&img);
        MapColours c;
        c.part = QColor(255, 255, 0);
        c.remnant = QColor(0, 255, 0);
        c.block = QColor(0, 0, 255);
        const SheetGeometry g(2800, 2070, img.size());
        QVector<MapPiece> pieces = {
            {100, 100, 900, 900, false, false, "1"},
            {500, 500, 900, 900, true, false, "2"},     // a remnant over the part
            {2000, 100, 500, 500, false, true, "3"},    // a block
        };
        // paintSheet returns the pixel rectangle of the last piece it drew.
        const QRect last = paintSheet(p, g, pieces, c);
        p.end();
        QCOMPARE(last, g.pieceRect(2000, 100, 500, 500));
        // Samples a pixel 3 px right of and 3 px above a sheet point, clear of the point's own
        // outline.
        const auto at = [&](double x, double y) {
            const QRect r = g.pieceRect(x, y, 0, 0);
            return img.pixelColor(r.left() + 3, r.bottom() - 3);
        };
        // The remnant is drawn after the part, so where they overlap its colour wins.
        QCOMPARE(at(900, 900), QColor(0, 255, 0));      // overlap: the later piece
        QCOMPARE(at(300, 150), QColor(255, 255, 0));
        QCOMPARE(at(2300, 300), QColor(0, 0, 255));
        // A point with no piece shows the sheet's own white.
        QCOMPARE(at(2700, 2000), QColor(Qt::white));    // the sheet itself
        // The image's top right corner lies outside the 311 × 230 sheet and keeps the gray fill.
        QCOMPARE(img.pixelColor(349, 0), QColor(Qt::gray));   // outside the sheet: untouched
    }
};

#include "support/QtTestMain.h"
SARNELO_TEST_CLASS(TestSheetPainter);
#include "test_sheet_painter.moc"
