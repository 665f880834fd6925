#pragma once
// A fresh database in a temporary folder for the tests of the cards, with
// helpers to set the part card's switches and add rows.

#include "common/Database.h"
#include "database/Records.h"
#include "main_window/cards/CardSupport.h"

#include <QTemporaryDir>

#include <initializer_list>

namespace sarnelo::test {

class CardsDb {
public:
    explicit CardsDb(bool demo = false);
    const Database& db() const { return m_db; }
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }
    // Program folder and picture library in the temporary folder.
    CardEnvironment env() const;

    // DialogDet with the given positions "1" and position 5 as given.
    void setSwitches(std::initializer_list<int> on, QChar counting = QLatin1Char('0'));
    void setSettings(const QString& column, const QVariant& value);

    int addPart(const FieldValues& fields);
    int addStock(const FieldValues& fields);
    int count(const QString& sql, const QVariantList& params = {}) const;

private:
    QTemporaryDir m_tmp;
    Database m_db;
};

QString dialogDet(std::initializer_list<int> on, QChar counting = QLatin1Char('0'));

} // namespace sarnelo::test
