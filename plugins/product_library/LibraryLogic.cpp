/*
 * Keeps the product library in database tables: a tree of groups in RGIZD linked by KODB, products
 * in RIZD, their parts in RIZDS, and sheet-material kinds in RGRPI, where TIP 0 marks a kind as in
 * use and 1 as free. Saving, deleting and replacing parts keep TIP current through
 * registerLibraryKind, checkLibraryKindUsed and reviseLibraryKinds, all run inside the caller's
 * transaction. Parts enter from the design program's exchange table (readCadParts, then
 * storeProductWithParts) or from order parts in RDET (selectFilteredParts, productFromParts). They
 * leave for RDET through passProductsToOrders. Deletions ask or refuse through DialogService
 * before any row is removed.
 */
#include "LibraryLogic.h"

#include "common/DialogService.h"
#include "common/Format.h"
#include "common/UsageFlags.h"
#include "common/dbf/DbfError.h"
#include "common/dbf/DbfTable.h"
#include "main_window/CadImport.h"
#include "main_window/Progress.h"

#include <QDateTime>
#include <QSet>

#include <cmath>
#include <optional>

namespace sarnelo::library {

namespace {

// Suffixes of the four sides: sideCol("PA", 0) gives "PAB" and sideCol("KN", 3) gives "KNE".
const char* const kSideLetters[kSideCount] = {"B", "C", "D", "E"};

QString sideCol(const char* prefix, int side)
{
    return QString::fromLatin1(prefix) + QLatin1String(kSideLetters[side]);
}

QString s(const char* text) { return QString::fromUtf8(text); }

bool groupHasChildren(const Database& db, int key)
{
    return db.scalar(QStringLiteral("select count(*) from RGIZD where KODB=?"), {key}).toInt() > 0;
}

// Writes the part's own columns, which share names in RIZDS and RDET. Keys, Ch and the owning
// product are set by each caller.
void writePart(RecordSet& rs, const LibraryPart& p)
{
    rs.set(QStringLiteral("CUSTID"), p.custId);
    rs.set(QStringLiteral("NP"), p.np);
    rs.set(QStringLiteral("G1"), p.g1);
    rs.set(QStringLiteral("G2"), p.g2);
    rs.set(QStringLiteral("GP1"), p.gp1);
    rs.set(QStringLiteral("GP2"), p.gp2);
    rs.set(QStringLiteral("GPK1"), p.gpk1);
    rs.set(QStringLiteral("GPK2"), p.gpk2);
    rs.set(QStringLiteral("GD1"), p.gd1);
    rs.set(QStringLiteral("GD2"), p.gd2);
    rs.set(QStringLiteral("TMAT"), p.tmat);
    rs.set(QStringLiteral("MAT"), p.mat);
    rs.set(QStringLiteral("G3"), p.g3);
    rs.set(QStringLiteral("CNT"), p.cnt);
    rs.set(QStringLiteral("PRIM"), p.prim);
    for (int i = 0; i < kSideCount; ++i) {
        rs.set(sideCol("PA", i), p.grooveA[i]);
        rs.set(sideCol("PF", i), p.grooveF[i]);
        rs.set(sideCol("K", i), p.edge[i]);
        rs.set(sideCol("KN", i), p.edgeName[i]);
    }
    rs.set(QStringLiteral("UTK"), p.utk);
    rs.set(QStringLiteral("KODAK"), p.kodak);
}

// Passes each side's edge name and edge value to AddKrom.
void registerPartNames(const Database& db, const LibraryPart& p)
{
    for (int i = 0; i < kSideCount; ++i)
        AddKrom(db, p.edgeName[i], p.edge[i]);
}

// Thickness is compared through its formatted text rather than as doubles, so two values that
// fmt::thickness prints alike count as one kind.
bool sameKind(const LibraryPart& a, const LibraryPart& b)
{
    return a.tmat == b.tmat && a.mat == b.mat && fmt::thickness(a.g3) == fmt::thickness(b.g3);
}

} // namespace

// ------------------------------------------------------------ groups

GroupNode rootGroup(const Database& db)
{
    // The root is the first KODB 0 row by key. When the table has none, one is created under
    // kRootGroupName, so a stored row is always returned.
    RecordSet rs = db.select(QStringLiteral("select * from RGIZD where KODB=0 order by NBGIZD"));
    if (rs.isEmpty()) {
        rs.append();
        rs.set(QStringLiteral("GIZDNAME"), s(kRootGroupName));
        rs.set(QStringLiteral("KODB"), 0);
        rs.post();
    }
    GroupNode n;
    n.key = rs.i(QStringLiteral("NBGIZD"));
    n.name = rs.str(QStringLiteral("GIZDNAME"));
    n.hasChildren = groupHasChildren(db, n.key);
    return n;
}

QVector<GroupNode> childGroups(const Database& db, int parent)
{
    QVector<GroupNode> out;
    RecordSet rs = db.select(QStringLiteral("select * from RGIZD where KODB=? order by GIZDNAME"), {parent});
    for (rs.first(); !rs.eof(); rs.next()) {
        GroupNode n;
        n.key = rs.i(QStringLiteral("NBGIZD"));
        n.name = rs.str(QStringLiteral("GIZDNAME"));
        if (n.key == parent)
            continue;   // a row that names itself as its parent would loop for ever
        n.hasChildren = groupHasChildren(db, n.key);
        out << n;
    }
    return out;
}

// Creates an unnamed group under parent and returns its key, read back after post; renameGroup
// gives it a name.
int addGroup(const Database& db, int parent)
{
    // A key of -1 gives an empty set that carries the table's columns to append into.
    RecordSet rs = db.select(QStringLiteral("select * from RGIZD where NBGIZD=-1"));
    rs.append();
    rs.set(QStringLiteral("GIZDNAME"), QString());
    rs.set(QStringLiteral("KODB"), parent);
    rs.post();
    return rs.i(QStringLiteral("NBGIZD"));
}

void renameGroup(const Database& db, int key, const QString& name)
{
    db.exec(QStringLiteral("update RGIZD set GIZDNAME=? where NBGIZD=?"), {name, key});
}

QString groupDeleteQuestion(const QString& name)
{
    return QStringLiteral("Удалить  каталог типовых изделий с названием ") + name + QStringLiteral("?");
}

bool deleteGroup(const Database& db, int key, int rootKey)
{
    auto& dialogs = DialogService::current();
    // Checks run in order: products, then child groups, then the root. Each refusal shows its
    // message and returns before any question. Because productsOfGroup lists every product for the
    // root, a root is refused by the first check whenever the library holds any product.
    if (!productsOfGroup(db, key, rootKey).isEmpty()) {
        dialogs.message(s(kGroupHasProducts));
        return false;
    }
    if (groupHasChildren(db, key)) {
        dialogs.message(s(kGroupHasChildren));
        return false;
    }
    if (key == rootKey) {
        dialogs.message(s(kGroupIsRoot));
        return false;
    }
    const QString name = db.scalar(QStringLiteral("select GIZDNAME from RGIZD where NBGIZD=?"), {key}).toString();
    if (dialogs.question(groupDeleteQuestion(name)) != Answer::Yes)
        return false;
    db.exec(QStringLiteral("delete from RGIZD where NBGIZD=?"), {key});
    return true;
}

// ------------------------------------------------------------ products

RecordSet productsOfGroup(const Database& db, int group, int rootKey)
{
    // The root lists every product in the library, not only those whose NBGIZD is the root key.
    if (group == rootKey)
        return db.select(QStringLiteral("select * from RIZD order by NBIZD"));
    return db.select(QStringLiteral("select * from RIZD where NBGIZD=? order by NBIZD"), {group});
}

int saveProduct(const Database& db, int key, const ProductDraft& d)
{
    RecordSet rs = db.select(QStringLiteral("select * from RIZD where NBIZD=?"), {key});
    // A key of 0, or one no longer stored, appends a new product with KOL 0 and Ch false;
    // otherwise the row is edited. The key is read back after post.
    if (key == 0 || rs.isEmpty()) {
        rs.append();
        rs.set(QStringLiteral("KOL"), 0);
        rs.set(QStringLiteral("Ch"), false);
    } else {
        rs.edit();
    }
    rs.set(QStringLiteral("ARTICLE"), d.article);
    rs.set(QStringLiteral("NAMEIZD"), d.name);
    rs.set(QStringLiteral("NBGIZD"), d.group);
    rs.post();
    return rs.i(QStringLiteral("NBIZD"));
}

QString productDeleteQuestion(const QString& name, const QString& article)
{
    return QStringLiteral("Удалить  типовое изделие с названием ") + name + QStringLiteral(" Артикул ") + article +
           QStringLiteral(" из списка ?");
}

bool deleteProduct(const Database& db, int key)
{
    RecordSet rs = db.select(QStringLiteral("select * from RIZD where NBIZD=?"), {key});
    // An unknown key returns false without asking.
    if (rs.isEmpty())
        return false;
    if (DialogService::current().question(productDeleteQuestion(rs.str(QStringLiteral("NAMEIZD")),
                                                                rs.str(QStringLiteral("ARTICLE")))) != Answer::Yes)
        return false;
    // Parts go before their product, and kinds left without parts are freed, all in one
    // transaction.
    Transaction t(db);
    db.exec(QStringLiteral("delete from RIZDS where NBIZD=?"), {key});
    db.exec(QStringLiteral("delete from RIZD where NBIZD=?"), {key});
    reviseLibraryKinds(db);
    t.commit();
    return true;
}

void setQuantity(const Database& db, int key, double kol)
{
    db.exec(QStringLiteral("update RIZD set KOL=? where NBIZD=?"), {storage::roundMoney(kol), key});
}

namespace {
// Set writes 1, Clear writes 0, and any other mark toggles each row. Table and column names go
// into the SQL text while the key is bound. All keys are updated in one transaction.
void markRows(const Database& db, const char* table, const char* keyColumn, const QVector<int>& keys, Mark mark)
{
    const QString set = mark == Mark::Set     ? QStringLiteral("1")
                        : mark == Mark::Clear ? QStringLiteral("0")
                                              : QStringLiteral("case when Ch then 0 else 1 end");
    Transaction t(db);
    for (int key : keys)
        db.exec(QStringLiteral("update %1 set Ch=%2 where %3=?")
                    .arg(QLatin1String(table), set, QLatin1String(keyColumn)),
                {key});
    t.commit();
}
} // namespace

void markProducts(const Database& db, const QVector<int>& keys, Mark mark) { markRows(db, "RIZD", "NBIZD", keys, mark); }
void markParts(const Database& db, const QVector<int>& keys, Mark mark) { markRows(db, "RIZDS", "NBIZDS", keys, mark); }

// ------------------------------------------------------------ parts

LibraryPart readLibraryPart(const RecordSet& row)
{
    // The reverse of writePart: reads the current row of any set having the part columns.
    LibraryPart p;
    p.custId = row.i(QStringLiteral("CUSTID"));
    p.np = row.d(QStringLiteral("NP"));
    p.g1 = row.d(QStringLiteral("G1"));
    p.g2 = row.d(QStringLiteral("G2"));
    p.gp1 = row.d(QStringLiteral("GP1"));
    p.gp2 = row.d(QStringLiteral("GP2"));
    p.gpk1 = row.d(QStringLiteral("GPK1"));
    p.gpk2 = row.d(QStringLiteral("GPK2"));
    p.gd1 = row.d(QStringLiteral("GD1"));
    p.gd2 = row.d(QStringLiteral("GD2"));
    p.tmat = row.str(QStringLiteral("TMAT"));
    p.mat = row.str(QStringLiteral("MAT"));
    p.g3 = row.d(QStringLiteral("G3"));
    p.cnt = row.i(QStringLiteral("CNT"));
    p.prim = row.str(QStringLiteral("PRIM"));
    for (int i = 0; i < kSideCount; ++i) {
        p.grooveA[i] = row.str(sideCol("PA", i));
        p.grooveF[i] = row.str(sideCol("PF", i));
        p.edge[i] = row.d(sideCol("K", i));
        p.edgeName[i] = row.str(sideCol("KN", i));
    }
    p.utk = row.str(QStringLiteral("UTK"));
    p.kodak = row.str(QStringLiteral("KODAK"));
    return p;
}

RecordSet partsOfProduct(const Database& db, int product)
{
    return db.select(QStringLiteral("select * from RIZDS where NBIZD=? order by NBIZDS"), {product});
}

int saveLibraryPart(const Database& db, int key, int product, const LibraryPart& part)
{
    // A new part registers its kind. An edited part whose kind changed registers the new kind and
    // frees the old one if no part uses it any more; an unchanged kind needs no work. For example,
    // a part moved from 16 to 18 registers the 18 kind and frees the 16 kind when it was the last
    // part of that thickness. Edge names are registered on every save.
    Transaction t(db);
    RecordSet rs = db.select(QStringLiteral("select * from RIZDS where NBIZDS=?"), {key});
    std::optional<LibraryPart> old;
    if (key == 0 || rs.isEmpty()) {
        rs.append();
        rs.set(QStringLiteral("NBIZD"), product);
        rs.set(QStringLiteral("Ch"), false);
    } else {
        old = readLibraryPart(rs);
        rs.edit();
    }
    writePart(rs, part);
    rs.post();
    const int saved = rs.i(QStringLiteral("NBIZDS"));
    if (!old) {
        registerLibraryKind(db, part.tmat, part.mat, part.g3);
    } else if (!sameKind(*old, part)) {
        registerLibraryKind(db, part.tmat, part.mat, part.g3);
        checkLibraryKindUsed(db, old->tmat, old->mat, old->g3);
    }
    registerPartNames(db, part);
    t.commit();
    return saved;
}

void deleteLibraryPart(const Database& db, int key)
{
    RecordSet rs = db.select(QStringLiteral("select * from RIZDS where NBIZDS=?"), {key});
    if (rs.isEmpty())
        return;
    const LibraryPart p = readLibraryPart(rs);
    Transaction t(db);
    db.exec(QStringLiteral("delete from RIZDS where NBIZDS=?"), {key});
    // The deleted part's kind becomes free if no remaining part uses it.
    checkLibraryKindUsed(db, p.tmat, p.mat, p.g3);
    t.commit();
}

QString orientationLetter(int custId)
{
    // Custid 0 and 1 get their own letters; any other value gets "=". appendProductToOrder stores
    // the result in ORN.
    return custId == 0 ? QStringLiteral("В") : custId == 1 ? QStringLiteral("П") : QStringLiteral("=");
}

// ------------------------------------------------------------ kinds

void registerLibraryKind(const Database& db, const QString& tmat, const QString& mat, double g3)
{
    // Looks the kind up by type, material and thicknessEquals. An existing row only gets TIP 0,
    // keeping its picture; a new row starts with an empty PICFILE.
    RecordSet rs = db.select(QStringLiteral("select * from RGRPI where TMAT=? and MAT=? and ") +
                                 thicknessEquals(QStringLiteral("G3")),
                             {tmat, mat, g3});
    if (!rs.isEmpty()) {
        rs.edit();
    } else {
        rs.append();
        rs.set(QStringLiteral("TMAT"), tmat);
        rs.set(QStringLiteral("MAT"), mat);
        rs.set(QStringLiteral("G3"), g3);
        rs.set(QStringLiteral("PICFILE"), QString());
    }
    rs.set(QStringLiteral("TIP"), 0);
    rs.post();
}

namespace {
// Thicknesses are compared after rounding both sides to two decimals.
const char* const kUnusedByParts =
    "not exists (select 1 from RIZDS where RIZDS.TMAT = RGRPI.TMAT and RIZDS.MAT = RGRPI.MAT and "
    "round(RIZDS.G3, 2) = round(RGRPI.G3, 2))";
}

void checkLibraryKindUsed(const Database& db, const QString& tmat, const QString& mat, double g3)
{
    // Changes only the one triple, only from TIP 0 to 1, and only when no RIZDS row has it.
    db.exec(QStringLiteral("update RGRPI set TIP=1 where TIP=0 and TMAT=? and MAT=? and ") +
                thicknessEquals(QStringLiteral("G3")) + QStringLiteral(" and ") + QLatin1String(kUnusedByParts),
            {tmat, mat, g3});
}

void reviseLibraryKinds(const Database& db)
{
    // Applies to every kind at once and only frees kinds: none is set back to 0 here.
    db.exec(QStringLiteral("update RGRPI set TIP=1 where ") + QLatin1String(kUnusedByParts));
}

QString replaceQuestion(const QString& name, const QString& article)
{
    return QStringLiteral("Заменить материал в деталях типовое изделия с названием ") + name +
           QStringLiteral(" Артикул ") + article +
           QStringLiteral("?    Поиск деталей для замены производиться по ТИПУ и ТОЛЩИНЕ материала.");
}

int replaceMaterial(const Database& db, int product, const QString& tmat, double g3, const QString& newMat)
{
    Transaction t(db);
    // Parts match on product, type and thickness, whatever their current material. So every part
    // of that type and thickness in the product gets newMat, and old materials left without parts
    // are freed by reviseLibraryKinds. Returns the number of parts changed.
    const int n = db.exec(QStringLiteral("update RIZDS set MAT=? where NBIZD=? and TMAT=? and ") +
                              thicknessEquals(QStringLiteral("G3")),
                          {newMat, product, tmat, g3});
    // The new name is a kind the library now uses.
    if (n > 0)
        registerLibraryKind(db, tmat, newMat, g3);
    reviseLibraryKinds(db);
    t.commit();
    return n;
}

// ------------------------------------------- library kinds directory

std::optional<QString> saveLibraryKind(const Database& db, int key, const LibraryKindDraft& d, int* savedKey)
{
    double g3 = 0;
    // Type and material must be non-empty after trimming, and the thickness must parse to a
    // positive number, so "0" is refused. A returned text is a refusal; nullopt means the row was
    // stored.
    if (d.tmat.trimmed().isEmpty() || d.mat.trimmed().isEmpty() || !fmt::parseNumber(d.g3Text, &g3) || g3 <= 0)
        return s(kKindBadParameters);
    RecordSet rs = db.select(QStringLiteral("select * from RGRPI where NBGRPI=?"), {key});
    const bool exists = key != 0 && !rs.isEmpty();
    // "In use" comes from the stored row, not from the checkbox.
    const bool inUse = exists && rs.i(QStringLiteral("TIP")) == 0;
    if (exists)
        rs.edit();
    else
        rs.append();
    // The kind of parts that exist keeps its triple: the parts would lose it.
    if (!inUse) {
        rs.set(QStringLiteral("TMAT"), d.tmat.trimmed());
        rs.set(QStringLiteral("MAT"), d.mat.trimmed());
        rs.set(QStringLiteral("G3"), g3);
    }
    rs.set(QStringLiteral("PICFILE"), d.picFile);
    // TIP follows the checkbox, but the triple stays locked only when the stored row was already
    // in use.
    rs.set(QStringLiteral("TIP"), d.inUse ? 0 : 1);
    rs.post();
    if (savedKey)
        *savedKey = rs.i(QStringLiteral("NBGRPI"));
    return std::nullopt;
}

QString libraryKindInUseRefusal(const QString& tmat, const QString& mat, double g3)
{
    return QStringLiteral("Невозможно удалить вид материала ") + tmat + QStringLiteral(" - ") + mat +
           QStringLiteral(" - ") + fmt::thickness(g3) +
           QStringLiteral(" так как имеются детали или материалы данного вида");
}

QString libraryKindDeleteQuestion(const QString& tmat, const QString& mat, double g3)
{
    return QStringLiteral("Удалить  выбранный вид материала  [ ") + tmat + QStringLiteral(" - ") + mat +
           QStringLiteral(" - ") + fmt::thickness(g3) + QStringLiteral(" ] из списка ?");
}

bool deleteLibraryKind(const Database& db, int key)
{
    RecordSet rs = db.select(QStringLiteral("select * from RGRPI where NBGRPI=?"), {key});
    if (rs.isEmpty())
        return false;
    const QString tmat = rs.str(QStringLiteral("TMAT")), mat = rs.str(QStringLiteral("MAT"));
    const double g3 = rs.d(QStringLiteral("G3"));
    if (rs.i(QStringLiteral("TIP")) == 0) {
        DialogService::current().message(libraryKindInUseRefusal(tmat, mat, g3));
        return false;
    }
    if (DialogService::current().question(libraryKindDeleteQuestion(tmat, mat, g3)) != Answer::Yes)
        return false;
    db.exec(QStringLiteral("delete from RGRPI where NBGRPI=?"), {key});
    return true;
}

// ------------------------------------------- the design program's file

CadParts readCadParts(const Database& db, const QString& path)
{
    CadParts out;
    // Allowances are read once, before the file is opened.
    const CadAllowances allow = readCadAllowances(db);
    std::optional<dbf::DbfTable> opened;
    try {
        // Opening and the field check throw DbfError; its message becomes the error and no parts
        // are returned.
        opened.emplace(dbf::DbfTable::openToImport(path));
        opened->requireFields(cadRequiredFields(), QStringLiteral("обмена TRELMRAS"));
    } catch (const dbf::DbfError& e) {
        out.error = e.message();   // a file that is no whole exchange table: told like a bad row
        return out;
    }
    const dbf::DbfTable& table = *opened;
    const int rows = table.recordCount();
    for (int r = 0; r < rows; ++r) {
        if (table.isDeleted(r))   // a row the design program deleted is no part
            continue;
        const CadRow row(table, r);
        // The first faulty row clears every part read so far and stops, so a partial list is never
        // returned. The reported row number is one-based and counts deleted rows.
        if (const QString problem = cadRowProblem(row, allow); !problem.isEmpty()) {
            out.parts.clear();
            out.error = QStringLiteral("Ошибка в файле TRELMRAS.DBF, строка %1: %2. Состав изделия не загружен.")
                            .arg(r + 1)
                            .arg(problem);
            return out;
        }
        LibraryPart p;
        p.np = row.text("NP").trimmed().toDouble();
        p.custId = cadGrain(row.text("CUSTID"));
        p.utk = row.text("UTK");
        // A UTK starting with "1" is the flag passed to cadPartSizes; appendProductToOrder uses
        // the same test to choose PK.
        const CadSizes sz = cadPartSizes(row, p.utk.left(1) == QLatin1String("1"), allow);
        p.gd1 = sz.gd1;
        p.gd2 = sz.gd2;
        p.g1 = sz.g1;
        p.g2 = sz.g2;
        p.gp1 = sz.gp1;
        p.gp2 = sz.gp2;
        p.gpk1 = sz.gpk1;
        p.gpk2 = sz.gpk2;
        p.tmat = row.text("TMAT");
        p.mat = row.text("MAT");
        p.g3 = row.number("G3");
        p.prim = row.text("PRIM");
        for (int i = 0; i < kSideCount; ++i) {
            // The QString column name is turned into a Latin-1 char pointer, which lives until the
            // end of the full expression.
            p.grooveA[i] = row.text(sideCol("PA", i).toLatin1().constData());
            p.grooveF[i] = row.text(sideCol("PF", i).toLatin1().constData());
            p.edge[i] = row.number(sideCol("K", i).toLatin1().constData());
            p.edgeName[i] = row.text(sideCol("KN", i).toLatin1().constData());
        }
        p.cnt = row.whole("COUNT");
        p.kodak = row.text("KODAK");
        out.parts << p;
    }
    return out;
}

int storeProductWithParts(const Database& db, const ProductDraft& product, const QVector<LibraryPart>& parts)
{
    // The product, always new (key 0), and all its parts are stored in one transaction.
    Transaction t(db);
    const int key = saveProduct(db, 0, product);
    RecordSet rs = db.select(QStringLiteral("select * from RIZDS where NBIZDS=-1"));
    for (const LibraryPart& p : parts) {
        rs.append();
        rs.set(QStringLiteral("NBIZD"), key);
        rs.set(QStringLiteral("Ch"), false);
        writePart(rs, p);
        rs.post();
        // The kind as the design program names it: a whole thickness.
        registerLibraryKind(db, p.tmat, p.mat, std::round(p.g3));
        registerPartNames(db, p);
    }
    t.commit();
    return key;
}

// ------------------------------------------------------------ to orders

int appendProductToOrder(const Database& db, int product, double quantity, const QString& order)
{
    // The order is recorded before its parts are appended.
    AddCustUsed(db, order);
    RecordSet parts = partsOfProduct(db, product);
    RecordSet rs = db.select(QStringLiteral("select * from RDET where NBDET=-1"));
    int n = 0;
    for (parts.first(); !parts.eof(); parts.next()) {
        const LibraryPart p = readLibraryPart(parts);
        rs.append();
        writePart(rs, p);   // the library part's own columns, the count set below
        rs.set(QStringLiteral("ORN"), orientationLetter(p.custId));
        rs.set(QStringLiteral("CUSTNUM"), order);
        // Halves to even, as the workshop's quantities always were rounded.
        rs.set(QStringLiteral("CNT"), int(std::nearbyint(double(p.cnt) * quantity)));
        rs.set(QStringLiteral("PK"), p.utk.left(1) == QLatin1String("1") ? QStringLiteral("Ф") : QStringLiteral("П"));
        rs.set(QStringLiteral("NAMEVID"), QStringLiteral("Деталь"));
        rs.set(QStringLiteral("PRE"), QString());
        // Every appended RDET row starts with these columns at zero.
        for (const char* c : {"CODEIZD", "MATID", "OV", "NBBL", "NBGRP", "DBX", "DBY", "UPD", "NPD", "UROV", "RROV",
                              "NBL"})
            rs.set(QString::fromLatin1(c), 0);
        rs.set(QStringLiteral("CHBL"), false);
        rs.set(QStringLiteral("Ch"), false);
        rs.post();
        ++n;

        // The existence check runs before AddGrpUsed, so the RGRPI picture is copied only for a
        // triple that RGRP lacked before this part.
        const bool known = db.scalar(QStringLiteral("select count(*) from RGRP where TMAT=? and MAT=? and ") +
                                         thicknessEquals(QStringLiteral("G3")),
                                     {p.tmat, p.mat, p.g3})
                               .toInt() > 0;
        AddGrpUsed(db, p.tmat, p.mat, p.g3);
        if (!known) {
            const QString pic = db.scalar(QStringLiteral("select PICFILE from RGRPI where TMAT=? and MAT=? and ") +
                                              thicknessEquals(QStringLiteral("G3")),
                                          {p.tmat, p.mat, p.g3})
                                    .toString();
            db.exec(QStringLiteral("update RGRP set PICFILE=? where TMAT=? and MAT=? and ") +
                        thicknessEquals(QStringLiteral("G3")),
                    {pic, p.tmat, p.mat, p.g3});
        }
    }
    // The number of RDET rows appended.
    return n;
}

PassResult passProductsToOrders(const Database& db, ProgressSink& progress)
{
    PassResult r;
    RecordSet products = db.select(QStringLiteral("select * from RIZD order by NBIZD"));
    progress.begin(QStringLiteral("Передать детали по изделиям в Сарнело"), ProgressSink::Animation::CopyFile,
                   products.count());
    Transaction t(db);
    for (products.first(); !products.eof(); products.next()) {
        const double kol = products.d(QStringLiteral("KOL"));
        // Only products with a nonzero KOL are passed, each to the order named by its ARTICLE. KOL
        // is then reset to 0, so a second pass does not repeat them. The whole pass is one
        // transaction, and progress steps once per product, skipped ones included.
        if (kol != 0) {
            const int key = products.i(QStringLiteral("NBIZD"));
            r.parts += appendProductToOrder(db, key, kol, products.str(QStringLiteral("ARTICLE")));
            db.exec(QStringLiteral("update RIZD set KOL=0 where NBIZD=?"), {key});
            ++r.products;
        }
        progress.step();
    }
    t.commit();
    progress.end();
    return r;
}

// ------------------------------------------------------------ from orders

RecordSet selectFilteredParts(const Database& db, const PartsFilter& f)
{
    // OV must always equal f.list; each other condition is added only when its flag is set, with
    // its parameter in the same order.
    QString sql = QStringLiteral("select * from RDET where (OV=?)");
    QVariantList params{f.list};
    if (f.byOrder) {
        sql += QStringLiteral(" and (CUSTNUM=?)");
        params << f.order;
    }
    if (f.byTmat) {
        sql += QStringLiteral(" and (TMAT=?)");
        params << f.tmat;
    }
    if (f.byMat) {
        sql += QStringLiteral(" and (MAT=?)");
        params << f.mat;
    }
    if (f.byThickness) {
        // g3 starts at 0 and is bound with whatever parseNumber leaves in it.
        double g3 = 0;
        fmt::parseNumber(f.thickness, &g3);
        sql += QStringLiteral(" and ") + thicknessEquals(QStringLiteral("G3"));
        params << g3;
    }
    // Marked parts, when the user marked some, are the set; otherwise every
    // part the filter shows.
    const QString marked = sql + QStringLiteral(" and Ch<>0");
    // Marked rows are counted through a subquery that uses the same parameters.
    const int markedCount =
        db.scalar(QStringLiteral("select count(*) from (") + marked + QStringLiteral(")"), params).toInt();
    return db.select((markedCount > 0 ? marked : sql) + QStringLiteral(" order by NBDET"), params);
}

int productFromParts(const Database& db, const ProductDraft& product, const PartsFilter& filter, int* partCount)
{
    Transaction t(db);
    // Creates a new product and copies the selected RDET parts into RIZDS, registering each part's
    // kind. The optional partCount receives the number of parts copied.
    const int key = saveProduct(db, 0, product);
    RecordSet src = selectFilteredParts(db, filter);
    RecordSet rs = db.select(QStringLiteral("select * from RIZDS where NBIZDS=-1"));
    int n = 0;
    for (src.first(); !src.eof(); src.next()) {
        const LibraryPart p = readLibraryPart(src);
        rs.append();
        rs.set(QStringLiteral("NBIZD"), key);
        rs.set(QStringLiteral("Ch"), false);
        writePart(rs, p);
        rs.post();
        registerLibraryKind(db, p.tmat, p.mat, p.g3);
        ++n;
    }
    t.commit();
    if (partCount)
        *partCount = n;
    return key;
}

QString productAddedMessage(const QString& name)
{
    return QStringLiteral("В библиотеку типовых изделий добавлено изделие ") + name;
}

} // namespace sarnelo::library
