// The material kinds, edge bands and units directories, and the picture rule
// they share.

#include "CardsTestSupport.h"

#include "common/DialogService.h"
#include "main_window/cards/CardWidgets.h"
#include "main_window/cards/DirectoryLogic.h"
#include "main_window/cards/EdgesDirectory.h"
#include "main_window/cards/KindsDirectory.h"
#include "main_window/cards/UnitsDirectory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// The key is read through count(), which turns the scalar into an int.
int kindKey(const CardsDb& t, const char* mat)
{
    return t.count("select NBGRP from RGRP where MAT = ?", {QString::fromUtf8(mat)});
}

} // namespace

class TestDirectories : public QObject {
    Q_OBJECT
private slots:
    void sortingAlternatesWhicheverColumnIsClicked()
    {
        const struct {
            int previous, clicked, expected;
        } cases[] = {{0, 2, 2}, {2, 2, -2}, {-2, 3, 3}, {3, 1, -1}, {0, 0, 0}};
        for (const auto& c : cases)
            QCOMPARE(nextSortIndex(c.previous, c.clicked), c.expected);
        // A negative index sorts that column descending, and 0 adds no ORDER BY. The expected
        // strings keep their spaces exactly.
        QCOMPARE(kindsSql("MAT", -2), QStringLiteral("select * from RGRP    ORDER BY MAT DESC"));
        QCOMPARE(kindsSql("MAT", 0), QStringLiteral("select * from RGRP   "));
    }

    void aKindInUseCannotBeDeleted()
    {
        CardsDb t(true);
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // The demo ДВП kind is in use, so it is refused with a message and no question, and the
        // row stays.
        RecordSet inUse = t.db().select("select * from RGRP where TMAT = 'ДВП'");
        QVERIFY(!deleteKind(t.db(), inUse));
        QCOMPARE(dialogs.shown, QStringList{QStringLiteral(
                                    "Невозможно удалить вид материала ДВП Белый 3.2. Имеются детали или материалы данного вида")});
        QCOMPARE(t.count("select count(*) from RGRP where TMAT = 'ДВП'"), 1);

        // After TIP is set to 1, the same kind passes the in-use check, and deletion then depends
        // only on the confirmation: No keeps it, Yes removes it.
        t.db().exec("update RGRP set TIP = 1 where TMAT = 'ДВП'");
        inUse = t.db().select("select * from RGRP where TMAT = 'ДВП'");
        dialogs.shown.clear();
        dialogs.answers = {Answer::No, Answer::Yes};
        QVERIFY(!deleteKind(t.db(), inUse));
        QVERIFY(deleteKind(t.db(), inUse));
        QCOMPARE(dialogs.shown,
                 QStringList(2, QStringLiteral("Удалить  выбранный вид материала: ДВП Белый - 3.2 из списка ?")));
        QCOMPARE(t.count("select count(*) from RGRP where TMAT = 'ДВП'"), 0);
    }

    void kindsAreSavedWithTheirRules()
    {
        CardsDb t;
        const struct {
            const char* tmat;
            const char* mat;
            const char* g3;
            const char* message;
        } refused[] = {
            {"", "Белый", "16", "Запись вида материала в справочник невозможна. Неправильно введены параметры материала"},
            {"ЛДСП", "", "16", "Запись вида материала в справочник невозможна. Неправильно введены параметры материала"},
            {"ЛДСП", "Белый", "0", "Запись вида материала в справочник невозможна. Неправильно введены параметры материала"},
            {"ЛДСП", "Белый", "шестнадцать",
             "Запись вида материала в справочник невозможна. Неправильно введены параметры материала"},
        };
        // An empty type, an empty material, a thickness of zero and a thickness that is not a
        // number all give the same message, and nothing is written to RGRP.
        for (const auto& c : refused) {
            KindDraft d;
            d.tmat = QString::fromUtf8(c.tmat);
            d.mat = QString::fromUtf8(c.mat);
            d.g3Text = QString::fromUtf8(c.g3);
            const auto problem = saveKind(t.db(), 0, d, nullptr);
            QVERIFY(problem.has_value());
            QCOMPARE(problem->message, QString::fromUtf8(c.message));
        }
        QCOMPARE(t.count("select count(*) from RGRP"), 0);

        KindDraft d;
        d.tmat = QStringLiteral("ЛДСП");
        d.mat = QStringLiteral("Белый");
        // "16.00" is accepted as a thickness, and "4,5" with a comma is read as 4.5. saveKind
        // returns no problem on success and reports the new key through its last argument.
        d.g3Text = QStringLiteral("16.00");
        d.kerfText = QStringLiteral("4,5");
        int key = 0;
        // A kind saved without the in-use tick gets TIP 1.
        QVERIFY(!saveKind(t.db(), 0, d, &key));
        RecordSet row = t.db().select("select * from RGRP where NBGRP = ?", {key});
        QCOMPARE(row.i("TIP"), 1);   // not in use unless ticked
        QCOMPARE(row.d("LREZ"), 4.5);
        // A trim that is not a number is refused with a message naming the field.
        d.trimText = QStringLiteral("два");
        QCOMPARE(saveKind(t.db(), key, d, nullptr)->message,
                 QStringLiteral("Значение поля «Отход по краю листа» не является числом"));
    }

    void theDirectoryKeepsAKindInUseAsItIs()
    {
        CardsDb t(true);
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        KindsDirectory dir(t.env());
        int picks = 0;
        // The file picker is replaced, so no file dialog opens; picks counts the calls.
        dir.pickTextureFile = [&] {
            ++picks;
            return QStringLiteral("дуб.jpg");
        };
        const int glass = kindKey(t, "Прозрачное");
        dir.activate(KindsDirectory::Mode::Directory, glass);
        QCOMPARE(dir.windowTitle(), QStringLiteral("Справочник  видов  листовых  материалов"));
        QCOMPARE(dir.currentKey(), glass);
        const int row = dir.grid()->currentRow();
        // Column 0 of the demo glass kind shows "x".
        QCOMPARE(dir.grid()->item(row, 0)->text(), QStringLiteral("x"));
        dir.editKind();
        QCOMPARE(dir.panelState(), KindsDirectory::PanelState::Editing);
        auto* type = dir.findChild<QLineEdit*>("edKindType");
        auto* thickness = dir.findChild<QLineEdit*>("edKindThickness");
        // While editing, the type field is read-only, so TMAT stays Стекло after saving.
        QVERIFY(type->isReadOnly());
        // The thickness is shown with two decimals.
        QCOMPARE(thickness->text(), QStringLiteral("4.00"));
        QCOMPARE(dir.findChild<QLineEdit*>("edKindTrim")->text(), QStringLiteral("5"));
        // Unit index 1 labels the kerf as not used, yet the kerf typed is still saved: UID 1, LREZ
        // 3.
        dir.findChild<QComboBox*>("cbKindUnit")->setCurrentIndex(1);
        QCOMPARE(dir.findChild<QLabel*>("lbKerfUnit")->text(), QStringLiteral("мм. (не используется)"));
        dir.findChild<QLineEdit*>("edKindKerf")->setText(QStringLiteral("3"));
        dir.savePanel();
        QCOMPARE(dir.panelState(), KindsDirectory::PanelState::None);
        RecordSet kind = t.db().select("select * from RGRP where NBGRP = ?", {glass});
        QCOMPARE(kind.str("TMAT"), QStringLiteral("Стекло"));
        QCOMPARE(kind.i("UID"), 1);
        QCOMPARE(kind.d("LREZ"), 3.0);

        // A click on the picture gives the row a new picture at once.
        dir.pickPictureForRow();
        QCOMPARE(picks, 1);
        QCOMPARE(t.db().scalar("select PICFILE from RGRP where NBGRP = ?", {glass}).toString(),
                 QStringLiteral("дуб.jpg"));

        // A new kind from the panel.
        dir.addKind();
        type->setText(QStringLiteral("Фанера"));
        dir.findChild<QLineEdit*>("edKindMaterial")->setText(QStringLiteral("Берёза"));
        // A thickness of 0 is refused and the panel stays in Adding until a valid save.
        thickness->setText(QStringLiteral("0"));
        dir.savePanel();
        QCOMPARE(dialogs.shown.last(),
                 QStringLiteral("Запись вида материала в справочник невозможна. Неправильно введены параметры материала"));
        QCOMPARE(dir.panelState(), KindsDirectory::PanelState::Adding);
        thickness->setText(QStringLiteral("12"));
        dir.findChild<QCheckBox*>("chKindInUse")->setChecked(true);
        dir.savePanel();
        // With the in-use tick, the saved kind gets TIP 0.
        QCOMPARE(t.count("select TIP from RGRP where MAT = 'Берёза'"), 0);
        QCOMPARE(dir.currentKind()->mat, QStringLiteral("Берёза"));

        // Sorting by material, twice: descending.
        dir.sortByColumn(2);
        dir.sortByColumn(2);
        QCOMPARE(dir.sortIndex(), -2);
        QVERIFY(dir.grid()->item(0, 2)->text() >= dir.grid()->item(1, 2)->text());
        dir.exitDirectory();
        QCOMPARE(dir.sortIndex(), 0);
    }

    void choosingAKindEndsTheDirectory()
    {
        CardsDb t(true);
        KindsDirectory dir(t.env());
        const int oak = kindKey(t, "Дуб Сонома");
        // In Choose mode the add button is hidden. editKind then chooses the current kind: the
        // mode becomes Chosen and currentKind holds it.
        dir.activate(KindsDirectory::Mode::Choose, oak);
        QCOMPARE(dir.windowTitle(), QStringLiteral("Добавить материал из списка"));
        QVERIFY(dir.findChild<QPushButton*>("btnAddKind")->isHidden() ||
                !dir.findChild<QPushButton*>("btnAddKind")->isVisibleTo(&dir));
        dir.editKind();
        QCOMPARE(dir.mode(), KindsDirectory::Mode::Chosen);
        QCOMPARE(dir.currentKind()->mat, QStringLiteral("Дуб Сонома"));
        QCOMPARE(dir.currentKind()->g3, 16.0);
        // Leaving with "Выход" chooses nothing.
        dir.activate(KindsDirectory::Mode::Choose, oak);
        // Leaving with exit from Choose returns to Directory mode with nothing chosen.
        dir.exitDirectory();
        QCOMPARE(dir.mode(), KindsDirectory::Mode::Directory);
    }

    void picturesFollowTheNameRule()
    {
        CardsDb t;
        const CardEnvironment env = t.env();
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // Only .jpg names whose file exists in the library resolve there, in either letter case,
        // and so do metafiles. A .bmp, a missing file or an empty name fall back to nil.wmf in the
        // program folder.
        QVERIFY(image.save(env.libDir + "oak.jpg", "JPG"));
        QVERIFY(image.save(env.libDir + "oak.bmp", "BMP"));
        QVERIFY(image.save(env.libDir + "OAK2.JPG", "JPG"));
        const QString nil = env.progDir + "nil.wmf";
        QCOMPARE(texturePath(env, "oak.jpg"), env.libDir + "oak.jpg");
        QCOMPARE(texturePath(env, "OAK2.JPG"), env.libDir + "OAK2.JPG");
        QCOMPARE(texturePath(env, "oak.bmp"), nil);
        QCOMPARE(texturePath(env, "missing.jpg"), nil);
        QCOMPARE(texturePath(env, ""), nil);
        QVERIFY(!loadPicture(env.libDir + "oak.jpg").isNull());
        // Metafiles have no reader: the empty picture.
        QFile wmf(env.libDir + "x.wmf");
        QVERIFY(wmf.open(QIODevice::WriteOnly));
        // The file's content is arbitrary; loadPicture gives a null image for a .wmf even though
        // its path resolves.
        wmf.write("\xd7\xcd\xc6\x9a not really a metafile");
        wmf.close();
        QCOMPARE(texturePath(env, "x.wmf"), env.libDir + "x.wmf");
        QVERIFY(loadPicture(env.libDir + "x.wmf").isNull());
    }

    void edgeBandsAreKeptAndChosen()
    {
        CardsDb t;
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        int key = 0;
        // Two rows with the same name are both kept. "0.4мм" is refused as not a number, so RKRM
        // ends with two rows.
        QVERIFY(!saveEdge(t.db(), 0, "ПВХ белый", "0.4", "", &key));
        QVERIFY(!saveEdge(t.db(), 0, "ПВХ белый", "2", "", nullptr));   // same name, second row
        QCOMPARE(saveEdge(t.db(), 0, "ПВХ", "0.4мм", "", nullptr)->message,
                 QStringLiteral("Значение поля «Толщина» не является числом"));
        QCOMPARE(t.count("select count(*) from RKRM"), 2);

        EdgesDirectory dir(t.env());
        // The ticks are ordered B, C, D, E: index 0 ticks chSideB, and ticking D sets index 2.
        dir.setSideTicks({true, false, false, false});
        dir.activate(EdgesDirectory::Mode::Choosing);
        QVERIFY(dir.findChild<QCheckBox*>("chSideB")->isChecked());
        dir.findChild<QCheckBox*>("chSideD")->setChecked(true);
        // Double-clicking row 1, the band of thickness 2, chooses it and ends in Chosen.
        dir.grid()->setCurrentCell(1, 0);
        dir.gridDoubleClicked();
        QCOMPARE(dir.mode(), EdgesDirectory::Mode::Chosen);
        QCOMPARE(dir.sideTicks(), (std::array<bool, 4>{true, false, true, false}));
        QCOMPARE(dir.currentEdge()->g3, 2.0);

        // Upkeep: the side ticks are hidden; delete asks first.
        dir.activate(EdgesDirectory::Mode::Upkeep);
        QVERIFY(!dir.findChild<QCheckBox*>("chSideB")->isVisibleTo(&dir));
        dir.grid()->setCurrentCell(0, 0);
        dialogs.answers = {Answer::No, Answer::Yes};
        dir.removeEdge();
        QCOMPARE(t.count("select count(*) from RKRM"), 2);
        dir.removeEdge();
        QCOMPARE(dialogs.shown, QStringList(2, QStringLiteral("Удалить кромочный материал: ПВХ белый, толщина: 0.4мм. "
                                                              "из списка ?")));
        QCOMPARE(t.count("select count(*) from RKRM"), 1);

        // Editing through the panel.
        dir.editEdge();
        // The band that remains shows thickness "2", and an edit to 1.5 is stored in G3.
        QCOMPARE(dir.findChild<QLineEdit*>("edEdgeThickness")->text(), QStringLiteral("2"));
        dir.findChild<QLineEdit*>("edEdgeThickness")->setText(QStringLiteral("1.5"));
        dir.savePanel();
        QCOMPARE(t.db().scalar("select G3 from RKRM").toDouble(), 1.5);
    }

    void unitsAreAPlainList()
    {
        CardsDb t;
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        UnitsDirectory dir(t.env());
        // A saved unit shows its name in column 1. Removal asks with the name and short form, and
        // Yes empties the grid.
        dir.activate();
        dir.addUnit();
        dir.findChild<QLineEdit*>("edUnitName")->setText(QStringLiteral("погонный метр"));
        dir.findChild<QLineEdit*>("edUnitShort")->setText(QStringLiteral("п.м."));
        dir.savePanel();
        QCOMPARE(dir.grid()->rowCount(), 1);
        QCOMPARE(dir.grid()->item(0, 1)->text(), QStringLiteral("погонный метр"));
        dialogs.answers = {Answer::Yes};
        dir.removeUnit();
        QCOMPARE(dialogs.shown,
                 QStringList{QStringLiteral("Удалить  выбранную единицу измерения погонный метр [ п.м. ] из списка ?")});
        QCOMPARE(dir.grid()->rowCount(), 0);
    }
};

// Returns the directories suite run by main().
std::unique_ptr<QObject> makeDirectoryTests() { return std::make_unique<TestDirectories>(); }

#include "test_directories.moc"
