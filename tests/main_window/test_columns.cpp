// The grid columns kept in RCOL: the two editors' take-over rules, the
// column colours, the column editor and its keyboard-route panel.

#include "Fixture.h"
#include "support/QtTestMain.h"

#include "common/DialogService.h"
#include "database/Connection.h"
#include "main_window/ColumnEditor.h"
#include "main_window/ColumnSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Replaces the parts grid's rows by the given ones (field, FieldN, shown).
void partsGridOf(const Database& db, const QVector<std::tuple<const char*, int, bool>>& rows)
{
    // Only grid 2's rows are cleared, so the other grids stay as the creation script made them.
    // Each inserted row gets Ch 1 or 0 from the shown flag, the field as FieldName, that field
    // plus " title" as Title, width 50, and zero for H, T, the colour and both route keys.
    db.exec("delete from RCOL where NumGrid=2");
    for (const auto& [field, n, shown] : rows)
        db.exec("insert into RCOL (Ch, NumGrid, FieldN, FieldName, Title, W, H, T, ClrCol, ColPrev, ColNext) "
                "values (?, 2, ?, ?, ?, 50, 0, 0, 0, 0, 0)",
                {shown ? 1 : 0, n, QString(field), QString(field) + " title"});
}

// Reads the FieldN stored for one field of one grid, so a renumbering can be checked field by
// field.
int fieldN(const Database& db, int grid, const QString& field)
{
    return db.scalar("select FieldN from RCOL where NumGrid=? and FieldName=?", {grid, field}).toInt();
}

} // namespace

class TestColumns : public QObject {
    Q_OBJECT
private slots:
    // The two cases differ only in where the hidden PRIM sits in the shown list. Both expect the
    // shown columns numbered 0, 1, 2 in their shown order and PRIM after them as 3, so a hidden
    // column goes after the shown ones wherever it was left.
    void partsEditorRenumbersByFieldName()
    {
        struct Case {
            const char* name;
            QVector<GridColumnState> shown;      // the grid as the user left it
        };
        const Case cases[] = {
            {"hidden last", {{"NP", "", 65, true}, {"G1", "", 90, true}, {"G2", "", 91, true}, {"PRIM", "", 50, false}}},
            {"hidden between", {{"NP", "", 65, true}, {"PRIM", "", 50, false}, {"G1", "", 90, true}, {"G2", "", 91, true}}},
        };
        for (const Case& c : cases) {
            Workshop w;
            // Before the take-over G2 is 2 and G1 is 3. The shown order puts G1 first, so the two
            // trade numbers. KODAK is absent from every shown list.
            partsGridOf(w.db(), {{"NP", 0, true}, {"PRIM", 1, false}, {"G2", 2, true}, {"G1", 3, true}, {"KODAK", 7, false}});
            takeOverPartsLayout(w.db(), c.shown);
            QVERIFY2(fieldN(w.db(), 2, "NP") == 0, c.name);
            QVERIFY2(fieldN(w.db(), 2, "G1") == 1, c.name);
            QVERIFY2(fieldN(w.db(), 2, "G2") == 2, c.name);
            QVERIFY2(fieldN(w.db(), 2, "PRIM") == 3, c.name);
            // A row whose field the grid does not show keeps its number.
            QVERIFY2(fieldN(w.db(), 2, "KODAK") == 7, c.name);
            // The width also comes from the shown state: 91 replaces the 50 that partsGridOf
            // wrote.
            QCOMPARE(w.db().scalar("select W from RCOL where NumGrid=2 and FieldName='G2'").toInt(), 91);
        }
    }

    // Unlike the parts editor, the stock editor does not renumber. Field, title, width and colour
    // move with the dragged column, while each row's NbCol key and shown flag stay at their
    // position.
    void stockEditorKeepsRowsAtTheirPositions()
    {
        Workshop w;
        const QVector<GridColumnLayout> layout = loadGridLayout(w.db(), kStockGrid);
        QVERIFY(layout.size() > 3);
        QCOMPARE(layout[0].field, QString("Ch"));
        QCOMPARE(layout[1].field, QString("LO"));
        QVector<GridColumnState> shown;
        // The state is copied one to one, so the swap and the two edits below are the only
        // differences from the stored layout.
        for (const GridColumnLayout& c : layout)
            shown << GridColumnState{c.field, c.title, c.width, c.shown, c.colour};
        std::swap(shown[0], shown[1]);       // "LO" dragged before the mark column
        shown[0].width = 77;
        shown[0].colour = 0x00FF00;
        takeOverStockLayout(w.db(), shown);

        const QVector<GridColumnLayout> after = loadGridLayout(w.db(), kStockGrid);
        QCOMPARE(after.size(), layout.size());
        QCOMPARE(after[0].field, QString("LO"));
        QCOMPARE(after[0].title, layout[1].title);
        QCOMPARE(after[0].width, 77);
        QCOMPARE(after[0].colour, 0x00FF00);
        // Position 0 now holds LO's field, title, width 77 and colour, but it keeps the NbCol that
        // Ch had there before.
        QCOMPARE(after[0].nbCol, layout[0].nbCol);     // the key stays with the position
        QCOMPARE(after[1].field, QString("Ch"));
        QCOMPARE(after[1].nbCol, layout[1].nbCol);
        for (int i = 0; i < layout.size(); ++i)
            QCOMPARE(after[i].shown, layout[i].shown);  // so does the visibility
    }

    void columnColours()
    {
        const QPalette pal = QApplication::palette();
        // Stored colours keep red in the lowest byte: 0x0000FF is red 255, and 0x804020 reads as
        // red 0x20, green 0x40, blue 0x80.
        QCOMPARE(columnColour(0x0000FF, pal), QColor(255, 0, 0));
        QCOMPARE(columnColour(0x804020, pal), QColor(0x20, 0x40, 0x80));
        // Negative values name system colours, so they follow the palette passed in rather than a
        // fixed RGB value.
        QCOMPARE(columnColour(-16777211, pal), pal.color(QPalette::Base));       // window background
        QCOMPARE(columnColour(-16777201, pal), pal.color(QPalette::Button));     // button face
        // Zero yields an invalid QColor, not black.
        QVERIFY(!columnColour(0, pal).isValid());
        // The inverse packing puts red 1 in the low byte and blue 3 in the high byte, giving
        // 0x030201.
        QCOMPARE(colourToValue(QColor(1, 2, 3)), 0x030201);
    }

    // Two rows share the name NP (keys 10 and 12). The choices keep both names after the leading
    // "Нет". A stored key maps to the last choice with its row's name, and a chosen name maps back
    // to the first row that has it.
    void routeListsShowTheLastAndStoreTheFirstOfEqualNames()
    {
        const QVector<RouteRow> rows = {{10, "NP", "", 0, 0}, {11, "G1", "", 0, 0}, {12, "NP", "", 0, 0}};
        QCOMPARE(routeChoices(rows), QStringList({"Нет", "NP", "G1", "NP"}));
        // Key 10 is the first NP, yet it shows as choice 3, the later NP, because the index is
        // found by name.
        QCOMPARE(routeChoiceIndex(rows, 10), 3);
        QCOMPARE(routeChoiceIndex(rows, 12), 3);
        QCOMPARE(routeChoiceIndex(rows, 11), 2);
        // Key 0 and a key with no row (99) both select "Нет".
        QCOMPARE(routeChoiceIndex(rows, 0), 0);
        QCOMPARE(routeChoiceIndex(rows, 99), 0);
        // Choosing either NP entry stores 10, so this list never stores key 12.
        QCOMPARE(routeKeyForChoice(rows, "NP"), 10);
        QCOMPARE(routeKeyForChoice(rows, "G1"), 11);
        QCOMPARE(routeKeyForChoice(rows, "Нет"), 0);
    }

    // Each click or accepted edit goes to RCOL straight away, with no separate save step, so every
    // check reads the database right after the action.
    void editorSavesEveryChangeAtOnce()
    {
        Workshop w;
        ColumnEditor editor(w.db(), kPartsGrid);
        ColumnEditorModel* m = editor.model();
        // There is one model row for each RCOL row of the parts grid.
        QCOMPARE(m->rowCount(), w.count("select count(*) from RCOL where NumGrid=2"));
        QCOMPARE(editor.windowTitle(), QString("Редактор колонок"));
        QCOMPARE(m->headerData(ColumnEditorModel::TitleCol, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString("Заголовок колонки"));
        QCOMPARE(m->headerData(ColumnEditorModel::FieldCol, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString("Поле в БД"));

        const int row = 1;       // "NP" in the creation script's order
        QCOMPARE(m->index(row, ColumnEditorModel::FieldCol).data().toString(), QString("NP"));
        const auto column = [&](const char* c) {
            return w.db().scalar(QString("select %1 from RCOL where NumGrid=2 and FieldName='NP'").arg(c));
        };
        // Two clicks on the mark cell turn Ch off and back on, and each click is written at once.
        editor.cellClicked(m->index(row, ColumnEditorModel::ChCol));
        QCOMPARE(column("Ch").toInt(), 0);
        editor.cellClicked(m->index(row, ColumnEditorModel::ChCol));
        QCOMPARE(column("Ch").toInt(), 1);

        // chooseColour is a replaceable callback, so the test answers in place of the colour
        // dialog. The picked colour is stored packed with red lowest.
        editor.chooseColour = [](const QColor&, QWidget*) { return QColor(10, 20, 30); };
        editor.cellClicked(m->index(row, ColumnEditorModel::ColourCol));
        QCOMPARE(column("ClrCol").toInt(), 10 | (20 << 8) | (30 << 16));
        // An invalid colour from the callback leaves ClrCol as it was.
        editor.chooseColour = [](const QColor&, QWidget*) { return QColor(); };     // cancelled
        editor.cellClicked(m->index(row, ColumnEditorModel::ColourCol));
        QCOMPARE(column("ClrCol").toInt(), 10 | (20 << 8) | (30 << 16));

        QVERIFY(m->setData(m->index(row, ColumnEditorModel::TitleCol), "Номер", Qt::EditRole));
        QCOMPARE(column("Title").toString(), QString("Номер"));
        QVERIFY(m->setData(m->index(row, ColumnEditorModel::WidthCol), 120, Qt::EditRole));
        // Text that is not a number is refused with false, and the stored width stays 120.
        QVERIFY(!m->setData(m->index(row, ColumnEditorModel::WidthCol), "широко", Qt::EditRole));
        QCOMPARE(column("W").toInt(), 120);
        // The field name column accepts no edits.
        QVERIFY(!(m->flags(m->index(row, ColumnEditorModel::FieldCol)) & Qt::ItemIsEditable));
    }

    // Another workstation changed a row meanwhile: a click or an edit saves
    // nothing, says so and shows the row as stored; done again, it is saved.
    void aRowChangedElsewhereIsNotOverwrittenUnseen()
    {
        Workshop w;
        RecordingDialogService dialogs;
        ScopedDialogService scope{dialogs};
        ColumnEditor editor(w.db(), kPartsGrid);
        ColumnEditorModel* m = editor.model();
        const int row = 1;       // "NP"
        const auto column = [&](const char* c) {
            return w.db().scalar(QString("select %1 from RCOL where NumGrid=2 and FieldName='NP'").arg(c));
        };
        // A second connection to the same database plays the other workstation. Its title change
        // makes the editor's copy of the row stale.
        Database other = connectDatabase(w.dir(), uniqueConnection());
        struct Case {
            const char* what;
            std::function<void()> change;
            const char* untouched;
        };
        // Each case makes one kind of change. untouched names the RCOL column that this change
        // would write.
        const Case cases[] = {
            {"mark", [&] { editor.cellClicked(m->index(row, ColumnEditorModel::ChCol)); }, "Ch"},
            {"width", [&] { m->setData(m->index(row, ColumnEditorModel::WidthCol), 77, Qt::EditRole); }, "W"},
            {"colour", [&] {
                 editor.chooseColour = [](const QColor&, QWidget*) { return QColor(10, 20, 30); };
                 editor.cellClicked(m->index(row, ColumnEditorModel::ColourCol));
             }, "ClrCol"},
        };
        int n = 0;
        for (const Case& c : cases) {
            // The title is new on each pass, so every case meets a row that changed after the
            // editor last read it, including after the previous case's successful save.
            const QString title = QString("Номер %1").arg(++n);
            other.exec("update RCOL set Title = ? where NumGrid=2 and FieldName='NP'", {title});
            const QVariant before = column(c.untouched);
            dialogs.shown.clear();
            c.change();
            // On the first try the conflict message is shown and the column keeps its value.
            QVERIFY2(dialogs.shown.value(0) == RecordSet::conflictMessage(), c.what);
            QVERIFY2(column(c.untouched) == before, c.what);
            // The model reloads the row, so the title cell ends up with the other connection's
            // text. QTRY_COMPARE retries until it does or times out.
            QTRY_COMPARE(m->index(row, ColumnEditorModel::TitleCol).data().toString(), title);
            dialogs.shown.clear();
            // The same change is made again, now against the reloaded row: no message is shown and
            // the value is written.
            c.change();
            QVERIFY2(dialogs.shown.isEmpty(), c.what);
            QVERIFY2(column(c.untouched) != before, c.what);
        }
        // An edit refused by the database returns false to the cell.
        other.exec("update RCOL set Title = 'x' where NumGrid=2 and FieldName='NP'");
        // No reload has happened since this title change, so the width edit meets the conflict. W
        // keeps the 77 from the width case.
        QVERIFY(!m->setData(m->index(row, ColumnEditorModel::WidthCol), 90, Qt::EditRole));
        QCOMPARE(column("W").toInt(), 77);
        other.close();
    }

    // The route panel shows a row's previous and next keys as field names and writes them only on
    // accept.
    void routePanelStoresTheChosenKeys()
    {
        Workshop w;
        ColumnEditor editor(w.db(), kPartsGrid);
        ColumnEditorModel* m = editor.model();
        const int row = 1;       // "NP", key 22: no previous, next 23 ("CUSTNUM")
        editor.openRoutePanel(row);
        QVERIFY(editor.routePanel()->isVisibleTo(&editor));
        QCOMPARE(editor.findChild<QLabel*>("routeCaption")->text(),
                 QString("Переходы по полю [ Деталь №  ] в карточке детали"));
        // ColPrev 0 shows as "Нет". ColNext 23 shows as the name of the row with that key.
        QCOMPARE(editor.previousChoice()->currentText(), QString("Нет"));
        QCOMPARE(editor.nextChoice()->currentText(), QString("CUSTNUM"));

        // "Отмена" stores nothing.
        editor.nextChoice()->setCurrentIndex(0);
        editor.cancelRoute();
        QVERIFY(!editor.routePanel()->isVisibleTo(&editor));
        // After cancel, ColNext is still 23 although the combo was set to "Нет".
        QCOMPARE(w.db().scalar("select ColNext from RCOL where NbCol=22").toInt(), 23);

        editor.openRoutePanel(row);
        editor.previousChoice()->setCurrentText("PRIM");
        editor.nextChoice()->setCurrentIndex(0);
        editor.acceptRoute();
        // The previous choice is stored as the NbCol of the row named PRIM, and "Нет" is stored as
        // 0.
        QCOMPARE(w.db().scalar("select ColPrev from RCOL where NbCol=22").toInt(),
                 w.db().scalar("select NbCol from RCOL where NumGrid=2 and FieldName='PRIM'").toInt());
        QCOMPARE(w.db().scalar("select ColNext from RCOL where NbCol=22").toInt(), 0);
        // The model's NextCol cell follows the stored value without reopening the editor.
        QCOMPARE(m->index(row, ColumnEditorModel::NextCol).data().toInt(), 0);
    }
};

SARNELO_TEST_CLASS(TestColumns);
#include "test_columns.moc"
