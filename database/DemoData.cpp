/*
 * Fills a new database with a demo workshop in one transaction: units, six material kinds with the
 * workshop's kerf and trim settings, three customer orders, stock sheets, the orders' parts and a
 * small library of typical products. All rows come from constant tables in the anonymous
 * namespace. Those tables name kinds and orders by their index in kKinds and kOrders, so
 * reordering either array changes which material or order each row gets. Stock and parts go
 * through insertStock and insertPart. fillDemoLibrary writes the library with direct inserts and
 * reads back each new key with max().
 */
#include "DemoData.h"

#include "Records.h"
#include "common/Database.h"
#include "common/UsageFlags.h"

#include <QDate>

namespace sarnelo {
namespace {

// A material kind. tmat, mat and g3 fill TMAT, MAT and G3 of every row that names the kind, and
// linear is passed to AddGrpUsed. thin and thick go with their edge names into the K and KN
// fields. An empty edgeThin means the kind takes no edging at all, since both fillers test only
// edgeThin.
struct Kind {
    const char* tmat;
    const char* mat;
    double g3;
    bool linear;
    const char* edgeThin;   // edge name of the thin edge
    double thin;
    const char* edgeThick;  // edge name of the thick edge
    double thick;
};

// Index order matters: Stock.kind, Part.kind and LibraryPartRow.kind are positions in this array.
// Kinds 3 and 4 have empty edge names, so their parts never get edges, whatever their edge codes
// say.
const Kind kKinds[] = {
    {"ЛДСП", "Белый W980 SM", 16, false, "ПВХ 0.4 белый", 0.4, "ПВХ 2.0 белый", 2},
    {"ЛДСП", "Дуб Сонома", 16, false, "ПВХ 0.4 дуб сонома", 0.4, "ПВХ 2.0 дуб сонома", 2},
    {"МДФ", "Ваниль глянец", 18, false, "ПВХ 1.0 ваниль", 1, "ПВХ 1.0 ваниль", 1},
    {"ДВП", "Белый", 3.2, false, "", 0, "", 0},
    {"Стекло", "Прозрачное", 4, false, "", 0, "", 0},
    {"Столешница", "Мрамор бежевый", 38, true, "Кромка АБС мрамор", 2, "Кромка АБС мрамор", 2},
};

// One stock row. kind indexes kKinds, g1 and g2 are written as G1 and G2, and cnt is the number of
// sheets. vid, nls and prim go into VID, NLS and PRIM as they stand.
struct Stock {
    int kind;
    double g1, g2;
    int cnt;
    int vid;
    const char* nls;
    const char* prim;
};

// Every kind from 0 to 5 has at least one stock row, so each kind the parts use has sheets to be
// cut from.
const Stock kStock[] = {
    {0, 2800, 2070, 12, 1, "W980-16", "Egger"},
    {0, 1240, 820, 1, 2, "W980-16", "Остаток заказа К-097"},
    {0, 960, 610, 2, 2, "W980-16", ""},
    {1, 2750, 1830, 8, 1, "H3303-16", "Kronospan"},
    {1, 1400, 700, 1, 2, "H3303-16", ""},
    {2, 2800, 2070, 4, 1, "MDF-V18", ""},
    {3, 2745, 1700, 6, 1, "DVP-3.2", ""},
    {3, 900, 600, 1, 2, "DVP-3.2", ""},
    {4, 2250, 1605, 3, 1, "GL-4", "Закаливать после резки"},
    {5, 3000, 600, 4, 1, "ST-38", "Погонаж"},
};

// One customer order. note is stored in RCUST's ADRESS column, and daysAgo sets the order's date
// back from today.
struct Order {
    const char* num;
    const char* customer;
    const char* note;
    int daysAgo;
};

// The position here is the order index used by Part.order. num becomes CUSTNUM and begins each
// part's KODAK.
const Order kOrders[] = {
    {"К-101", "Иванов А. П.", "Кухня угловая, 3.2 м", 12},
    {"Ш-102", "Петрова Е. С.", "Шкаф-купе в прихожую", 7},
    {"О-103", "ООО \"Вектор\"", "Офис: столы и стеллажи", 3},
};

// Edge codes per side B C D E: 0 none, 1 thin (0.4), 2 thick (2.0).
struct Part {
    // order indexes kOrders, and np is the part number, which also feeds KODAK. name is stored as
    // PRIM, gd1 and gd2 are written as GD1 and GD2, and kind indexes kKinds.
    int order;
    double np;
    const char* name;
    double gd1, gd2;
    int kind;
    int cnt;
    int custId;        // 0 along the grain, 1 across, 2 either way
    const char* edges; // four digits for B C D E
    const char* groove;// groove on face A, side E ("" for none)
    // Stored as UTK. A leading '1' also gives the part 30 mm contour allowances in GPK1 and GPK2.
    const char* utk;
};

// The first row traced through: order 0, part 1, kind 0, edges "0200". Side C gets kind 0's thick
// edge, 2 with its name, while sides B, D and E get no edge fields.
const Part kParts[] = {
    // Kitchen: white carcasses, vanilla fronts, back panels, glass, worktop.
    {0, 1, "Боковина нижняя", 720, 560, 0, 6, 0, "0200", "паз 4х8", "0010000"},
    {0, 2, "Дно нижнего модуля", 564, 560, 0, 3, 0, "0100", "паз 4х8", "0000000"},
    {0, 3, "Царга", 564, 100, 0, 6, 2, "0100", "", "0000000"},
    {0, 4, "Полка нижнего модуля", 562, 500, 0, 3, 0, "0200", "", "0000000"},
    {0, 5, "Боковина верхняя", 720, 300, 0, 6, 0, "0200", "паз 4х8", "0010000"},
    {0, 6, "Дно верхнего модуля", 568, 300, 0, 3, 0, "0200", "", "0000000"},
    {0, 7, "Крыша верхнего модуля", 568, 300, 0, 3, 0, "0200", "", "0000000"},
    {0, 8, "Полка верхнего модуля", 566, 280, 0, 3, 0, "0200", "", "0000000"},
    {0, 9, "Боковина пенала", 2100, 560, 0, 2, 0, "0202", "паз 4х8", "0010000"},
    {0, 10, "Полка пенала", 564, 540, 0, 4, 0, "0100", "", "0000000"},
    {0, 11, "Фасад нижний", 716, 596, 2, 3, 0, "2222", "", "0000010Петли 35"},
    {0, 12, "Фасад верхний", 716, 296, 2, 6, 0, "2222", "", "0000010Петли 35"},
    {0, 13, "Фасад ящика", 176, 596, 2, 3, 1, "2222", "", "0000000"},
    {0, 14, "Фасад пенала", 1396, 596, 2, 2, 0, "2222", "", "0000010Петли 35"},
    {0, 15, "Задняя стенка нижняя", 716, 596, 3, 3, 2, "0000", "", "0000000"},
    {0, 16, "Задняя стенка верхняя", 716, 596, 3, 3, 2, "0000", "", "0000000"},
    {0, 17, "Задняя стенка пенала", 2096, 596, 3, 1, 2, "0000", "", "0000000"},
    {0, 18, "Стекло витрины", 596, 346, 4, 2, 2, "0000", "", "0000000"},
    {0, 19, "Столешница прямая", 1800, 600, 5, 1, 0, "0010", "", "0000000"},
    {0, 20, "Столешница угловая", 1400, 600, 5, 1, 0, "0010", "", "0000000"},
    {0, 21, "Цоколь", 2400, 100, 0, 1, 0, "0100", "", "0000000"},
    {0, 22, "Карниз", 1200, 70, 2, 2, 0, "1111", "", "1000000"},
    // Wardrobe: oak body, white inside, back panels, mirror glass.
    {1, 1, "Боковина шкафа", 2380, 580, 1, 2, 0, "0202", "паз 4х8", "0010000"},
    {1, 2, "Крыша шкафа", 1768, 580, 1, 1, 0, "0200", "", "0000000"},
    {1, 3, "Дно шкафа", 1768, 580, 1, 1, 0, "0200", "", "0000000"},
    {1, 4, "Перегородка", 2250, 560, 0, 1, 0, "0100", "", "0000000"},
    {1, 5, "Полка", 870, 560, 0, 6, 0, "0100", "", "0000000"},
    {1, 6, "Штанга-опора", 560, 100, 0, 2, 2, "0100", "", "0000000"},
    {1, 7, "Цоколь шкафа", 1768, 80, 1, 2, 0, "0200", "", "0000000"},
    {1, 8, "Задняя стенка шкафа", 2370, 895, 3, 2, 2, "0000", "", "0000000"},
    {1, 9, "Боковина ящика", 500, 150, 0, 6, 0, "0100", "паз 4х8", "0000000"},
    {1, 10, "Передняя стенка ящика", 780, 150, 0, 3, 2, "0100", "паз 4х8", "0000000"},
    {1, 11, "Задняя стенка ящика", 780, 130, 0, 3, 2, "0100", "", "0000000"},
    {1, 12, "Дно ящика", 796, 496, 3, 3, 2, "0000", "", "0000000"},
    {1, 13, "Фасад ящика", 196, 866, 1, 3, 1, "2222", "", "0000000"},
    {1, 14, "Зеркало двери", 2200, 600, 4, 2, 2, "0000", "", "0000000"},
    {1, 15, "Антресоль полка", 1736, 560, 0, 1, 0, "0100", "", "0000000"},
    {1, 16, "Накладка торца", 2380, 100, 1, 2, 0, "2222", "", "0000000"},
    {1, 17, "Планка", 900, 60, 1, 4, 2, "0100", "", "0000000"},
    {1, 18, "Рамка зеркала", 2200, 50, 1, 4, 0, "1111", "", "1000000"},
    // Office: oak desks, white shelving, screens.
    {2, 1, "Столешница стола", 1400, 700, 1, 4, 0, "2222", "", "0000010Эксцентрики"},
    {2, 2, "Опора стола", 720, 650, 1, 8, 0, "0200", "", "0011000"},
    {2, 3, "Царга стола", 1300, 300, 1, 4, 0, "0100", "", "0000000"},
    {2, 4, "Тумба боковина", 650, 450, 0, 8, 0, "0200", "паз 4х8", "0000000"},
    {2, 5, "Тумба дно", 418, 450, 0, 4, 0, "0100", "", "0000000"},
    {2, 6, "Тумба крыша", 450, 450, 1, 4, 2, "2222", "", "0000000"},
    {2, 7, "Фасад тумбы", 596, 446, 1, 4, 0, "2222", "", "0000010Петли 35"},
    {2, 8, "Стеллаж боковина", 1800, 350, 0, 6, 0, "0202", "", "0010000"},
    {2, 9, "Стеллаж полка", 768, 350, 0, 15, 0, "0200", "", "0000000"},
    {2, 10, "Стеллаж задняя стенка", 1796, 796, 3, 3, 2, "0000", "", "0000000"},
    {2, 11, "Экран стола", 1400, 350, 1, 4, 0, "2222", "", "0000000"},
    {2, 12, "Полка над столом", 1000, 250, 1, 4, 0, "0200", "", "0000000"},
    {2, 13, "Стекло полки", 760, 330, 4, 3, 2, "0000", "", "0000000"},
    {2, 14, "Панель приставки", 800, 600, 1, 2, 0, "2222", "", "0000000"},
    {2, 15, "Приставка опора", 720, 560, 1, 2, 0, "0200", "", "0000000"},
    {2, 16, "Перегородка стеллажа", 350, 300, 0, 6, 2, "0100", "", "0000000"},
    {2, 17, "Столешница ресепшн", 2000, 600, 5, 1, 0, "0010", "", "0000000"},
    {2, 18, "Накладка ресепшн", 2000, 1000, 2, 1, 0, "2222", "", "1000000"},
    {2, 19, "Полка ресепшн", 1960, 300, 0, 2, 0, "0200", "", "0000000"},
    {2, 20, "Фасад ресепшн", 980, 716, 2, 2, 0, "2222", "", "0000010Петли 35"},
};

// The demo library of typical products: two groups under the root and three
// products whose parts use the demo kinds.
struct LibraryPartRow {
    // product indexes kLibraryProducts and kind indexes kKinds. gd1 and gd2 are written twice, as
    // GD1 and GD2 and again as G1 and G2.
    int product;
    int kind;
    double np, gd1, gd2;
    int cnt;
    int custId;
    const char* prim;
    const char* edges;   // B C D E: '0' none, '1' thin, '2' thick
};

struct LibraryProduct {
    const char* article;
    const char* name;
    int group;           // 1 or 2: the groups below
};

// Name g here becomes entry g + 1 of the groups array in fillDemoLibrary, so a LibraryProduct with
// group 1 lands under the first name.
const char* const kLibraryGroups[] = {"Кухни", "Шкафы"};

const LibraryProduct kLibraryProducts[] = {
    {"ТН-600", "Тумба кухонная нижняя 600", 1},
    {"ШН-800", "Шкаф кухонный навесной 800", 1},
    {"СТ-800", "Стеллаж открытый 800", 2},
};

const LibraryPartRow kLibraryParts[] = {
    {0, 0, 1, 820, 560, 2, 0, "Бок тумбы", "1000"},
    {0, 0, 2, 568, 560, 1, 0, "Дно тумбы", "1000"},
    {0, 0, 3, 568, 100, 2, 2, "Планка", "1000"},
    {0, 1, 4, 716, 596, 1, 0, "Фасад тумбы", "2222"},
    {0, 3, 5, 816, 596, 1, 2, "Задняя стенка", "0000"},
    {1, 0, 1, 720, 300, 2, 0, "Бок шкафа", "1000"},
    {1, 0, 2, 768, 300, 2, 1, "Крыша и дно", "1000"},
    {1, 0, 3, 764, 280, 1, 1, "Полка", "1000"},
    {1, 2, 4, 716, 396, 2, 0, "Фасад шкафа", "1111"},
    {2, 1, 1, 1800, 300, 2, 0, "Бок стеллажа", "1000"},
    {2, 1, 2, 768, 300, 5, 1, "Полка стеллажа", "1000"},
};

// Builds the library tree: a root group with KODB 0, the two groups under it, the three products,
// their parts, and RGRPI rows for the kinds those parts use. Each new key is read back with max()
// right after its insert, which takes the newest row to hold the largest key. groups[0] keeps the
// root, so a product's group of 1 or 2 picks the matching child.
void fillDemoLibrary(const Database& db)
{
    const QString s = QStringLiteral("insert into RGIZD (GIZDNAME, KODB, KODF, LEV, SIPOR) values (?, ?, 0, 0, '')");
    db.exec(s, {QStringLiteral("Общие группы"), 0});
    const int root = db.scalar(QStringLiteral("select max(NBGIZD) from RGIZD")).toInt();
    int groups[3] = {root, 0, 0};
    for (int g = 0; g < 2; ++g) {
        db.exec(s, {QString::fromUtf8(kLibraryGroups[g]), root});
        groups[g + 1] = db.scalar(QStringLiteral("select max(NBGIZD) from RGIZD")).toInt();
    }
    int products[3] = {};
    for (int p = 0; p < 3; ++p) {
        const LibraryProduct& lp = kLibraryProducts[p];
        db.exec(QStringLiteral("insert into RIZD (ARTICLE, NAMEIZD, KOL, NBGIZD, PICNAME, Ch) values (?, ?, 0, ?, '', 0)"),
                {QString::fromUtf8(lp.article), QString::fromUtf8(lp.name), groups[lp.group]});
        products[p] = db.scalar(QStringLiteral("select max(NBIZD) from RIZD")).toInt();
    }
    for (const LibraryPartRow& r : kLibraryParts) {
        const Kind& k = kKinds[r.kind];
        // The first twelve values follow the column list up to PRIM, with gd1 and gd2 appearing
        // twice for GD1, GD2 and G1, G2.
        QVariantList v{products[r.product], r.np, r.gd1, r.gd2, r.gd1, r.gd2, QString::fromUtf8(k.tmat),
                       QString::fromUtf8(k.mat), k.g3, r.cnt, r.custId, QString::fromUtf8(r.prim)};
        // Appends four (thickness, name) pairs for B, C, D, E, in the column order KB, KNB, KC,
        // KNC and so on. For kind 0, '2' gives 2 and the thick name, and '1' gives 0.4 and the
        // thin name. For kind 3 every side gives 0.0 and an empty name, because its edgeThin is
        // empty.
        for (int side = 0; side < 4; ++side) {
            const char code = r.edges[side];
            const bool none = code == '0' || !*k.edgeThin;
            v << (none ? 0.0 : code == '2' ? k.thick : k.thin)
              << (none ? QStringLiteral("") : QString::fromUtf8(code == '2' ? k.edgeThick : k.edgeThin));
        }
        db.exec(QStringLiteral("insert into RIZDS (NBIZD, NP, GD1, GD2, G1, G2, TMAT, MAT, G3, CNT, CUSTID, PRIM, "
                               "KB, KNB, KC, KNC, KD, KND, KE, KNE, GP1, GP2, GPK1, GPK2, UTK, KODAK, Ch) values "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, "
                               "'0000000', '', 0)"),
                v);
    }
    // Adds one RGRPI row per distinct TMAT, MAT, G3 found in RIZDS. In a fresh database these are
    // kinds 0 to 3, each once.
    db.exec(QStringLiteral("insert into RGRPI (TMAT, MAT, G3, TIP, PICFILE) select distinct TMAT, MAT, G3, 0, '' "
                           "from RIZDS"));
}

} // namespace

// Nothing here checks for existing rows, so a second run adds every row again. All of the work is
// committed together at the end.
void fillDemoData(const Database& db)
{
    Transaction t(db);

    const QVariantList units[] = {
        {QStringLiteral("шт."), QStringLiteral("штука")},
        {QStringLiteral("кв.м."), QStringLiteral("квадратный метр")},
        {QStringLiteral("п.м."), QStringLiteral("погонный метр")},
    };
    for (const QVariantList& u : units)
        db.exec(QStringLiteral("insert into RUNITS (UNAME, UFNAME) values (?, ?)"), u);

    // Each kind, with its linear flag, is passed to AddGrpUsed before any settings, stock or part
    // row is written.
    for (const Kind& k : kKinds)
        AddGrpUsed(db, QString::fromUtf8(k.tmat), QString::fromUtf8(k.mat), k.g3, k.linear);
    // A realistic saw and a remnant threshold a workshop would keep: a kerf of
    // 4 mm, a 10 mm trim, books of three sheets, remnants with both sides of at least 200 mm and an
    // area of at least 0.1 m². (A new database keeps the creation script's
    // defaults; these are the demo workshop's own.)
    db.exec(QStringLiteral("update RCNF set Lrez = ?, Lkr = ?, MinSize = ?, MinS = ?, BookSheets = ?"),
            {kDemoKerf, kDemoTrim, kDemoRemnantSide, kDemoRemnantArea, kDemoBookSheets});
    // Glass is cut with a thin wheel and a narrow trim of its own.
    db.exec(QStringLiteral("update RGRP set CHGN = 1, LREZ = 2, LKR = 5 where TMAT = ?"), {QStringLiteral("Стекло")});

    // Dates count back from the day the demo is made. With daysAgo 12 the order is dated twelve
    // days before today, stored as "yyyy-MM-dd 00:00:00" text at midnight.
    for (const Order& o : kOrders)
        db.exec(QStringLiteral("insert into RCUST (CUSTID, CUSTNUM, CUSTOMER, ADRESS, CUSTDATE, OV) values (0, ?, ?, ?, ?, 0)"),
                {QString::fromUtf8(o.num), QString::fromUtf8(o.customer), QString::fromUtf8(o.note),
                 QDate::currentDate().addDays(-o.daysAgo).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});

    // Material and thickness come from kKinds, so a stock row and the parts of the same kind carry
    // exactly the same TMAT, MAT and G3.
    for (const Stock& s : kStock) {
        const Kind& k = kKinds[s.kind];
        insertStock(db, {{"TMAT", QString::fromUtf8(k.tmat)}, {"MAT", QString::fromUtf8(k.mat)}, {"G3", k.g3},
                         {"G1", s.g1}, {"G2", s.g2}, {"CNT", s.cnt}, {"VID", s.vid},
                         {"NLS", QString::fromUtf8(s.nls)}, {"PRIM", QString::fromUtf8(s.prim)}});
    }

    for (const Part& p : kParts) {
        const Kind& k = kKinds[p.kind];
        // KODAK joins the order number and the part number, padded to two digits with '0'. Order
        // 0, part 5 gives "К-101.05", and part 12 gives "К-101.12".
        FieldValues f{{"CUSTNUM", QString::fromUtf8(kOrders[p.order].num)},
                      {"NP", p.np},
                      {"GD1", p.gd1},
                      {"GD2", p.gd2},
                      {"TMAT", QString::fromUtf8(k.tmat)},
                      {"MAT", QString::fromUtf8(k.mat)},
                      {"G3", k.g3},
                      {"CNT", p.cnt},
                      {"CUSTID", p.custId},
                      {"PRIM", QString::fromUtf8(p.name)},
                      {"UTK", QString::fromUtf8(p.utk)},
                      {"KODAK", QStringLiteral("%1.%2").arg(QString::fromUtf8(kOrders[p.order].num)).arg(int(p.np), 2, 10, QLatin1Char('0'))}};
        // sides[s] names the field pair for position s of edges. A code '2' at position 0 sets KB
        // to the thick value and KNB to the thick edge's name.
        const char sides[] = {'B', 'C', 'D', 'E'};
        for (int s = 0; s < 4; ++s) {
            const char code = p.edges[s];
            // A side without an edge adds neither its K nor its KN field to the set passed to
            // insertPart.
            if (code == '0' || !*k.edgeThin)
                continue;
            const bool thick = code == '2';
            f.insert(QStringLiteral("K") + QLatin1Char(sides[s]), thick ? k.thick : k.thin);
            f.insert(QStringLiteral("KN") + QLatin1Char(sides[s]),
                     QString::fromUtf8(thick ? k.edgeThick : k.edgeThin));
        }
        // A groove is written into PAE only when the part has one.
        if (*p.groove)
            f.insert(QStringLiteral("PAE"), QString::fromUtf8(p.groove));
        // Curved parts are cut with an allowance for the contour.
        if (p.utk[0] == '1') {
            // The cornice part, with UTK "1000000", is the kind of part that gets 30 in both
            // fields.
            f.insert(QStringLiteral("GPK1"), 30);
            f.insert(QStringLiteral("GPK2"), 30);
        }
        insertPart(db, f);
    }
    // The library is filled last, inside the same transaction as the rest.
    fillDemoLibrary(db);
    listChanged().clear();
    t.commit();
}

} // namespace sarnelo
