// The drawing of one sheet of the browser's cutting map: 300 pieces, labelled,
// with remnants, grain and banded edges, at the map's size in a 1600 x 1000
// and a 1024 x 768 window. The drawing should stay under 30 ms.

#include "variants/SheetPainter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace sarnelo::bench {

void printMapDrawing(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);

    // 20 x 15 pieces of varied sizes on a 2800 x 2070 sheet, every seventh a remnant.
    QVector<MapPiece> pieces;
    for (int i = 0; i < 300; ++i) {
        MapPiece p;
        p.w = 120 + (i * 37) % 20;
        p.h = 120 + (i * 53) % 18;
        p.x = (i % 20) * 140.0;
        p.y = (i / 20) * 138.0;
        p.remnant = i % 7 == 0;
        p.grain = i % 3 == 0;
        p.edges[0] = p.edges[2] = i % 2 == 0;
        p.label = QString::number(i + 1);
        pieces.append(p);
    }
    MapColours colours;
    colours.part = QColor(255, 250, 205);
    colours.remnant = QColor(200, 240, 200);
    colours.block = QColor(120, 160, 255);
    SheetStyle style;
    style.workshop = true;
    style.sheetLength = QStringLiteral("2800");
    style.sheetWidth = QStringLiteral("2070");

    std::printf("\nCutting map, 300 pieces (ms per drawing, median of 30)\n");
    for (const QSize size : {QSize(780, 640), QSize(400, 480)}) {
        QImage img(size, QImage::Format_RGB32);
        const SheetGeometry g = SheetGeometry::fitted(2800, 2070, size, kSheetSizeMargin, kSheetSizeMargin);
        std::vector<double> ms;
        for (int run = 0; run < 31; ++run) {
            QElapsedTimer t;
            t.start();
            img.fill(Qt::white);
            QPainter p(&img);
            paintSheet(p, g, pieces, colours, Qt::white, style);
            p.end();
            if (run > 0)   // the first drawing loads the fonts
                ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("  %4d x %-4d  %6.2f ms  (limit 30)\n", size.width(), size.height(), ms[ms.size() / 2]);
    }
}

} // namespace sarnelo::bench
