/*
 * Adds a library product's parts to an order. It validates the quantity and order number before
 * opening the database, then requires exactly one RIZD product with the article. It calls
 * library::appendProductToOrder inside a transaction that is committed after the call returns. Bad
 * input and failed lookups are written to the error stream and return Failure instead of throwing.
 */
#include "LibraryCommands.h"

#include "common/Format.h"
#include "plugins/product_library/LibraryLogic.h"

namespace sarnelo::cli {

int libraryCommand(Context& c)
{
    const QStringList& a = c.args;
    if (a.size() != 5 || a[1] != QLatin1String("add-to-order"))
        throw BadUsage{QStringLiteral("library: нужны каталог, add-to-order, артикул изделия, количество и заказ")};
    const QString article = a[2];
    const QString order = a[4].trimmed();
    double quantity = 0;
    // The quantity must lie in (0, 100000]. For example, 0.5 passes, while 0 and 100001 are
    // refused.
    if (!fmt::parseNumber(a[3], &quantity) || quantity <= 0 || quantity > 100000) {
        c.err << "Количество \"" << a[3] << "\" должно быть числом больше 0 и не больше 100000\n";
        return Failure;
    }
    if (order.isEmpty()) {
        c.err << "Не указан номер заказа\n";
        return Failure;
    }
    Database db = openDb(a[0]);
    RecordSet products = db.select(QStringLiteral("select * from RIZD where ARTICLE=? order by NBIZD"), {article});
    if (products.isEmpty()) {
        c.err << "В библиотеке нет изделия с артикулом \"" << article << "\"\n";
        return Failure;
    }
    // Several products sharing an article are refused rather than picking the lowest NBIZD.
    if (products.count() > 1) {
        c.err << "Артикул \"" << article << "\" имеют " << products.count()
              << " изделия библиотеки; передайте изделие из окна библиотеки\n";
        return Failure;
    }
    Transaction t(db);
    const int parts =
        library::appendProductToOrder(db, products.i(QStringLiteral("NBIZD")), quantity, order);
    t.commit();
    c.out << "Заказ № " << order << ": добавлено деталей " << parts << " изделия \""
          << products.str(QStringLiteral("NAMEIZD")) << "\" × " << fmt::shortest(quantity) << "\n";
    return Success;
}

} // namespace sarnelo::cli
