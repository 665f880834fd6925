// The library of typical products without windows: groups, products, parts
// and the library's kinds, the design program's file, and the two roads
// between the library and the orders (and the command line's road).

#include "cli/Cli.h"
#include "common/Database.h"
#include "common/DialogService.h"
#include "common/dbf/DbfTable.h"
#include "main_window/CadFile.h"
#include "main_window/Progress.h"
#include "plugins/product_library/LibraryLogic.h"
#include "support/TestDb.h"
#include "support/CliCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace sarnelo;
using namespace sarnelo::library;

namespace {

// Returns the query's single value as an int, so one helper serves both count(*) queries and reads
// of one TIP, CNT or Ch value.
int count(const Database& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toInt();
}

// Builds a library part whose cut sizes equal its nominal ones (g1=gd1, g2=gd2), so it carries no
// allowance. For example, part("ЛДСП", "Белый", 16, 700, 500, 2) gives 700 by 500, two pieces.
library::LibraryPart part(const char* tmat, const char* mat, double g3, double gd1, double gd2, int cnt)
{
    LibraryPart p;
    p.tmat = QString::fromUtf8(tmat);
    p.mat = QString::fromUtf8(mat);
    p.g3 = g3;
    p.gd1 = p.g1 = gd1;
    p.gd2 = p.g2 = gd2;
    p.cnt = cnt;
    return p;
}

int product(const Database& db, const char* article, const char* name, int group = 0)
{
    // Key 0 asks saveProduct for a new product, and the new key is returned. Group 0 is the
    // default when none is given.
    return saveProduct(db, 0, {QString::fromUtf8(article), QString::fromUtf8(name), group});
}

// Matches the kind by type and material only, not by thickness. The tests call it only where a
// single RGRPI row has that pair.
int tipOf(const Database& db, const char* tmat, const char* mat)
{
    return db.scalar("select TIP from RGRPI where TMAT=? and MAT=?", {QString::fromUtf8(tmat), QString::fromUtf8(mat)})
        .toInt();
}

} // namespace

// A root group read twice gives the same key. A group that is added but never renamed stays in
// RGIZD with an empty name.
TEST(LibraryGroups, TreeIsReadAnewAndACancelledAddLeavesANamelessGroup)
{
    test::TestDb t;
    const Database& db = t.db();
    const GroupNode root = rootGroup(db);   // a fresh library gets its root
    EXPECT_EQ(root.name, QString::fromUtf8(kRootGroupName));
    EXPECT_EQ(rootGroup(db).key, root.key);
    EXPECT_TRUE(childGroups(db, root.key).isEmpty());

    const int kitchens = addGroup(db, root.key);
    renameGroup(db, kitchens, "Кухни");
    // Adding without renaming is what the editor leaves behind when it is closed with "Отмена".
    addGroup(db, kitchens);   // the editor was left with "Отмена"
    const auto children = childGroups(db, root.key);
    ASSERT_EQ(children.size(), 1);
    EXPECT_TRUE(children[0].hasChildren);   // added since the node was read: seen at the next expansion
    const auto nested = childGroups(db, kitchens);
    ASSERT_EQ(nested.size(), 1);
    EXPECT_EQ(nested[0].name, QString());
    // The nameless group's KODB holds the key of the parent it was added under.
    EXPECT_EQ(count(db, "select count(*) from RGIZD where GIZDNAME='' and KODB=?", {kitchens}), 1);
}

// deleteGroup shows exactly one refusal, the first rule the group breaks. Only once no rule is
// broken does it ask before deleting.
TEST(LibraryGroups, DeleteRefusesInItsOrderThenAsks)
{
    test::TestDb t;
    const Database& db = t.db();
    const int root = rootGroup(db).key;
    const int a = addGroup(db, root);
    renameGroup(db, a, "Шкафы");
    const int b = addGroup(db, a);
    const int item = product(db, "Ш-1", "Шкаф", b);

    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    struct Case {
        int group;
        const char* shown;
    };
    // Group b holds the product, and group a holds group b. The root holds group a and shows every
    // product, yet it gets kGroupHasProducts rather than kGroupHasChildren. So the products rule
    // is checked before the children rule.
    const Case cases[] = {
        {b, kGroupHasProducts}, {a, kGroupHasChildren}, {root, kGroupHasProducts},   // the root shows every product
    };
    for (const Case& c : cases) {
        // Clearing the record before each case lets the comparison see only the message of that
        // one refusal.
        dialogs.shown.clear();
        EXPECT_FALSE(deleteGroup(db, c.group, root));
        EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8(c.shown)});
    }
    // Deleting the product straight in the table clears the products rule, so the later calls
    // reach the children rule and the question.
    db.exec("delete from RIZD where NBIZD=?", {item});
    dialogs.shown.clear();
    // Group a still holds b, so the refusal comes before any question is asked.
    EXPECT_FALSE(deleteGroup(db, a, root));
    dialogs.answers = {Answer::No};
    EXPECT_FALSE(deleteGroup(db, b, root));
    // Group b was never renamed, so the question is built with an empty name.
    EXPECT_EQ(dialogs.shown.last(), groupDeleteQuestion(""));
    EXPECT_TRUE(deleteGroup(db, b, root));   // "Да"
    EXPECT_TRUE(deleteGroup(db, a, root));
    dialogs.shown.clear();
    // Even an empty root with no products is refused with its own message.
    EXPECT_FALSE(deleteGroup(db, root, root));
    EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8(kGroupIsRoot)});
}

// A kind's TIP is 0 while at least one part uses it. Removing the kind's last part sets TIP to 1
// and keeps the row.
TEST(LibraryKinds, FollowTheParts)
{
    test::TestDb t;
    const Database& db = t.db();
    const int item = product(db, "А-1", "Тумба");
    const int p1 = saveLibraryPart(db, 0, item, part("ЛДСП", "Белый", 16, 700, 500, 2));
    const int p2 = saveLibraryPart(db, 0, item, part("ЛДСП", "Белый", 16.001, 300, 500, 1));
    // 16 and 16.001 both format as "16" under "0.##", so the second part reuses the first part's
    // kind row.
    EXPECT_EQ(count(db, "select count(*) from RGRPI"), 1);   // thicknesses compared as "0.##"
    EXPECT_EQ(tipOf(db, "ЛДСП", "Белый"), 0);

    // A changed kind registers the new one and tests the old one.
    saveLibraryPart(db, p2, item, part("МДФ", "Ваниль", 18, 300, 500, 1));
    // The new kind МДФ/Ваниль is registered with TIP 0.
    EXPECT_EQ(tipOf(db, "МДФ", "Ваниль"), 0);
    EXPECT_EQ(tipOf(db, "ЛДСП", "Белый"), 0);   // p1 still has it

    // The last part of a kind sets its TIP to 1; the kind stays and can now be deleted.
    deleteLibraryPart(db, p1);
    EXPECT_EQ(tipOf(db, "ЛДСП", "Белый"), 1);
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    // Part p2 still uses Ваниль, so the deletion is refused with a message naming type, material
    // and thickness.
    const int inUse = db.scalar("select NBGRPI from RGRPI where MAT='Ваниль'").toInt();
    EXPECT_FALSE(deleteLibraryKind(db, inUse));
    EXPECT_EQ(dialogs.shown.last(), libraryKindInUseRefusal("МДФ", "Ваниль", 18));
    // Белый now has TIP 1, so deleting it asks the question, and the call reports success.
    const int unused = db.scalar("select NBGRPI from RGRPI where MAT='Белый'").toInt();
    EXPECT_TRUE(deleteLibraryKind(db, unused));
    EXPECT_EQ(dialogs.shown.last(), libraryKindDeleteQuestion("ЛДСП", "Белый", 16));

    // The revision never sets a kind back to 0.
    db.exec("update RGRPI set TIP=1");
    // Every kind is set to 1 first. МДФ/Ваниль is still in use, but the revision leaves it at 1,
    // which shows the revision only raises TIP.
    reviseLibraryKinds(db);
    EXPECT_EQ(tipOf(db, "МДФ", "Ваниль"), 1);
    db.exec("update RGRPI set TIP=0");
    db.exec("insert into RGRPI (TMAT, MAT, G3, TIP) values ('Стекло', 'Прозрачное', 4, 0)");
    // With every kind at 0, the inserted Стекло kind has no part and is raised to 1. The in-use
    // Ваниль stays 0.
    reviseLibraryKinds(db);
    EXPECT_EQ(tipOf(db, "Стекло", "Прозрачное"), 1);
    EXPECT_EQ(tipOf(db, "МДФ", "Ваниль"), 0);

    // A kind's directory entry: bad parameters refused, the triple of a kind in use kept.
    int key = 0;
    // saveLibraryKind returns an error text when it refuses. An empty material is refused here,
    // and on the next call the thickness "x" is refused.
    EXPECT_TRUE(saveLibraryKind(db, 0, {"ЛДСП", "", "16", "", false}, &key).has_value());
    EXPECT_TRUE(saveLibraryKind(db, 0, {"ЛДСП", "Серый", "x", "", false}, &key).has_value());
    const int vanilla = db.scalar("select NBGRPI from RGRPI where MAT='Ваниль'").toInt();
    // Saving over the in-use Ваниль kind returns no error. The stored MAT stays Ваниль while
    // PICFILE takes the new picture, so only the picture changes for a kind in use.
    EXPECT_FALSE(saveLibraryKind(db, vanilla, {"МДФ", "Крем", "18", "vanil.jpg", true}, &key).has_value());
    EXPECT_EQ(db.scalar("select MAT || PICFILE from RGRPI where NBGRPI=?", {vanilla}).toString(),
              QString("Ванильvanil.jpg"));
}

// The parts are ЛДСП 16, ЛДСП 18 and МДФ 16, all Белый, which gives three kinds.
TEST(LibraryProducts, DeleteAndReplaceMaterialsReviseTheKinds)
{
    test::TestDb t;
    const Database& db = t.db();
    const int item = product(db, "А-1", "Тумба");
    saveLibraryPart(db, 0, item, part("ЛДСП", "Белый", 16, 700, 500, 2));
    saveLibraryPart(db, 0, item, part("ЛДСП", "Белый", 18, 700, 500, 2));
    saveLibraryPart(db, 0, item, part("МДФ", "Белый", 16, 700, 500, 2));

    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    // Only the ЛДСП 16 part matches by type and thickness, so the call returns 1. The material
    // name is not part of the search.
    EXPECT_EQ(replaceMaterial(db, item, "ЛДСП", 16, "Дуб"), 1);   // by type and thickness only
    EXPECT_EQ(count(db, "select count(*) from RIZDS where MAT='Дуб' and TMAT='ЛДСП' and G3=16"), 1);
    // After the replacement the old kind ЛДСП/Белый/16 has no parts and is raised to TIP 1. The
    // new kind ЛДСП/Дуб/16 is registered in use with TIP 0.
    EXPECT_EQ(count(db, "select TIP from RGRPI where TMAT='ЛДСП' and MAT='Белый' and G3=16"), 1);
    EXPECT_EQ(count(db, "select TIP from RGRPI where TMAT='ЛДСП' and MAT='Дуб' and G3=16"), 0);

    dialogs.answers = {Answer::No};
    // Answering No leaves the product in place. The question names the product's name and article.
    EXPECT_FALSE(deleteProduct(db, item));
    EXPECT_EQ(dialogs.shown.last(), productDeleteQuestion("Тумба", "А-1"));
    // Deleting the product removes its parts and revises the kinds, so no kind is left marked in
    // use.
    EXPECT_TRUE(deleteProduct(db, item));
    EXPECT_EQ(count(db, "select count(*) from RIZDS"), 0);
    EXPECT_EQ(count(db, "select count(*) from RGRPI where TIP=0"), 0);

    const int other = product(db, "Б-2", "Полка");
    // Toggle flips the Ch mark, 0 to 1 and back to 0.
    markProducts(db, {other}, Mark::Toggle);
    EXPECT_EQ(count(db, "select Ch from RIZD where NBIZD=?", {other}), 1);
    markProducts(db, {other}, Mark::Toggle);
    EXPECT_EQ(count(db, "select Ch from RIZD where NBIZD=?", {other}), 0);
}

// Reads the exchange table into parts, applies edges and allowances, then stores the parts as a
// product.
TEST(LibraryCadFile, SizesLessTheEdgesAndABadNumberRefusesTheWholeFile)
{
    test::TestDb t;
    const Database& db = t.db();
    const QString file = t.dir() + "trelmras.dbf";
    // The first row has 2 mm edges on sides B and C, a 15.6 thickness, CUSTID "1" and COUNT 3. The
    // second row has its own NP, a non-numeric CUSTID and a UTK string.
    test::writeCadFile(file, {test::cadRow({{"KB", 2}, {"KC", 2}, {"KNB", "ПВХ 2"}, {"KNC", "ПВХ 2"},
                                            {"G3", 15.6}, {"CUSTID", "1"}, {"COUNT", 3}}),
                              test::cadRow({{"NP", "2"}, {"CUSTID", " x"}, {"UTK", "1000000"}})});
    CadParts read = readCadParts(db, file);
    ASSERT_TRUE(read.error.isEmpty());
    ASSERT_EQ(read.parts.size(), 2);
    // The B and C edges shorten the first size to 596. The second size, 400, is left alone.
    EXPECT_DOUBLE_EQ(read.parts[0].gd1, 596);
    EXPECT_DOUBLE_EQ(read.parts[0].gd2, 400);
    EXPECT_DOUBLE_EQ(read.parts[0].g1, 596);   // no allowances in the settings
    EXPECT_EQ(read.parts[0].custId, 1);
    EXPECT_EQ(read.parts[0].cnt, 3);
    EXPECT_EQ(read.parts[1].custId, 2);

    // The settings' allowances, and those of curved parts for a curved part.
    db.exec("update RCNF set ChDelta=1, DeltaG1=5, DeltaG2=6, ChDeltaK=1, DeltaKG1=30, DeltaKG2=40");
    read = readCadParts(db, file);
    // The first part gets only the ordinary allowance on the length: 596 + 5 = 601.
    EXPECT_DOUBLE_EQ(read.parts[0].g1, 601);
    // The straight part gets no curved allowance.
    EXPECT_DOUBLE_EQ(read.parts[0].gpk1, 0);
    // The second row, whose UTK differs from the first, also gets the curved allowances: 30 more
    // on the length and 40 more on the width than the ordinary 5 and 6.
    EXPECT_DOUBLE_EQ(read.parts[1].g1, 635);
    EXPECT_DOUBLE_EQ(read.parts[1].g2, 446);

    // Storing registers each part's kind and writes the edge names into the edge directory.
    const int key = storeProductWithParts(db, {"Т-1", "Из Трелм", rootGroup(db).key}, read.parts);
    EXPECT_EQ(count(db, "select count(*) from RIZDS where NBIZD=?", {key}), 2);
    // The 15.6 thickness is stored as a kind of thickness 16.
    EXPECT_EQ(count(db, "select count(*) from RGRPI where G3=16 and TIP=0"), 1);   // the thickness rounded
    EXPECT_EQ(count(db, "select count(*) from RKRM where KrmName='ПВХ 2'"), 1);

    // One unreadable NP in row 2 refuses the whole file. No parts are returned, and the error
    // names the row and the bad value.
    test::writeCadFile(file, {test::cadRow(), test::cadRow({{"NP", "7a"}})});
    read = readCadParts(db, file);
    EXPECT_TRUE(read.parts.isEmpty());
    EXPECT_TRUE(read.error.contains("строка 2")) << read.error.toStdString();
    EXPECT_TRUE(read.error.contains("7a"));
}

// The library reads the exchange table by the import's rules: a file that
// cannot be read whole, or a row outside the range rules, refuses the whole
// file with the row (or record) and the column named, and nothing is stored;
// a deleted row is no part.
TEST(LibraryCadFile, HostileFilesAreRefusedAndDeletedRowsSkipped)
{
    using Damage = std::function<void(const QString&)>;
    // Writes raw text into one field of record index 1, which the errors name as row or record 2.
    const auto raw = [](const char* field, const QByteArray& text) -> Damage {
        return [=](const QString& p) { test::setDbfRawField(p, 1, field, text); };
    };
    // Rewrites the file as a default first row plus a second row with the given overrides.
    const auto row2 = [](const QVariantMap& more) -> Damage {
        return [=](const QString& p) { test::writeCadFile(p, {test::cadRow(), test::cadRow(more)}); };
    };
    // Each case carries the words its error must contain. Text that cannot be read as a number,
    // such as "abc" or "Inf", is named as a record, while a readable value outside the range rules
    // is named as a row.
    const std::tuple<const char*, Damage, QStringList> cases[] = {
        {"truncated", [](const QString& p) { test::cutDbf(p, 40); }, {"обрезан"}},
        {"header count too large", [](const QString& p) { test::setDbfRecordCount(p, 0x7FFFFFFF); }, {"2147483647"}},
        {"a word in COUNT", raw("COUNT", "abc"), {"запись 2", "COUNT"}},
        {"not an exchange table", [](const QString& p) {
             dbf::DbfTable::create(p, {dbf::FieldDef::character("NLS", 10), dbf::FieldDef::numeric("G1", 10, 2)})
                 .append({{"G1", 5}});
         }, {"COUNT", "NP"}},
        {"unknown code page, no Russian", [](const QString& p) {
             test::setDbfLanguageDriver(p, 0);
             for (int record = 0; record < 2; ++record)
                 for (const char* field : {"MAT", "TMAT"})
                     test::setDbfRawField(p, record, field, "\xB0\xB1\xB2\xB3\xB0\xB1");
         }, {"кодировка"}},
        {"negative length", row2({{"G1", -600}}), {"строка 2", "G1"}},
        {"zero thickness", row2({{"G3", 0}}), {"строка 2", "G3"}},
        {"huge length", raw("G2", "2147483647"), {"строка 2", "G2"}},
        {"1e20", raw("G1", "1e20"), {"строка 2", "G1"}},
        {"Inf", raw("G1", "Inf"), {"запись 2", "G1"}},
        {"huge count", raw("COUNT", "2147483647"), {"строка 2", "COUNT"}},
        {"edges wider than the part", row2({{"KD", 200}, {"KE", 200}}), {"строка 2", "G2"}},
    };
    // Each case gets a fresh database and file, so the dump comparison sees only what this one
    // read changed.
    for (const auto& [label, damage, named] : cases) {
        SCOPED_TRACE(label);
        test::TestDb t;
        const QString file = t.dir() + "trelmras.dbf";
        // The base file is valid, so every refusal comes from that case's damage alone.
        test::writeCadFile(file, {test::cadRow(), test::cadRow({{"NP", "2"}})});
        damage(file);
        // A dump taken before and after the read shows that a refused file stores nothing.
        const QStringList before = test::databaseDump(t.db());
        const CadParts read = readCadParts(t.db(), file);
        EXPECT_TRUE(read.parts.isEmpty());
        for (const QString& n : named)
            EXPECT_TRUE(read.error.contains(n)) << read.error.toStdString();
        EXPECT_EQ(test::databaseDump(t.db()), before);
    }

    test::TestDb t;
    const QString file = t.dir() + "trelmras.dbf";
    test::writeCadFile(file, {test::cadRow({{"NP", "1"}}), test::cadRow({{"NP", "2"}}), test::cadRow({{"NP", "3"}})});
    {
        // The table object lives only inside the block, so it is gone before the file is written
        // raw and read again.
        dbf::DbfTable table = dbf::DbfTable::open(file);
        table.setDeleted(1, true);
    }
    test::setDbfRawField(file, 1, "NP", "x");   // a deleted row is not read
    const CadParts read = readCadParts(t.db(), file);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.parts.size(), 2);
    // Only the two undeleted rows become parts, in file order, with NP 1 and 3.
    EXPECT_EQ(read.parts[0].np, 1);
    EXPECT_EQ(read.parts[1].np, 3);
}

namespace {

// Two products with the same article (they meet in one order) and a third.
struct Workshop {
    // Cabinet and shelf share the article З-500, so they fall into one order. Idle has its own
    // article, З-600.
    test::TestDb t;
    int cabinet = 0, shelf = 0, idle = 0;
    Workshop()
    {
        const Database& db = t.db();
        cabinet = product(db, "З-500", "Тумба");
        LibraryPart side = part("ЛДСП", "Белый", 16, 700, 500, 2);
        // The cabinet's side part carries a UTK string, CUSTID 1 and a 2 mm edge on its first
        // side, so the pass can be checked to copy them.
        side.utk = "1000000";
        side.custId = 1;
        side.edgeName[0] = "ПВХ 2";
        side.edge[0] = 2;
        saveLibraryPart(db, 0, cabinet, side);
        saveLibraryPart(db, 0, cabinet, part("ДВП", "Белый", 3.2, 690, 490, 1));
        shelf = product(db, "З-500", "Полка");
        saveLibraryPart(db, 0, shelf, part("ЛДСП", "Белый", 16, 600, 300, 3));
        idle = product(db, "З-600", "Не передается");
        saveLibraryPart(db, 0, idle, part("ЛДСП", "Белый", 16, 600, 300, 3));
        // The ДВП library kind gets a picture, which the pass must hand on to the order kinds.
        db.exec("update RGRPI set PICFILE='dvp.jpg' where TMAT='ДВП'");
    }
};

} // namespace

// Only products with a quantity are passed. Idle has none, so 2 products pass with 3 parts: two
// from the cabinet and one from the shelf.
TEST(LibraryToOrders, TwoProductsTimesThreeMakeTheOrder)
{
    Workshop w;
    const Database& db = w.t.db();
    setQuantity(db, w.cabinet, 3);
    setQuantity(db, w.shelf, 3);
    NoProgress progress;
    const PassResult r = passProductsToOrders(db, progress);
    EXPECT_EQ(r.products, 2);
    EXPECT_EQ(r.parts, 3);

    // The order number is the shared article, and there is one order row for both products.
    EXPECT_EQ(count(db, "select count(*) from RCUST where CUSTNUM='З-500' and CUSTID=1 and OV=0"), 1);
    EXPECT_EQ(count(db, "select count(*) from RDET where CUSTNUM='З-500'"), 3);
    RecordSet side = db.select("select * from RDET where GD1=700");
    ASSERT_EQ(side.count(), 1);
    // An order part's count is the library count times the quantity: 2 × 3 = 6, 1 × 3 = 3 and 3 ×
    // 3 = 9.
    EXPECT_EQ(side.i("CNT"), 6);
    EXPECT_EQ(side.str("ORN"), QString("П"));
    EXPECT_EQ(side.str("PK"), QString("Ф"));
    EXPECT_EQ(side.str("NAMEVID"), QString("Деталь"));
    EXPECT_EQ(side.str("KNB"), QString("ПВХ 2"));
    EXPECT_EQ(side.i("OV"), 0);
    EXPECT_EQ(count(db, "select CNT from RDET where GD1=690"), 3);
    EXPECT_EQ(count(db, "select CNT from RDET where GD1=600"), 9);
    // The pass resets every quantity to 0.
    EXPECT_EQ(count(db, "select count(*) from RIZD where KOL<>0"), 0);   // consumed
    // The kinds are registered; a new one takes the library kind's picture.
    EXPECT_EQ(db.scalar("select PICFILE from RGRP where TMAT='ДВП'").toString(), QString("dvp.jpg"));
    EXPECT_EQ(count(db, "select TIP from RGRP where TMAT='ЛДСП' and MAT='Белый'"), 0);

    // Repeating it passes nothing.
    EXPECT_EQ(passProductsToOrders(db, progress).parts, 0);
    EXPECT_EQ(count(db, "select count(*) from RDET"), 3);
}

// The shelf part has 3 pieces, and its order count is 3 × quantity rounded half to even. For
// example, 1.5 gives 2, 4.5 gives 4, 0.75 gives 1 and 6 stays 6.
TEST(LibraryToOrders, CountsRoundHalvesToEven)
{
    Workshop w;
    const Database& db = w.t.db();
    struct Case {
        double quantity;
        int count;   // of the shelf's part of 3 pieces
    };
    for (const Case c : {Case{2, 6}, Case{0.5, 2}, Case{1.5, 4}, Case{0.25, 1}}) {
        Transaction tr(db);
        // Each case appends to the same order Р-1, so the newest row, found by the highest NBDET,
        // is the one checked.
        appendProductToOrder(db, w.shelf, c.quantity, "Р-1");
        tr.commit();
        EXPECT_EQ(count(db, "select CNT from RDET where CUSTNUM='Р-1' order by NBDET desc"), c.count) << c.quantity;
    }
}

// A database error in the middle of the pass undoes every write of the pass.
TEST(LibraryToOrders, APassThatFailsHalfwayStoresNothing)
{
    Workshop w;
    const Database& db = w.t.db();
    setQuantity(db, w.cabinet, 3);
    setQuantity(db, w.shelf, 3);
    // The shelf's part cannot be written: the pass stops there.
    db.exec("create trigger refuse before insert on RDET when NEW.GD1 = 600 begin select raise(abort, 'нет'); end");
    NoProgress progress;
    EXPECT_THROW(passProductsToOrders(db, progress), DbError);
    // The cabinet rows written before the failure, the order and the kinds are all rolled back.
    EXPECT_EQ(count(db, "select count(*) from RDET"), 0);
    EXPECT_EQ(count(db, "select count(*) from RCUST"), 0);
    EXPECT_EQ(count(db, "select count(*) from RGRP"), 0);
    EXPECT_EQ(count(db, "select count(*) from RIZD where KOL=3"), 2);   // the quantities wait for the next pass
}

// The demo database holds parts in the orders, and each call builds a new library product from a
// chosen subset.
TEST(LibraryFromOrders, FilteredOrMarkedPartsMakeANewProduct)
{
    test::TestDb t(true);
    const Database& db = t.db();
    const int all = count(db, "select count(*) from RDET where OV=0");
    ASSERT_GT(all, 3);
    int n = 0;
    PartsFilter none;
    // A default filter with no switch set takes every part that has OV=0.
    productFromParts(db, {"Н-1", "Все детали", 0}, none, &n);
    EXPECT_EQ(n, all);   // no switch set: every part of the list

    const QString order = db.scalar("select CUSTNUM from RDET where OV=0 order by NBDET").toString();
    PartsFilter byOrder;
    // A value only counts when its switch is set, so order and thickness each come as a value plus
    // a flag.
    byOrder.order = order;
    byOrder.byOrder = true;
    byOrder.thickness = "16";
    byOrder.byThickness = true;
    const int expected = count(db, "select count(*) from RDET where OV=0 and CUSTNUM=? and G3=16", {order});
    const int key = productFromParts(db, {"Н-2", "Заказ", 0}, byOrder, &n);
    EXPECT_EQ(n, expected);
    EXPECT_EQ(count(db, "select count(*) from RIZDS where NBIZD=?", {key}), expected);
    // Every distinct type and material pair among the new product's parts is registered as a
    // library kind in use.
    EXPECT_EQ(count(db, "select count(*) from RGRPI g where TIP=0 and exists (select 1 from RIZDS s where "
                        "s.NBIZD=? and s.TMAT=g.TMAT and s.MAT=g.MAT)", {key}),
              count(db, "select count(distinct TMAT || MAT) from RIZDS where NBIZD=?", {key}));

    // Marked parts, when there are any, are the set.
    db.exec("update RDET set Ch=1 where NBDET in (select NBDET from RDET where OV=0 order by NBDET limit 2)");
    productFromParts(db, {"Н-3", "Отмеченные", 0}, none, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(productAddedMessage("Отмеченные"), QString("В библиотеку типовых изделий добавлено изделие Отмеченные"));
}

// The demo library has two groups under the root, and all three products show at the root. Every
// demo kind is in use.
TEST(LibraryDemo, TheDemoWorkshopHasASmallLibrary)
{
    test::TestDb t(true);
    const Database& db = t.db();
    const GroupNode root = rootGroup(db);
    EXPECT_EQ(childGroups(db, root.key).size(), 2);
    EXPECT_EQ(productsOfGroup(db, root.key, root.key).count(), 3);
    EXPECT_EQ(count(db, "select count(*) from RGRPI where TIP=0"), count(db, "select count(*) from RGRPI"));
}

namespace {
using test::CliRun;
using test::runCli;

} // namespace

// The command line's add-to-order takes an article, a quantity and an order number. It passes that
// one product's parts into the named order.
TEST(LibraryCli, AddToOrder)
{
    Workshop w;
    const Database& db = w.t.db();
    CliRun r = runCli({"library", w.t.dir(), "add-to-order", "З-600", "2", "ERP-77"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("добавлено деталей 1"));
    // З-600's single part has 3 pieces, so a quantity of 2 makes 6. The new order gets CUSTID 1.
    EXPECT_EQ(count(db, "select CNT from RDET where CUSTNUM='ERP-77'"), 6);
    EXPECT_EQ(count(db, "select CUSTID from RCUST where CUSTNUM='ERP-77'"), 1);

    struct Case {
        QStringList args;
        int rc;
        const char* says;
    };
    // Bad data exits with 1. A shared article such as З-500 is refused because it names 2
    // products. A zero or non-numeric quantity is refused as well. Missing arguments exit with 2
    // and a message starting "library:".
    const Case cases[] = {
        {{"library", w.t.dir(), "add-to-order", "Нет-такого", "1", "E"}, 1, "нет изделия"},
        {{"library", w.t.dir(), "add-to-order", "З-500", "1", "E"}, 1, "имеют 2"},
        {{"library", w.t.dir(), "add-to-order", "З-600", "0", "E"}, 1, "больше 0"},
        {{"library", w.t.dir(), "add-to-order", "З-600", "два", "E"}, 1, "больше 0"},
        {{"library", w.t.dir(), "add-to-order", "З-600"}, 2, "library:"},
    };
    for (const Case& c : cases) {
        r = runCli(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    // None of the refused calls wrote anything, so only the first call's single part is in RDET.
    EXPECT_EQ(count(db, "select count(*) from RDET"), 1);
}
