#pragma once
// The rules of the orders directory without its window: the list, the
// "..." flag that offers an order in the main window's filter, saving a new
// or changed order (a changed number moves the order's parts along), and
// deleting an order that has no parts.

#include "common/Database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace sarnelo {

// The date of an order as the panel shows and reads it.
inline const char* const kOrderDateFormat = "dd.MM.yyyy";
QString orderDateText(const QDate& date);
// Reads "dd.MM.yyyy" (one-digit day and month accepted); an invalid date
// when the text is no such date.
QDate readOrderDate(const QString& text);

// "select * from RCUST" with the given ORDER BY clause (may be empty).
RecordSet loadOrders(const Database& db, const QString& orderBy);

// A click on the "..." cell: CUSTID 0 becomes 1, anything else 0; saved at once.
void toggleOrderFlag(RecordSet& order);

// The record panel's inputs.
struct OrderDraft {
    QString number;
    QString dateText;
    QString customer;
    QString note;
};

QString orderExistsMessage(const QString& number);
QString orderRenameQuestion(const QString& oldNumber, const QString& newNumber);
QString orderBadDateMessage(const QString& text);
QString orderHasPartsMessage(const QString& number);
QString orderDeleteQuestion(const QString& number);

// "Запись". Adding (nbcust 0): a number already in the directory is refused.
// Editing: a changed number asks whether to rename; "Да" moves every part of
// the old number (both lists) to the new one in the same transaction as the
// order row, "Нет" puts the old number back into the draft and saves the
// rest. A date that does not read is refused before anything is written.
// Returns the refusal's message (the panel stays open), or nothing when
// saved; *savedKey receives the row's key.
std::optional<QString> saveOrder(const Database& db, int nbcust, OrderDraft& draft, int* savedKey = nullptr);

// "Удалить заказ": refused with its message while a part (either list) names
// the order; otherwise deleted on "Да". True when deleted.
bool deleteOrder(const Database& db, const RecordSet& order);

} // namespace sarnelo
