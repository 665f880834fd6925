/*
 * Implements the orders directory's rules over the RCUST table: the date text, loading the list,
 * toggling the filter flag, the message texts, and saving or deleting an order. saveOrder reads
 * the date before anything else, then works inside a transaction: on add it refuses a number
 * already present, on edit it asks through DialogService whether a changed number should be
 * carried over to the RDET rows, and then it writes and posts the row. deleteOrder looks for RDET
 * rows with the order's number, asks for confirmation, and deletes the RCUST row by its NBCUST
 * key.
 */
#include "OrderLogic.h"

#include "common/DialogService.h"

#include <QDateTime>

namespace sarnelo {

QString orderDateText(const QDate& date)
{
    // An invalid date gives an empty text, so the grid and the panel show a blank rather than a
    // malformed value.
    return date.isValid() ? date.toString(QString::fromLatin1(kOrderDateFormat)) : QString();
}

QDate readOrderDate(const QString& text)
{
    const QString t = text.trimmed();
    // The two-digit form is tried first; a text with a one-digit day or month fails it and is then
    // read by "d.M.yyyy".
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    // Neither format matched: the default QDate is invalid, and saveOrder treats that as a
    // refusal.
    return {};
}

RecordSet loadOrders(const Database& db, const QString& orderBy)
{
    // orderBy is appended verbatim after the table name, so it must be a complete clause or empty.
    return db.select(QStringLiteral("select * from RCUST  ") + orderBy);
}

void toggleOrderFlag(RecordSet& order)
{
    order.edit();
    // The flag is normalised to 0 or 1: 0 becomes 1, and any other value, 1 or 2 alike, becomes 0.
    order.set(QStringLiteral("CUSTID"), order.i(QStringLiteral("CUSTID")) != 0 ? 0 : 1);
    order.post();
}

QString orderExistsMessage(const QString& number)
{
    return QStringLiteral("Заказ с №  ") + number +
           QStringLiteral(" уже существует в справочнике заказов. Введите другой номер заказа.");
}

QString orderRenameQuestion(const QString& oldNumber, const QString& newNumber)
{
    return QStringLiteral("Изменить заказ №  ") + oldNumber + QStringLiteral("  на заказ № ") + newNumber +
           QStringLiteral(" ?");
}

QString orderBadDateMessage(const QString& text)
{
    return QStringLiteral("Дата заказа \"") + text +
           QStringLiteral("\" введена неправильно. Введите дату в виде ДД.ММ.ГГГГ.");
}

QString orderHasPartsMessage(const QString& number)
{
    return QStringLiteral("Удаление заказа невозможно есть список исходных деталей по заказу № ") + number;
}

QString orderDeleteQuestion(const QString& number)
{
    return QStringLiteral("По заказу №  ") + number +
           QStringLiteral("    нет  деталей в исходных данных для раскроя. Удалить заказ  из справочника "
                          "заказов ?");
}

std::optional<QString> saveOrder(const Database& db, int nbcust, OrderDraft& draft, int* savedKey)
{
    const QDate date = readOrderDate(draft.dateText);
    // The date is checked before the transaction opens, so a date that does not read leaves the
    // database untouched.
    if (!date.isValid())
        return orderBadDateMessage(draft.dateText);

    // The duplicate check, the RDET rename and the row write all run inside this transaction,
    // which is committed only on the path that reaches the end.
    Transaction t(db);
    RecordSet row;
    if (nbcust == 0) {
        // Only on add: any RCUST row that already carries this CUSTNUM refuses the save.
        if (!db.select(QStringLiteral("select * from RCUST  where CUSTNUM=?"), {draft.number}).isEmpty())
            return orderExistsMessage(draft.number);
        // The query matches no row and gives a record set over RCUST's columns, which append()
        // extends with the new row.
        row = db.select(QStringLiteral("select * from RCUST where NBCUST=-1"));
        row.append();
    } else {
        row = db.select(QStringLiteral("select * from RCUST where NBCUST=?"), {nbcust});
        if (row.isEmpty())
            return std::nullopt;   // deleted meanwhile: nothing to save into
        const QString oldNumber = row.str(QStringLiteral("CUSTNUM"));
        if (oldNumber != draft.number) {
            // "Да" moves every RDET row from the old number to the new one; any other answer puts
            // the old number back into the draft, and the caller then shows it.
            if (DialogService::current().question(orderRenameQuestion(oldNumber, draft.number)) == Answer::Yes)
                db.exec(QStringLiteral("update RDET set CUSTNUM=? where CUSTNUM=?"), {draft.number, oldNumber});
            else
                draft.number = oldNumber;
        }
        row.edit();
    }
    row.set(QStringLiteral("CUSTNUM"), draft.number);
    row.set(QStringLiteral("CUSTDATE"), QDateTime(date, QTime(0, 0)));
    row.set(QStringLiteral("CUSTOMER"), draft.customer);
    row.set(QStringLiteral("ADRESS"), draft.note);
    // OV is written as 0 on every save, on add and on edit alike.
    row.set(QStringLiteral("OV"), 0);
    row.post();
    t.commit();
    // The key is read after post, from the row that was just written.
    if (savedKey)
        *savedKey = row.i(QStringLiteral("NBCUST"));
    return std::nullopt;
}

bool deleteOrder(const Database& db, const RecordSet& order)
{
    const QString number = order.str(QStringLiteral("CUSTNUM"));
    // A single RDET row with this number is enough to refuse the delete, and the user is not asked
    // anything.
    if (!db.select(QStringLiteral("select NBDET from RDET  where CUSTNUM=?"), {number}).isEmpty()) {
        DialogService::current().message(orderHasPartsMessage(number));
        return false;
    }
    if (DialogService::current().question(orderDeleteQuestion(number)) != Answer::Yes)
        return false;
    // The delete goes by the NBCUST key taken from the current row, not by the order number.
    db.exec(QStringLiteral("delete from RCUST where NBCUST=?"), {order.value(QStringLiteral("NBCUST"))});
    return true;
}

} // namespace sarnelo
