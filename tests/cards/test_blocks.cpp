// Blocks of parts: attaching with the running width and the kerf, the
// refusals, detaching, positions, unique numbers, the drawing, and what
// happens to members when their block is deleted.

#include "CardsTestSupport.h"

#include "common/DialogService.h"
#include "main_window/cards/BlockDialog.h"
#include "main_window/cards/CardWidgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// A block 1000 x 600 of "ЛДСП Белый 16" with a kerf of 4.
struct BlockFixture {
    // Members are built in declaration order, so dialogs must come before scope, which routes
    // every message and question of the test to dialogs.
    CardsDb data;
    RecordingDialogService dialogs;
    ScopedDialogService scope{dialogs};
    BlockInfo block;

    BlockFixture()
    {
        // The kerf of 4 goes into RCNF, and attach() passes 4 to attachToBlock as well.
        data.setSettings("Lrez", 4);
        block.key = part(1000, 600, 1, "К-1", 100);
        block.number = 3;
        block.length = 1000;
        block.width = 600;
        block.tmat = QStringLiteral("ЛДСП");
        block.mat = QStringLiteral("Белый");
        block.g3Text = QStringLiteral("16");
        data.db().exec("update RDET set CHBL = 1, NBL = 3 where NBDET = ?", {block.key});
    }
    int part(double g1, double g2, int cnt, const char* order, double np, const char* mat = "Белый")
    {
        return data.addPart({{"CUSTNUM", order}, {"NP", np}, {"GD1", g1}, {"GD2", g2}, {"CNT", cnt},
                             {"TMAT", "ЛДСП"}, {"MAT", mat}, {"G3", 16}});
    }
    // Attaches the part through the candidates list as the dialog does.
    AttachOutcome attach(int key)
    {
        // Only a row that loadBlockCandidates offers can be attached. A part that is not offered
        // gives NothingToAttach, and attachToBlock is never called.
        RecordSet candidates = loadBlockCandidates(data.db(), block);
        if (!candidates.locate({"NBDET"}, {key}))
            return AttachOutcome::NothingToAttach;
        return attachToBlock(data.db(), block, candidates, 4);
    }
    double dbx(int key) const { return data.db().scalar("select DBX from RDET where NBDET = ?", {key}).toDouble(); }
    // Read through count(), so a free part with NBBL 0 reads as 0.
    int owner(int key) const { return data.count("select NBBL from RDET where NBDET = ?", {key}); }
    BlockRequest request() const
    {
        return {QStringLiteral("Детали блока  ЛДСП_Белый_16"), block.length, block.width, block.tmat, block.mat,
                block.g3Text, block.number, block.key};
    }
};

} // namespace

class TestBlocks : public QObject {
    Q_OBJECT
private slots:
    void membersStackAcrossTheWidthWithTheKerf()
    {
        BlockFixture f;
        const int first = f.part(500, 300, 1, "К-1", 1);
        const int second = f.part(500, 296, 1, "К-2", 2);
        const int third = f.part(100, 1, 1, "К-1", 3);
        // Worked numbers: the first part (width 300) lands at DBX 0, and the used width is 300 +
        // kerf 4 = 304. The second (296) lands at 304, making 304 + 296 + 4 = 604. The third needs
        // only 1, but 604 already exceeds the block's 600.
        QCOMPARE(f.attach(first), AttachOutcome::Attached);
        QCOMPARE(f.dbx(first), 0.0);
        QCOMPARE(usedBlockWidth(f.data.db(), f.block.key, 4), 304.0);
        QCOMPARE(f.attach(second), AttachOutcome::Attached);
        QCOMPARE(f.dbx(second), 304.0);
        QCOMPARE(usedBlockWidth(f.data.db(), f.block.key, 4), 604.0);
        QCOMPARE(f.attach(third), AttachOutcome::DoesNotFit);
        QCOMPARE(f.owner(third), 0);
        // The confirmation is asked before the fit is checked: three questions, and only then the
        // refusal for the third part.
        QCOMPARE(f.dialogs.shown,
                 (QStringList{QStringLiteral("Подключить деталь к блоку?"), QStringLiteral("Подключить деталь к блоку?"),
                              QStringLiteral("Подключить деталь к блоку?"),
                              QString::fromUtf8(kDoesNotFitMessage)}));
        // An attached member takes the block's key and number, gets DBY 0, and its NAMEVID carries
        // the block number.
        RecordSet row = f.data.db().select("select * from RDET where NBDET = ?", {second});
        QCOMPARE(row.i("NBBL"), f.block.key);
        QCOMPARE(row.i("NBL"), 3);
        QCOMPARE(row.d("DBY"), 0.0);
        QCOMPARE(row.str("NAMEVID"), QStringLiteral("Блок № 3 Деталь блока"));
    }

    void aPartLongerThanTheBlockNeverFits()
    {
        BlockFixture f;
        // The length 1001 exceeds the block's 1000 even though the width of 10 would fit.
        const int longPart = f.part(1001, 10, 1, "К-1", 1);
        QCOMPARE(f.attach(longPart), AttachOutcome::DoesNotFit);
        QCOMPARE(f.owner(longPart), 0);
    }

    void theRunningWidthFollowsTheFarthestMemberOnly()
    {
        BlockFixture f;
        const int a = f.part(500, 300, 1, "К-1", 1);
        const int b = f.part(500, 100, 1, "К-1", 2);
        // Member a ends at 0 + 300 = 300 and member b at 100 + 100 = 200. The used width is the
        // farthest end plus the kerf, 304, not the sum of the widths.
        f.data.db().exec("update RDET set NBBL = ?, DBX = 0 where NBDET = ?", {f.block.key, a});
        f.data.db().exec("update RDET set NBBL = ?, DBX = 100 where NBDET = ?", {f.block.key, b});
        QCOMPARE(usedBlockWidth(f.data.db(), f.block.key, 4), 304.0);
        const int next = f.part(200, 50, 1, "К-1", 3);
        QCOMPARE(f.attach(next), AttachOutcome::Attached);
        QCOMPARE(f.dbx(next), 304.0);
    }

    void refusalsComeWithTheirMessages()
    {
        // cnt 2 breaks the single-part rule and number 0 means the block has no number. When both
        // apply, both messages are shown, single-part first, and the outcome is NoNumber.
        const struct {
            int cnt;
            int number;
            AttachOutcome outcome;
            QStringList shown;
        } cases[] = {
            {2, 3, AttachOutcome::NotSingle, {QString::fromUtf8(kNotSingleMessage)}},
            {1, 0, AttachOutcome::NoNumber, {QString::fromUtf8(kNoBlockNumberMessage)}},
            {2, 0, AttachOutcome::NoNumber,
             {QString::fromUtf8(kNotSingleMessage), QString::fromUtf8(kNoBlockNumberMessage)}},
        };
        for (const auto& c : cases) {
            BlockFixture f;
            f.block.number = c.number;
            const int key = f.part(100, 100, c.cnt, "К-1", 1);
            QCOMPARE(f.attach(key), c.outcome);
            QCOMPARE(f.dialogs.shown, c.shown);
            QCOMPARE(f.owner(key), 0);
        }
        // With the first answer No, the question is declined and the part stays free.
        BlockFixture declined;
        declined.dialogs.answers = {Answer::No};
        const int key = declined.part(100, 100, 1, "К-1", 1);
        QCOMPARE(declined.attach(key), AttachOutcome::Declined);
        QCOMPARE(declined.owner(key), 0);
    }

    void candidatesAreFreeSinglePartsOfTheKind()
    {
        BlockFixture f;
        const int otherOrder = f.part(100, 100, 1, "О-7", 1);
        const int archived = f.part(100, 100, 1, "К-1", 2);
        f.data.db().exec("update RDET set OV = 1 where NBDET = ?", {archived});
        const int otherKind = f.part(100, 100, 1, "К-1", 3, "Дуб");
        const int member = f.part(100, 100, 1, "К-1", 4);
        f.data.db().exec("update RDET set NBBL = 999 where NBDET = ?", {member});
        const int otherBlock = f.part(100, 100, 1, "К-1", 5);
        f.data.db().exec("update RDET set CHBL = 1 where NBDET = ?", {otherBlock});
        // Parts of another order and archived parts (OV = 1) are still offered. A different MAT, a
        // part already in block 999, a block row (CHBL = 1) and the block itself are left out.
        RecordSet candidates = loadBlockCandidates(f.data.db(), f.block);
        QList<int> keys;
        for (candidates.first(); !candidates.eof(); candidates.next())
            keys << candidates.i("NBDET");
        std::sort(keys.begin(), keys.end());
        QCOMPARE(keys, (QList<int>{otherOrder, archived}));
        // otherKind is only created to be absent from the candidates.
        Q_UNUSED(otherKind);
    }

    void blockNumbersAreUniqueInTheDatabase()
    {
        BlockFixture f;
        // With no block numbers left in RDET, the proposal starts at 1.
        f.data.db().exec("update RDET set CHBL = 0, NBL = 0");
        QCOMPARE(proposedBlockNumber(f.data.db()), 1);
        const int b2 = f.part(100, 100, 1, "К-1", 1);
        const int b7 = f.part(100, 100, 1, "О-2", 2);
        f.data.db().exec("update RDET set CHBL = 1, NBL = 2 where NBDET = ?", {b2});
        f.data.db().exec("update RDET set CHBL = 1, NBL = 7, OV = 1 where NBDET = ?", {b7});
        // Numbers 2 and 7 exist, one of them archived. The proposal is 7 + 1 = 8, so archived
        // blocks count too.
        QCOMPARE(proposedBlockNumber(f.data.db()), 8);

        // Through the dialog: a block without a number gets one.
        f.block.key = f.part(1000, 600, 1, "К-1", 9);
        f.block.number = 0;
        // A fresh part with number 0, so the number button is enabled.
        BlockDialog dialog(f.data.env());
        dialog.activate(f.request());
        auto* numberButton = dialog.findChild<QPushButton*>("btnBlockNumber");
        auto* input = dialog.findChild<QLineEdit*>("edNumberInput");
        QVERIFY(numberButton->isEnabled());
        dialog.showNumberPanel();
        QCOMPARE(input->text(), QStringLiteral("0"));
        input->setText(QStringLiteral("7"));
        // 7 is refused because block 7 already exists, and the dialog's number stays 0.
        dialog.confirmNumber();
        QCOMPARE(f.dialogs.shown, QStringList{QStringLiteral("В программе уже  имеется блок № 7")});
        QCOMPARE(dialog.blockNumber(), 0);
        dialog.showNumberPanel();
        input->setText(QStringLiteral("2x"));
        dialog.confirmNumber();
        QCOMPARE(f.dialogs.shown.last(), QStringLiteral("Значение поля «№ Блока» не является числом"));
        // The proposal fills the input with 8. Confirming it sets the number, shows it in
        // edBlockNumber and disables the button, since the block now has a number.
        dialog.proposeNumber();
        QCOMPARE(input->text(), QStringLiteral("8"));
        dialog.confirmNumber();
        QCOMPARE(dialog.blockNumber(), 8);
        QCOMPARE(dialog.findChild<QLineEdit*>("edBlockNumber")->text(), QStringLiteral("8"));
        QVERIFY(!numberButton->isEnabled());
    }

    void detachingReleasesAMember()
    {
        BlockFixture f;
        const int key = f.part(500, 300, 1, "К-1", 1);
        QCOMPARE(f.attach(key), AttachOutcome::Attached);
        f.dialogs.shown.clear();
        // Each detach asks first. With No, nothing changes and false is returned; with Yes, the
        // member is released.
        f.dialogs.answers = {Answer::No, Answer::Yes};
        RecordSet members = loadBlockMembers(f.data.db(), f.block.key);
        QVERIFY(!detachFromBlock(f.data.db(), members));
        QCOMPARE(f.owner(key), f.block.key);
        QVERIFY(detachFromBlock(f.data.db(), members));
        QCOMPARE(f.dialogs.shown, QStringList(2, QStringLiteral("Отключить деталь от блока ?")));
        RecordSet row = f.data.db().select("select * from RDET where NBDET = ?", {key});
        // A released part gets NBBL and NBL back to 0 and NAMEVID "Деталь".
        QCOMPARE(row.i("NBBL"), 0);
        QCOMPARE(row.i("NBL"), 0);
        QCOMPARE(row.str("NAMEVID"), QStringLiteral("Деталь"));
        // With no members left, detaching returns false.
        QVERIFY(!detachFromBlock(f.data.db(), loadBlockMembers(f.data.db(), f.block.key)));
    }

    void theDialogDrawsPlacesAndOutlinesMembers()
    {
        BlockFixture f;
        const int first = f.part(500, 300, 1, "К-1", 1);
        const int second = f.part(500, 296, 1, "К-1", 2);
        BlockDialog dialog(f.data.env());
        dialog.activate(f.request());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Детали блока  ЛДСП_Белый_16"));
        QCOMPARE(dialog.candidatesGrid()->rowCount(), 2);
        // After the first attach the candidates grid loses that row, so row 0 the second time is
        // the second part. It lands at 304 as in the first test.
        dialog.candidatesGrid()->setCurrentCell(0, 0);
        dialog.attach();
        dialog.candidatesGrid()->setCurrentCell(0, 0);
        dialog.attach();
        QCOMPARE(dialog.membersGrid()->rowCount(), 2);
        QCOMPARE(dialog.candidatesGrid()->rowCount(), 0);
        QCOMPARE(f.dbx(second), 304.0);

        // Colours from the settings: the block's fill where no member lies,
        // the members' fill inside the first member.
        RecordSet cnf = f.data.db().select("select * from RCNF");
        // Colours come from RCNF. A point inside the first member has the members' colour. The
        // rectangle starting at 600 lies beyond the 500-long members and has the block's colour.
        const MapColours colours = MapColours::fromSettings(cnf);
        const QImage& image = dialog.picture();
        const SheetGeometry g(1000, 600, image.size());
        const QRect firstRect = g.pieceRect(0, 0, 500, 300);
        QCOMPARE(image.pixelColor(firstRect.center()), colours.part);
        const QRect free = g.pieceRect(600, 0, 300, 600);
        QCOMPARE(image.pixelColor(free.center()), colours.block);

        // Selecting a member outlines it in red, the previous one in white.
        dialog.selectMember(0);
        QCOMPARE(dialog.selectedRect(), firstRect);
        QCOMPARE(dialog.picture().pixelColor(firstRect.topLeft()), QColor(Qt::red));
        dialog.selectMember(1);
        QCOMPARE(dialog.picture().pixelColor(firstRect.topLeft()), QColor(Qt::white));

        // Positions are stored as typed; text that is no number is refused.
        dialog.membersGrid()->setCurrentCell(0, 0);
        dialog.showPositionPanel();
        auto* y = dialog.findChild<QLineEdit*>("edMemberY");
        auto* x = dialog.findChild<QLineEdit*>("edMemberX");
        QCOMPARE(y->text(), QStringLiteral("0"));
        // "1o" is not a number, so the panel stays open and the message names the field.
        y->setText(QStringLiteral("1o"));
        QVERIFY(!dialog.closePositionPanel());
        QCOMPARE(f.dialogs.shown.last(), QStringLiteral("Значение поля «Y» не является числом"));
        y->setText(QStringLiteral("20.5"));
        x->setText(QStringLiteral("700"));
        QVERIFY(dialog.closePositionPanel());
        // The value typed in the Y field is stored in DBX and the one typed in X in DBY.
        RecordSet row = f.data.db().select("select * from RDET where NBDET = ?", {first});
        QCOMPARE(row.d("DBX"), 20.5);
        QCOMPARE(row.d("DBY"), 700.0);
    }

    void deletingABlockReleasesItsMembers()
    {
        BlockFixture f;
        const int a = f.part(500, 300, 1, "К-1", 1);
        const int b = f.part(500, 200, 1, "К-1", 2);
        QCOMPARE(f.attach(a), AttachOutcome::Attached);
        QCOMPARE(f.attach(b), AttachOutcome::Attached);
        // Returns the number of members released, 2. Each is reset to NAMEVID "Деталь" with DBX,
        // NBL and NBBL 0.
        QCOMPARE(releaseBlockMembers(f.data.db(), f.block.key), 2);
        QCOMPARE(f.owner(a), 0);
        QCOMPARE(f.data.count("select count(*) from RDET where NAMEVID = 'Деталь' and DBX = 0 and NBL = 0 "
                              "and NBBL = 0 and NBDET in (?, ?)", {a, b}),
                 2);

        // After a mass delete: members whose block row is gone are released.
        QCOMPARE(f.attach(a), AttachOutcome::Attached);
        // While the block row exists, its member is not an orphan, so 0 is released. Once the row
        // is deleted, the member is released and 1 is returned.
        QCOMPARE(releaseOrphanMembers(f.data.db()), 0);
        f.data.db().exec("delete from RDET where NBDET = ?", {f.block.key});
        QCOMPARE(releaseOrphanMembers(f.data.db()), 1);
        QCOMPARE(f.owner(a), 0);
    }
};

// The factory that main() declares and runs; the moc include below generates the slots'
// meta-object code.
std::unique_ptr<QObject> makeBlockTests() { return std::make_unique<TestBlocks>(); }

#include "test_blocks.moc"
