// The editor window driven as a user drives it (offscreen): selecting,
// sending to the store, dropping into a remnant in a corner and freely,
// turning, undo, the sheet chooser, the block field and the question on
// closing.

#include "support/QtTestMain.h"
#include "EditorFixture.h"

#include "common/DialogService.h"
#include "editor/BlockFieldPanel.h"
#include "editor/EditorWindow.h"
#include "editor/PanelView.h"
#include "editor/SheetChooser.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

using namespace sarnelo;
using namespace sarnelo::editor;

namespace {

// A section of two sheets: sheet 1 holds a part of 600 x 400 at the corner,
// sheet 2 a part of 1000 x 500; one part of 300 x 200 waits in the store.
struct Road {
    // Members are built in declaration order: the fixture, the empty window pointer, the recorder,
    // and then the scope, which takes the recorder, so d has to be declared before scope.
    test::EditorFixture f;
    std::unique_ptr<EditorWindow> w;
    RecordingDialogService d;
    ScopedDialogService scope{d};

    Road()
    {
        f.sheet(1);
        f.sheet(2);
        f.piece(1, 11, 10, 10, 600, 400);
        f.piece(2, 12, 10, 10, 1000, 500);
        f.piece(-1, 13, 0, 0, 300, 200, 1, {{"UTK", "1234567"}});
        // The section is loaded before the window is made, so the window opens on the sheets and
        // the store filled above.
        f.load();
        w = std::make_unique<EditorWindow>(f.session());
        w->show();
        // The window is shown before initialState runs, so that state is set on a visible window.
        w->initialState();
    }
    Session& s() { return f.session(); }
    // The remnant of a sheet with that lower left corner.
    qint64 remnantAt(int num, double x, double y)
    {
        // Coordinates are compared exactly, so callers must pass the corner exactly as stored,
        // such as 614, which is the first part's right edge 10 + 600 = 610 plus 4. The function
        // returns 0 when no remnant matches.
        for (const Piece& p : s().pieces(num, true))
            if (p.isRemnant() && p.x == x && p.y == y)
                return p.key;
        return 0;
    }
    // This takes the first stored piece. Road puts exactly one part in the store, the 300 x 200
    // one.
    qint64 storePart() { return s().storePieces().first().key; }
};

// A drag with "Переместить" down: press, one move, release.
void drag(PanelView* view, QPoint from, QPoint to)
{
    // There is exactly one move between press and release, so each test's offset is simply to
    // minus from.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
}

} // namespace

class TestEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheFirstTwoSheets()
    {
        Road r;
        QCOMPARE(r.w->windowTitle(), QStringLiteral("Модуль визуализации сарнелоных карт"));
        QCOMPARE(r.w->objectName(), QStringLiteral("TForm2"));
        QCOMPARE(r.w->scale(), 9);
        QCOMPARE(r.w->panelSheet(1), 1);
        QCOMPARE(r.w->panelSheet(2), 2);
        QCOMPARE(r.w->panel(1)->panelSize(), QSize(311, 230));   // 2800 x 2070 at 9 mm per pixel
        QVERIFY(r.w->statusText().contains(QStringLiteral("KF=9")));
        QVERIFY(r.w->statusText().contains(QStringLiteral("Материал -Белый")));
        // Each sheet's end remnant starts 4 mm past the right edge of the part that lies at x = 10
        // on it.
        QVERIFY(r.remnantAt(1, 614, 10) != 0);   // remnants found for both panels
        QVERIFY(r.remnantAt(2, 1014, 10) != 0);
    }

    void storeToCornerAndBackWithUndo()
    {
        Road r;
        const qint64 part = r.storePart();
        r.w->store()->clickAt(r.w->tileOf(part).center());
        QCOMPARE(r.w->selected(), part);
        QVERIFY(r.w->panel(1)->hasTargets());

        // The end remnant of sheet 1, its lower right quarter: corner 4.
        const qint64 end = r.remnantAt(1, 614, 10);
        const QRect target = r.w->targetOf(1, end);
        QVERIFY(target.isValid());
        // This clicks 2 pixels inside the remnant's lower right, which is its fourth quarter. The
        // part is put against the right trim at 2800 - 10 = 2790, so x = 2790 - 300 = 2490, and
        // against the lower trim at y = 10.
        r.w->panel(1)->clickAt(target.bottomRight() - QPoint(2, 2));
        // A drop ends the selection.
        QCOMPARE(r.w->selected(), qint64(0));
        std::optional<Piece> p = r.s().piece(part);
        QCOMPARE(p->numlst, 1);
        QCOMPARE(p->x, 2790.0 - 300);
        QCOMPARE(p->y, 10.0);

        // Back to the store, then undo twice: the part is where it began.
        r.w->panel(1)->clickAt(r.w->tileOf(part).center());
        QCOMPARE(r.w->selectedArea(), EditorWindow::Area::Panel1);
        // The steps are a drop and then a move to the store. The first undo takes back the move to
        // the store, the second takes back the drop, and redo puts the drop back on sheet 1.
        r.w->storeClicked();
        QCOMPARE(r.s().piece(part)->numlst, kStore);
        r.w->undo();
        QCOMPARE(r.s().piece(part)->numlst, 1);
        r.w->undo();
        QCOMPARE(r.s().piece(part)->numlst, kStore);
        r.w->redo();
        QCOMPARE(r.s().piece(part)->numlst, 1);
    }

    void freeModeAndTheNoPointer()
    {
        Road r;
        const qint64 part = r.storePart();
        r.w->toggleFreeMode();
        QVERIFY(r.w->freeMode());
        r.w->selectPiece(part, EditorWindow::Area::Store);
        const qint64 end = r.remnantAt(1, 614, 10);
        const QRect target = r.w->targetOf(1, end);
        // Pointing at the middle of the remnant: the part is centred there.
        const QPoint middle = target.center() - target.topLeft();
        const HoverAnswer a = r.w->hoverTarget(1, end, middle);
        QVERIFY(a.allowed);
        r.w->dropOnTarget(1, end, middle);
        const Piece placed = *r.s().piece(part);
        QCOMPARE(placed.numlst, 1);
        // Strict bounds: a centred part lies inside the remnant, clear of every edge.
        QVERIFY(placed.x > 614 && placed.x + 300 < 2790);
        QVERIFY(placed.y > 10 && placed.y + 200 < 2060);

        // A part larger than every remnant of sheet 2 gets the "no" sign.
        const qint64 big = r.s().addBlank(2000, 2000);
        r.w->selectPiece(big, EditorWindow::Area::Store);
        const qint64 rem2 = r.remnantAt(2, 1014, 10);
        QVERIFY(!r.w->hoverTarget(2, rem2, QPoint(1, 1)).allowed);
        r.w->dropOnTarget(2, rem2, QPoint(1, 1));
        // A refused drop leaves the part in the store.
        QCOMPARE(r.s().piece(big)->numlst, kStore);
        r.w->resetSelection();
    }

    void freeDropStaysInsideItsRemnant()
    {
        // At 9 mm per pixel the outline at the far corner would reach 5 mm
        // past the remnant; the part is kept inside it.
        Road r;
        const qint64 part = r.storePart();
        r.w->toggleFreeMode();
        r.w->selectPiece(part, EditorWindow::Area::Store);
        const qint64 end = r.remnantAt(1, 614, 10);
        const QRect target = r.w->targetOf(1, end);
        // This is the target's last pixel in each direction. The result is clamped to the same
        // place that the corner drop gives, 2490 and 10.
        r.w->dropOnTarget(1, end, QPoint(target.width() - 1, target.height() - 1));
        QCOMPARE(r.s().piece(part)->x, 2790.0 - 300);
        QCOMPARE(r.s().piece(part)->y, 10.0);
    }

    void turnAndDeleteFromThePopUp()
    {
        Road r;
        const qint64 part = r.storePart();
        r.w->selectPiece(part, EditorWindow::Area::Store);
        r.w->turnSelected();
        // A turn ends the selection, and the width becomes the former height, 300 x 200 turned to
        // 200.
        QCOMPARE(r.w->selected(), qint64(0));
        QCOMPARE(r.s().piece(part)->w, 200.0);
        r.w->selectPiece(part, EditorWindow::Area::Store);
        r.w->deleteSelected();
        // Deletion is refused with a message, and the part is still in the session.
        QCOMPARE(r.d.shown.last(), QStringLiteral("Нельзя удалять детали"));
        QVERIFY(r.s().piece(part));
    }

    void sheetChooserRefusesTheOtherPanelsSheet()
    {
        Road r;
        // The chooser is told which sheet panel 1 shows, so it can refuse that sheet for panel 2.
        SheetChooser c(r.s(), 2, r.w->panelSheet(1));
        QCOMPARE(c.windowTitle(), QStringLiteral("Выбор листа для панели 2"));
        c.choose(1);
        QCOMPARE(r.d.shown.last(), QStringLiteral("Лист №1 уже выбран"));
        // A refused choice leaves nothing chosen.
        QCOMPARE(c.chosen(), 0);
        c.choose(2);
        QCOMPARE(c.chosen(), 2);
    }

    void sheetChooserPagesAndAddingAFreeSheet()
    {
        test::EditorFixture f;
        const qint64 kind = f.stock(30);
        for (int n = 1; n <= 25; ++n)
            f.sheet(n, kind);
        f.load();
        RecordingDialogService d;
        ScopedDialogService scope(d);
        SheetChooser c(f.session(), 1, 2);
        // Twenty sheets to a page: 25 sheets give the pages 1-20 and 21-25.
        QCOMPARE(c.pageCount(), 2);   // 1-20 and 21-25
        QVERIFY(c.findChild<QPushButton*>(QString(), Qt::FindChildrenRecursively));
        QStringList pages;
        for (QPushButton* b : c.findChildren<QPushButton*>())
            pages << b->text();
        QVERIFY(pages.contains(QStringLiteral("1-20")));
        QVERIFY(pages.contains(QStringLiteral("21-25")));
        QVERIFY(pages.contains(QStringLiteral("< Пред")));
        QVERIFY(pages.contains(QStringLiteral("След >")));
        c.showPage(1);
        QCOMPARE(c.page(), 1);

        // The five sheets left in stock join the editor one by one.
        QCOMPARE(f.session().freeSheets().size(), 5);
        d.answers = {Answer::No};
        // The answer No returns false and adds no sheet. The question is still recorded.
        QVERIFY(!c.addFreeSheet(26));
        QCOMPARE(d.shown.last(), QStringLiteral("Вы действительно хотите добавить в визуализатор лист № 26"));
        d.answers = {Answer::Yes};
        // The answer Yes moves sheet 26 from the free sheets to the editor's sheets, 5 to 4 on one
        // side and up to 26 on the other, and the chooser can then pick it.
        QVERIFY(c.addFreeSheet(26));
        QCOMPARE(f.session().editorSheets().size(), 26);
        QCOMPARE(f.session().freeSheets().size(), 4);
        c.choose(26);
        QCOMPARE(c.chosen(), 26);
    }

    void blockFieldKerfAndNewBlock()
    {
        Road r;
        BlockFieldPanel* field = r.w->blockField();
        field->showField(true);
        QVERIFY(field->isVisible());
        field->kerfEdit()->setText(QStringLiteral("80"));
        field->applyKerf();
        // A kerf of 80 is not kept: the field shows 50 instead.
        QCOMPARE(field->kerfEdit()->text(), QStringLiteral("50"));
        field->kerfEdit()->setText(QStringLiteral("4"));
        field->create();
        QCOMPARE(field->numberText(), QStringLiteral("Б № 1"));
        QCOMPARE(field->widthEdit()->text(), QStringLiteral("2800"));
        const qint64 part = r.storePart();
        r.w->selectPiece(part, EditorWindow::Area::Store);
        // Panel 3 is the block field. The point (0, 0) drops the part at the field's upper left.
        r.w->dropOnTarget(3, r.remnantAt(kBlockField, 10, 10), QPoint(0, 0));   // upper left
        QCOMPARE(r.s().piece(part)->numlst, kBlockField);
        // fit asks a question, answered Yes here, and then narrows the width to 320.
        r.d.answers = {Answer::Yes};
        field->fit();
        QCOMPARE(field->widthEdit()->text(), QStringLiteral("320"));
        field->finish();
        const std::optional<Piece> block = r.s().blockInField();
        QVERIFY(block);
        QCOMPARE(block->w, 300.0);
        // Undo removes the finished block and returns the field to editing.
        r.w->undo();
        QVERIFY(!r.s().blockInField());
        QVERIFY(r.s().blockState().editing);
    }

    void movingTheSheetsShowsWhereTheyLie()
    {
        Road r;
        // The window is too small for both sheets, so dragging moves the view.
        r.w->resize(520, 420);   // the two sheets no longer fit: the area scrolls
        QApplication::processEvents();
        QAction* move = nullptr;
        for (QAction* a : r.w->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Переместить"))
                move = a;
        QVERIFY(move);
        // The pan tool is the action found by its text, so this test depends on that caption.
        move->setChecked(true);
        drag(r.w->panel(1), QPoint(80, 60), QPoint(50, 60));
        // A drag 30 pixels to the left gives PNPx = -30, and PNPy stays 0.
        QCOMPARE(r.w->panPositionText(), QStringLiteral("PNPx=-30 PNPy=0"));
        // The position has a place of its own on the status bar, beside the
        // permanent labels.
        auto* label = r.w->statusBar()->findChild<QLabel*>(QStringLiteral("panPosition"));
        QVERIFY(label && label->isVisible());
        // The label must not be narrower than its text needs.
        QVERIFY(label->width() >= label->sizeHint().width());
    }

    void blockFieldMoveDragsTheBlockPanel()
    {
        Road r;
        BlockFieldPanel* field = r.w->blockField();
        field->showField(true);
        field->create();
        QToolButton* move = field->moveButton();
        QVERIFY(move->isEnabled());
        move->click();
        PanelView* view = field->view();
        QVERIFY(view->panMode());
        drag(view, QPoint(10, 10), QPoint(40, 25));
        // A drag by (30, 15) moves the field by the same amount, as the scene's origin mapping
        // confirms.
        QCOMPARE(view->offset(), QPoint(30, 15));
        QCOMPARE(view->mapFromScene(QPointF(0, 0)), QPoint(30, 15));
        QCOMPARE(r.w->panPositionText(), QStringLiteral("PNPx=30 PNPy=15"));
        // Never out past the field's upper left corner; the place is kept
        // when the field is drawn again.
        drag(view, QPoint(40, 25), QPoint(1, 1));   // (QTest takes a null point for the centre)
        // Going by (-39, -24) from (30, 15) would end at (-9, -9), which is past the corner, so
        // the offset stops at (0, 0).
        QCOMPARE(view->offset(), QPoint(0, 0));
        drag(view, QPoint(1, 1), QPoint(6, 9));
        field->redraw();
        // A drag by (5, 8) from (0, 0) gives (5, 8), and redraw keeps that offset.
        QCOMPARE(view->offset(), QPoint(5, 8));
        move->click();
        // The second click on the move button leaves pan mode.
        QVERIFY(!view->panMode());
    }

    void aRightClickInTheSheetChooserChoosesNothing()
    {
        Road r;
        SheetChooser c(r.s(), 2, r.w->panelSheet(1));
        QWidget* thumb = nullptr;
        for (QWidget* w : c.findChildren<QWidget*>())
            if (w->toolTip() == QStringLiteral("Лист - 2"))
                thumb = w;
        QVERIFY(thumb);
        const QPointF at(5, 5);
        QMouseEvent right(QEvent::MouseButtonPress, at, thumb->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(thumb, &right);
        // A right press neither picks the sheet nor closes the dialog with a result.
        QCOMPARE(c.chosen(), 0);
        QCOMPARE(c.result(), 0);
        QMouseEvent left(QEvent::MouseButtonPress, at, thumb->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(thumb, &left);
        QCOMPARE(c.chosen(), 2);
    }

    void closingAsksAndNoWritesNothing()
    {
        Road r;
        r.w->selectPiece(r.storePart(), EditorWindow::Area::Store);
        r.w->dropOnTarget(1, r.remnantAt(1, 614, 10), QPoint(0, 0));
        const QStringList before = r.f.sectionRows();
        r.d.answers = {Answer::No};
        // With the answer No, close still succeeds, and the section's rows stay as they were
        // before the drop.
        QVERIFY(r.w->close());
        QCOMPARE(r.d.shown.last(), QStringLiteral("Сохранить изменения?"));
        QCOMPARE(r.f.sectionRows(), before);
    }

    void closingWithYesSaves()
    {
        Road r;
        const qint64 part = r.storePart();
        r.w->selectPiece(part, EditorWindow::Area::Store);
        r.w->dropOnTarget(1, r.remnantAt(1, 614, 10), QPoint(0, 0));
        r.d.answers = {Answer::Yes};
        r.w->exitWithSave();
        // After Yes, sheet 1 holds its own part and the one dropped from the store, two in all.
        // The section's OSTDET reads 0 once the store's only part is placed.
        QCOMPARE(r.f.db().scalar("select count(*) from RVDET where NBVRT = ? and NUMLST = 1", {r.f.nbvrt}).toInt(), 2);
        QCOMPARE(r.f.db().scalar("select OSTDET from RVRT where NBVRT = ?", {r.f.nbvrt}).toInt(), 0);
        QVERIFY(r.f.db().scalar("select SDET from RVLST where NBVRT = ? and NUM = 1", {r.f.nbvrt}).toDouble() > 5);
    }
};

SARNELO_TEST_CLASS(TestEditorWindow);
#include "test_editor_window.moc"
