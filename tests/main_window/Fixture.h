#pragma once
// Small workshops for the main window's tests: a database made by the
// creation script in a temporary folder, with the rows a test adds.

#include "common/Database.h"
#include "database/Records.h"

#include <QTemporaryDir>

namespace sarnelo::test {

class Workshop {
public:
    // An empty database (settings row and grid columns only); with demo,
    // the demo data as well.
    explicit Workshop(bool demo = false);

    QString dir() const { return m_dir.path() + QLatin1Char('/'); }
    const Database& db() const { return m_db; }

    // A part / a stock row of the current list (flags kept as the cards do).
    int part(const FieldValues& f);
    int sheet(const FieldValues& f);
    // Moves a row to a list and sets its mark.
    void setList(const QString& table, int key, int ov);
    void mark(const QString& table, int key, bool on = true);

    QVariant value(const QString& table, int key, const QString& column) const;
    int count(const QString& sql, const QVariantList& params = {}) const;
    int tip(const QString& tmat, const QString& mat, double g3) const;
    int custId(const QString& order) const;

private:
    QTemporaryDir m_dir;
    Database m_db;
};

// A part of the kind ЛДСП / Белый / 16 unless the fields say otherwise.
FieldValues partFields(const QString& order, double g1, double g2, const FieldValues& more = {});
FieldValues sheetFields(double g1, double g2, int vid, const FieldValues& more = {});

QString uniqueConnection();

} // namespace sarnelo::test
