// The labels of the cutting map (what is written, turned or not, left out),
// the sheet filling panels of several sizes, and what the workshop drawing
// paints for a labelled and an unlabelled piece.

#include "support/QtTestMain.h"

#include "variants/MapLabels.h"
#include "variants/SheetPainter.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace sarnelo;

Q_DECLARE_METATYPE(LabelLayout::Content)

namespace {

// Every character 0.6 of the text size wide.
double fakeWidth(const QString& s)
{
    return 0.6 * double(s.size());
}

// Dark pixels: the ink of (smoothed) text.
int countDark(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y).lightness() < 100;
    return n;
}

int countColour(const QImage& img, const QRect& r, const QColor& c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

} // namespace

class TestMapLabels : public QObject {
    Q_OBJECT
private slots:
    void labelRules_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<LabelLayout::Content>("content");
        QTest::addColumn<bool>("turned");
        using C = LabelLayout::Content;
        QTest::newRow("large piece: size and number across") << QSizeF(200, 100) << C::SizeAndNumber << false;
        QTest::newRow("tall narrow piece: turned") << QSizeF(30, 300) << C::SizeAndNumber << true;
        QTest::newRow("long low strip: size alone across") << QSizeF(300, 16) << C::Size << false;
        QTest::newRow("small piece: size alone, smaller text") << QSizeF(40, 20) << C::Size << false;
        QTest::newRow("tall small piece: size alone turned") << QSizeF(20, 40) << C::Size << true;
        QTest::newRow("too narrow for the size: the number") << QSizeF(25, 14) << C::Number << false;
        QTest::newRow("too small for anything: left out") << QSizeF(8, 8) << C::None << false;
        QTest::newRow("empty piece: left out") << QSizeF(0, 0) << C::None << false;
    }
    void labelRules()
    {
        QFETCH(QSizeF, box);
        QFETCH(LabelLayout::Content, content);
        QFETCH(bool, turned);
        LabelRules rules;   // 12 px preferred, 7 px at least
        const LabelLayout l = decideLabel(box, QStringLiteral("600×400"), QStringLiteral("№ 1"), rules, fakeWidth);
        QCOMPARE(l.content, content);
        if (!l.shown())
            return;
        QCOMPARE(l.turned, turned);
        QVERIFY(l.pixelSize >= rules.minPx && l.pixelSize <= rules.preferredPx);
        // What is written fits inside the piece, whichever way it runs.
        double widest = 0;
        for (const QString& s : l.lines)
            widest = std::max(widest, fakeWidth(s) * l.pixelSize);
        const double along = (turned ? box.height() : box.width()) - 2 * rules.padding;
        const double across = (turned ? box.width() : box.height()) - 2 * rules.padding;
        QVERIFY(widest <= along + 1e-9);
        QVERIFY(l.pixelSize * rules.lineHeight * double(l.lines.size()) <= across + 1e-9);
    }

    void textFollowsTheZoomWithinBounds()
    {
        QVERIFY(labelPixelSize(2.0) > labelPixelSize(4.0));        // zooming in enlarges it
        QCOMPARE(labelPixelSize(4.0), 15.0);                       // 60 mm on the sheet
        QCOMPARE(labelPixelSize(100.0), 7.0);                      // never unreadably small
        QCOMPARE(labelPixelSize(0.1), 24.0);                       // nor huge
        // A larger preferred size gives a larger label where there is room.
        LabelRules small, large;
        large.preferredPx = 20;
        const QSizeF box(300, 200);
        QVERIFY(decideLabel(box, "600×400", "№ 1", large, fakeWidth).pixelSize >
                decideLabel(box, "600×400", "№ 1", small, fakeWidth).pixelSize);
        QCOMPARE(pieceSizeText(596.5, 400), QStringLiteral("596.5×400"));
    }

    void sheetFillsPanelsOfAnySize_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<double>("g1");
        QTest::addColumn<double>("g2");
        QTest::newRow("small panel") << QSize(350, 300) << 2800.0 << 2070.0;
        QTest::newRow("1024 x 768 window") << QSize(560, 420) << 2800.0 << 2070.0;
        QTest::newRow("1600 x 1000 window") << QSize(1000, 640) << 2800.0 << 2070.0;
        QTest::newRow("tall panel") << QSize(300, 900) << 2800.0 << 2070.0;
        QTest::newRow("small sheet magnified") << QSize(800, 600) << 300.0 << 200.0;
        QTest::newRow("long strip") << QSize(800, 600) << 3000.0 << 100.0;
    }
    void sheetFillsPanelsOfAnySize()
    {
        QFETCH(QSize, area);
        QFETCH(double, g1);
        QFETCH(double, g2);
        const int m = kSheetSizeMargin;
        const SheetGeometry g = SheetGeometry::fitted(g1, g2, area, m, m);
        const QRect r = g.sheetRect();
        QCOMPARE(r.left(), 0);
        QCOMPARE(r.bottom() + 1, area.height());                   // origin at the bottom left
        QVERIFY(r.right() + 1 <= area.width() - m);                // room kept for the sizes
        QVERIFY(r.top() >= m);
        // One side reaches the free room's far edge: nothing is wasted.
        QVERIFY(r.right() + 1 == area.width() - m || r.top() == m);
        QCOMPARE(g.scale(), g.baseScale());
        QCOMPARE(g.toSheet(QPoint(0, area.height())), QPointF(0, 0));
    }

    void workshopDrawingLabelsWhatFitsAndHatchesRemnants()
    {
        QImage img(600, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        MapColours c;
        c.part = QColor(255, 255, 0);
        c.remnant = QColor(0, 200, 0);
        c.block = QColor(0, 0, 255);
        const SheetGeometry g = SheetGeometry::fitted(2800, 2070, img.size(), kSheetSizeMargin, kSheetSizeMargin);
        QVector<MapPiece> pieces = {
            {0, 0, 1200, 800, false, false, "1"},
            {1200, 0, 15, 15, false, false, "2"},       // a speck: no room for a label
            {1500, 0, 1300, 2070, true, false, "3"},    // a remnant
        };
        SheetStyle style;
        style.workshop = true;
        style.sheetLength = "2800";
        style.sheetWidth = "2070";
        {
            QPainter p(&img);
            paintSheet(p, g, pieces, c, Qt::white, style);
        }
        const QRect big = g.pieceRect(0, 0, 1200, 800).adjusted(2, 2, -2, -2);
        QVERIFY(countDark(img, big) > 20);                      // its label
        const QRect speck = g.pieceRect(1200, 0, 15, 15);
        QCOMPARE(countDark(img, speck.adjusted(1, 1, -1, -1)), 0);   // left out
        const QRect rem = g.pieceRect(1500, 0, 1300, 2070).adjusted(2, 2, -2, -2);
        const int plain = countColour(img, rem, c.remnant);
        QVERIFY(plain > 0 && plain < rem.width() * rem.height() * 9 / 10);   // hatched
        // The sheet's sizes beside it: ink above and to the right of the outline.
        const QRect sheet = g.sheetRect();
        QVERIFY(countColour(img, QRect(0, 0, img.width(), sheet.top()), Qt::white) < img.width() * sheet.top());
        QVERIFY(countColour(img, QRect(sheet.right() + 2, 0, img.width() - sheet.right() - 2, img.height()),
                            Qt::white) < (img.width() - sheet.right() - 2) * img.height());
    }
};

SARNELO_TEST_CLASS(TestMapLabels);
#include "test_map_labels.moc"
